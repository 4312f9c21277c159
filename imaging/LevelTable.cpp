#include <cmath>

#include "DisplayRender.h"

namespace {

// Smaller changes of a real-valued adjustment count as none.
constexpr double kNeutralTolerance = 1e-6;

bool GammaIsNeutral(double gamma) { return std::fabs(gamma - 1.0) <= kNeutralTolerance; }
bool ContrastIsNeutral(double contrast) { return std::fabs(contrast) <= kNeutralTolerance; }

double ApplyGamma(double x, double gamma) { return x > 0 ? std::pow(x, gamma) : 0.0; }

// Zero at 0, 0.5 and 1: positive amounts steepen the ends, flatten the middle.
double ApplySCurve(double v, double amount) { return v + amount * v * (v - 0.5) * (v - 1.0); }

// Nearest level, halves to the even one; NaN (from absurd inputs) gives 0.
std::uint8_t ClampToLevel(double a)
{
    if (!(a >= 0.0))
        return 0;
    if (a > 255.0)
        return 255;
    const double down = std::floor(a);
    const double fraction = a - down;
    const int level = int(down);
    if (fraction > 0.5 || (fraction == 0.5 && level % 2 != 0))
        return std::uint8_t(level + 1);
    return std::uint8_t(level);
}

}  // namespace

double GammaFromTrackBar(int Position) { return std::pow(10.0, Position / 100.0); }

bool AdjustmentsAreNeutral(std::int32_t Brightness, double SContrast, double Gamma)
{
    return Brightness == 0 && ContrastIsNeutral(SContrast) && GammaIsNeutral(Gamma);
}

TLevelTable BuildLevelTable(std::int32_t Brightness, double SContrast, double Gamma)
{
    TLevelTable table;
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        double v = GammaIsNeutral(Gamma) ? x : ApplyGamma(x, Gamma);
        if (!ContrastIsNeutral(SContrast))
            v = ApplySCurve(v, SContrast);
        table[i] = ClampToLevel(v * 255.0 + Brightness);
    }
    return table;
}
