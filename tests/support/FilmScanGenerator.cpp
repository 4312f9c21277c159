/*
 * Builds synthetic 16-bit film scans together with the true place of the frames in them. A seed is
 * first turned into a recipe; generating from it lays out the film in millimetres, scales that to
 * pixels, and maps each pixel back through the tilt to find which picture, bare base, hole or
 * holder it shows. Blemishes come next, then the optional quarter turn, and last the upright
 * rectangles, which are worked out from the turned centres. The random generators are seeded from
 * the recipe's seed, so the order and number of draws are part of the result: a draw added in the
 * middle changes what follows it in that stream.
 */
#include "FilmScanGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Film geometry in millimetres: the frame along and across the strip.
struct TFormatShape {
    TFilmFormat Format;
    const char* Name;
    // Strip is the film's full width, rebates included: 35 mm film with a 24 mm frame leaves 5.5
    // mm on either side. GapMin and GapMax bound the space between neighbouring frames.
    double Along, Across, Strip, GapMin, GapMax;
    bool Sprockets;
};

// Rows are found by their Format, so their order is free, except that the first one is also the
// fallback in Shape.
constexpr std::array<TFormatShape, 7> kFormats{{
    {TFilmFormat::Film35, "35 mm", 36, 24, 35, 1.5, 2.5, true},
    {TFilmFormat::HalfFrame, "half frame", 18, 24, 35, 1.5, 2.5, true},
    {TFilmFormat::Panoramic, "panoramic", 65, 24, 35, 1.5, 2.5, true},
    {TFilmFormat::Medium645, "6x4.5", 41.5, 56, 61, 3, 6, false},
    {TFilmFormat::Medium66, "6x6", 56, 56, 61, 3, 6, false},
    {TFilmFormat::Medium67, "6x7", 69.5, 56, 61, 3, 6, false},
    {TFilmFormat::Medium69, "6x9", 84, 56, 61, 3, 6, false},
}};

const TFormatShape& Shape(TFilmFormat format)
{
    for (const TFormatShape& s : kFormats)
        if (s.Format == format)
            return s;
    return kFormats[0];
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Smooth random field on the unit square: a coarse grid of values, interpolated.
class TValueNoise {
public:
    // Values sit on the corners of the cells, so there is one more per side than there are cells:
    // 5 cells need 6 x 6 = 36 values.
    TValueNoise(std::mt19937& rng, int cells) : FCells(cells), FValues(std::size_t(cells + 1) * (cells + 1))
    {
        std::uniform_real_distribution<double> u(0, 1);
        for (double& v : FValues)
            v = u(rng);
    }
    double At(double a, double b) const
    {
        const double x = Clamp01(a) * FCells, y = Clamp01(b) * FCells;
        // The cap keeps a coordinate of exactly 1 in the last cell. With 5 cells, a = 1 gives x =
        // 5, i = 4 and fx = 1, which reads corner 5; without the cap the code would read corner 6,
        // beyond the row.
        const int i = std::min(int(x), FCells - 1), j = std::min(int(y), FCells - 1);
        const double fx = x - i, fy = y - j;
        auto v = [&](int ii, int jj) { return FValues[std::size_t(jj) * (FCells + 1) + ii]; };
        return (v(i, j) * (1 - fx) + v(i + 1, j) * fx) * (1 - fy) +
               (v(i, j + 1) * (1 - fx) + v(i + 1, j + 1) * fx) * fy;
    }

private:
    int FCells;
    std::vector<double> FValues;
};

// A block on the unit square from X0 to X1. b grows downwards, so Top is its smallest b and the
// block reaches to the bottom of the frame. WindowsX and WindowsY are window repeats over the
// whole frame, not over the building.
struct TBuilding {
    double X0, X1, Top, Shade, WindowsX, WindowsY;
};

// One frame's picture: scene brightness per channel on the frame's unit square.
class TPicture {
public:
    // The parameters of all scenes are drawn whichever one is shown, so changing the scene leaves
    // later draws from the same generator as they were. Braced lists are evaluated left to right,
    // which fixes the order of the draws inside them.
    TPicture(TScene scene, std::mt19937& rng) : FScene(scene), FCoarse(rng, 5), FFine(rng, 23)
    {
        std::uniform_real_distribution<double> u(0, 1);
        FTint = {0.85 + 0.3 * u(rng), 0.85 + 0.3 * u(rng), 0.85 + 0.3 * u(rng)};
        FHorizon = 0.35 + 0.35 * u(rng);
        FHorizonSlope = (u(rng) - 0.5) * 0.1;
        FSky = 0.55 + 0.35 * u(rng);
        FGround = 0.15 + 0.25 * u(rng);
        FDarkSide = int(u(rng) * 4);
        // The count is drawn once, in the loop's initialiser, and gives 3 to 8 buildings.
        for (int i = 0, n = 3 + int(u(rng) * 6); i < n; ++i) {
            const double x0 = u(rng) * 0.9, w = 0.08 + 0.25 * u(rng);
            FBuildings.push_back(
                {x0, std::min(1.0, x0 + w), 0.15 + 0.5 * u(rng), 0.1 + 0.4 * u(rng), 6 + 20 * u(rng), 8 + 25 * u(rng)});
        }
        for (int i = 0, n = 4 + int(u(rng) * 12); i < n; ++i)
            FLights.push_back({u(rng), 0.3 + 0.7 * u(rng), 0.005 + 0.02 * u(rng)});
        const double w = 0.45 + 0.45 * u(rng), h = 0.45 + 0.45 * u(rng);
        // The window keeps 0.03 clear on both sides: at the largest offset its right edge is 0.03
        // + (0.94 - w) + w = 0.97.
        FWindow = {0.03 + (0.94 - w) * u(rng), 0.03 + (0.94 - h) * u(rng), w, h};
        FWall = 0.1 + 0.8 * u(rng);
    }

    std::array<double, 3> At(double a, double b) const
    {
        const double level = Level(a, b);
        // The tint can lift a bright level above 1, as 0.9 * 1.15 = 1.035 does, so clamping comes
        // after it.
        return {Clamp01(level * FTint[0]), Clamp01(level * FTint[1]), Clamp01(level * FTint[2])};
    }

private:
    double Level(double a, double b) const
    {
        // Centred on zero, so the fine grain varies a level without shifting its average much.
        const double fine = FFine.At(a, b) - 0.5;
        switch (FScene) {
        case TScene::Landscape:
            // The horizon is a slightly sloping line: above it the sky dims downwards, below it
            // the ground takes its texture from the noise.
            return b < FHorizon + FHorizonSlope * (a - 0.5) ? FSky - 0.2 * b
                                                            : FGround + 0.3 * FCoarse.At(a, b) + 0.1 * fine;
        case TScene::City:
            // The first building that covers the point wins, so those drawn earlier stand in
            // front.
            for (const TBuilding& h : FBuildings)
                if (a >= h.X0 && a < h.X1 && b >= h.Top) {
                    // The fraction of the repeat decides: with WindowsX at 10, a = 0.53 gives 5.3,
                    // and 0.3 lies in the 0.4 of each repeat that is window. The vertical test
                    // works the same way.
                    const bool window = std::fmod(a * h.WindowsX, 1.0) < 0.4 && std::fmod(b * h.WindowsY, 1.0) < 0.5;
                    return window ? h.Shade + 0.3 : h.Shade;
                }
            return FSky - 0.15 * b;
        case TScene::Texture:
            return 0.15 + 0.6 * FCoarse.At(a, b) + 0.2 * fine;
        case TScene::Night: {
            // Each light is a disc of centre and radius; comparing squares avoids a root.
            for (const auto& l : FLights)
                if ((a - l[0]) * (a - l[0]) + (b - l[1]) * (b - l[1]) < l[2] * l[2])
                    return 0.9;
            return b > 0.8 ? 0.06 + 0.04 * FCoarse.At(a, b) : 0.012 + 0.006 * fine;
        }
        case TScene::Window: {
            const bool inside =
                a >= FWindow[0] && a < FWindow[0] + FWindow[2] && b >= FWindow[1] && b < FWindow[1] + FWindow[3];
            return inside ? 0.1 + 0.7 * FCoarse.At(a, b) + 0.15 * fine : FWall + 0.03 * (a - 0.5) + 0.01 * fine;
        }
        case TScene::Thin: {
            // One side fades to nothing: the edge there is all but invisible.
            const double side[4] = {a, 1 - a, b, 1 - b};
            // Brightness grows from zero at the dark side to full at a third of the way across.
            // FDarkSide picks left, right, top or bottom in the order of the array above.
            const double ramp = std::min(1.0, side[FDarkSide] * 3);
            return (0.1 + 0.7 * FCoarse.At(a, b) + 0.15 * fine) * ramp;
        }
        }
        // Reached only by a value that matches no scene.
        return 0.5;
    }

    TScene FScene;
    TValueNoise FCoarse, FFine;
    std::array<double, 3> FTint{};
    double FHorizon = 0.5, FHorizonSlope = 0, FSky = 0.7, FGround = 0.3;
    int FDarkSide = 0;
    std::array<double, 4> FWindow{};  // left, top, width, height on the unit square
    double FWall = 0.5;
    std::vector<TBuilding> FBuildings;
    // Centre across, centre down and radius, on the unit square.
    std::vector<std::array<double, 3>> FLights;
};

// Scene brightness to light through the film, per channel.
struct TFilmResponse {
    TFilmKind Kind;
    std::array<double, 3> Base;  // the unexposed film
    // For negatives this is the first channel's density above the base at full brightness; for
    // slides it scales the brightness instead, and must not exceed 1.
    double Contrast;

    // Expects brightness from 0 to 1, since a fractional power of a negative number is not a
    // number. A slide gets clearer with light: at contrast 1, brightness 0 passes 0.001 and
    // brightness 1 passes everything. A negative gets darker: brightness 0 leaves the bare base,
    // while at contrast 1.5 full brightness leaves 10^-1.5, about 0.03 of it, in the first channel
    // and less in the next two.
    std::array<double, 3> Exposed(const std::array<double, 3>& scene) const
    {
        std::array<double, 3> t{};
        for (int c = 0; c < 3; ++c) {
            const double s = Kind == TFilmKind::BlackWhiteNegative ? (scene[0] + scene[1] + scene[2]) / 3 : scene[c];
            if (Kind == TFilmKind::Slide)
                t[c] = std::pow(10.0, -3.0 * std::pow(1 - s * Contrast, 1.3));
            else
                t[c] = Base[c] * std::pow(10.0, -Contrast * (1 + 0.12 * c) * std::pow(s, 0.6));
        }
        return t;
    }
};

class TRandomBits {
public:
    // The added 1 gives seed 0 a state of 1; a state of zero would stay zero for good, because
    // shifts and exclusive-ors cannot leave it.
    explicit TRandomBits(std::uint32_t seed) : FState(seed * 2654435761u + 1) {}
    // Roughly normal, unit spread: the sum of four uniforms.
    double Normal()
    {
        double s = 0;
        for (int i = 0; i < 4; ++i)
            s += Next() * (1.0 / 4294967296.0);
        // Four uniforms have mean 2 and variance 4/12, so subtracting 2 and multiplying by the
        // root of 3 gives mean 0 and spread 1. The result stays within about 3.46 either way.
        return (s - 2) * 1.7320508;
    }

private:
    std::uint32_t Next()
    {
        FState ^= FState << 13, FState ^= FState >> 17, FState ^= FState << 5;
        return FState;
    }
    std::uint32_t FState;
};

// Links millimetres on the film to pixels: the centres are in pixels, Cos and Sin belong to the
// tilt, and Gap is in millimetres.
struct TLayout {
    double Scale = 1;  // pixels per millimetre
    double CentreX = 0, CentreY = 0, Cos = 1, Sin = 0;
    double Gap = 2;
};

// Where the strips and their frames lie, in millimetres from the scan's middle:
// along the strips and across them, before the tilt.
struct TStripFrame {
    std::int32_t Strip = 0, Index = 0;  // Index along the strip; -1 and StripFrames stand beyond the whole ones
    double Along = 0;                   // the frame's centre
    bool Blank = false, Whole = false;
    double Exposure = 1;  // the scene's brightness on this frame
};

struct TStripPlace {
    // Index into the layout's Frames, not the index along the strip.
    std::size_t Frame = 0;
    double Along = 0, Across = 0;  // from the frame's centre
};

struct TStripLayout {
    double AlongExtent = 0, AcrossExtent = 0, Gap = 2, Pitch = 40, StripPitch = 40;
    std::int32_t Strips = 1, PerStrip = 3;  // frames kept per strip, the cut ones included
    // Stored strip after strip with PerStrip entries each, which Place relies on: frame k of strip
    // s is at s * PerStrip + k.
    std::vector<TStripFrame> Frames;

    // Finds the frame nearest to a point, even for a point beyond the film, and gives the point's
    // distance from that frame's centre. The caller decides from the distance whether the point is
    // in the picture.
    TStripPlace Place(double along, double across) const
    {
        // Strips lie evenly about the middle: with two of them this is 0.5, so their centres are
        // half a StripPitch either side of zero. A point at -0.25 of a pitch gives -0.25 + 0.5 =
        // 0.25 and rounds to strip 0.
        const double middle = (Strips - 1) / 2.0;
        const auto strip = std::int32_t(std::clamp(std::lround(across / StripPitch + middle), 0L, long(Strips - 1)));
        TStripPlace place;
        place.Across = across - (strip - middle) * StripPitch;
        // Jitter makes the spacing uneven, so the nearest centre is searched for instead of
        // divided out. On a tie the earlier frame stays.
        double nearest = 1e9;
        for (std::int32_t k = 0; k < PerStrip; ++k) {
            const std::size_t i = std::size_t(strip * PerStrip + k);
            if (std::abs(along - Frames[i].Along) < nearest)
                nearest = std::abs(along - Frames[i].Along), place.Frame = i;
        }
        place.Along = along - Frames[place.Frame].Along;
        return place;
    }
};

TStripLayout MakeStripLayout(const TScanRecipe& r, const TFormatShape& shape, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    TStripLayout lay;
    lay.Strips = std::max(1, r.Strips);
    // One more frame at either end supplies the pictures that the scan's border cuts.
    lay.PerStrip = r.StripFrames + 2;
    lay.Gap = shape.GapMin + (shape.GapMax - shape.GapMin) * u(rng);
    lay.Pitch = shape.Along + lay.Gap;
    lay.StripPitch = shape.Strip + 2 + 6 * u(rng);
    const double margin = 0.5;  // no frame ends closer than this to the border: whole or plainly cut
    // Both ends get half a gap, the margin and up to 0.4 of a frame. Three 36 mm frames with 2 mm
    // gaps span 3 * 38 - 2 = 112 mm, so the scan is between 115 and 143.8 mm long.
    lay.AlongExtent = r.StripFrames * lay.Pitch - lay.Gap + 2 * (lay.Gap / 2 + margin + 0.4 * shape.Along * u(rng));
    lay.AcrossExtent = lay.Strips * lay.StripPitch + 2 + 4 * u(rng);
    for (std::int32_t s = 0; s < lay.Strips; ++s) {
        double shift = 0;
        std::vector<double> centres;
        // Draws a shift of up to 0.3 of a pitch until no frame's outer edge falls within the
        // margin of the border, so that whole and cut are never a near thing. The last ten tries
        // use no shift; there, before jitter, the outermost whole frame ends at least half a gap
        // plus the margin inside the border.
        for (int attempt = 0; attempt < 50; ++attempt) {
            shift = (u(rng) - 0.5) * (attempt < 40 ? 0.6 : 0) * lay.Pitch;
            centres.clear();
            bool clear = true;
            for (std::int32_t k = -1; k <= r.StripFrames; ++k) {
                const double jitter = k >= 0 && k < r.StripFrames ? (u(rng) - 0.5) * r.GapJitter * lay.Gap : 0;
                centres.push_back((k - (r.StripFrames - 1) / 2.0) * lay.Pitch + shift + jitter);
                // The edge farther from the middle is the one that tells whole from cut.
                const double outer = std::abs(centres.back()) + shape.Along / 2, border = lay.AlongExtent / 2;
                clear = clear && std::abs(outer - border) > margin;
            }
            if (clear)
                break;
        }
        for (std::int32_t k = -1; k <= r.StripFrames; ++k) {
            TStripFrame f;
            f.Strip = s, f.Index = k, f.Along = centres[std::size_t(k + 1)];
            f.Whole = std::abs(f.Along) + shape.Along / 2 < lay.AlongExtent / 2;
            // The first test matters: a BlankFrame of -1 means none, yet would otherwise match the
            // cut frame at index -1. The same index is left blank in every strip.
            f.Blank = r.BlankFrame >= 0 && k == r.BlankFrame;
            // The draw is skipped when MixedExposure is off, so turning it on changes the later
            // draws too.
            if (r.MixedExposure && u(rng) < 0.4)
                f.Exposure = u(rng) < 0.5 ? 0.35 : 1.8;
            lay.Frames.push_back(f);
        }
    }
    return lay;
}

// Edge print: blocks of letters and marks along the rebate.
bool PrintMark(double along, double fromEdge)
{
    // Signed distance to the nearest multiple of 9 mm, so a block of print is 6.4 mm long with 2.6
    // mm of blank film after it.
    const double cell = std::remainder(along, 9.0);
    if (std::abs(cell) > 3.2)
        return false;
    const long column = std::lround(along * 2.2);
    // Leaves out one cell in three. Column 4 in row 4 gives 32, remainder 2, and is printed;
    // column 5 in that row gives 39, remainder 0, and is not.
    return (column * 7 + long(fromEdge * 9)) % 3 != 0;
}

// Finds the upright pixel rectangle inside the tilted frame by taking, on each side, the inner one
// of its two corners. A 300 x 200 frame centred on zero and tilted by 1 degree has left corners at
// -148.2 and -151.7, so Left is -148; the result is 296 x 194.
void SetInscribedRectangle(TFrameTruth& frame, double tilt)
{
    const double c = std::cos(tilt * kPi / 180), s = std::sin(tilt * kPi / 180);
    auto corner = [&](double u, double v) {
        return std::array<double, 2>{frame.CentreX + u * c - v * s, frame.CentreY + u * s + v * c};
    };
    const double hx = frame.SizeX / 2, hy = frame.SizeY / 2;
    const auto tl = corner(-hx, -hy), tr = corner(hx, -hy), bl = corner(-hx, hy), br = corner(hx, hy);
    const long left = std::lround(std::max(tl[0], bl[0])), right = std::lround(std::min(tr[0], br[0]));
    const long top = std::lround(std::max(tl[1], tr[1])), bottom = std::lround(std::min(bl[1], br[1]));
    frame.Left = std::int32_t(left), frame.Top = std::int32_t(top);
    frame.Width = std::int32_t(right - left), frame.Height = std::int32_t(bottom - top);
}

// The scan's own fields describe the first frame along the film.
void SetInscribedRectangles(TFilmScan& scan)
{
    for (TFrameTruth& f : scan.Frames)
        SetInscribedRectangle(f, scan.Tilt);
    // Needs at least one frame, which the caller checks first.
    const TFrameTruth& first = scan.Frames.front();
    scan.CentreX = first.CentreX, scan.CentreY = first.CentreY, scan.SizeX = first.SizeX, scan.SizeY = first.SizeY;
    scan.Left = first.Left, scan.Top = first.Top, scan.FrameWidth = first.Width, scan.FrameHeight = first.Height;
}

void DrawBlemishes(TFilmScan& scan, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    const int w = scan.Width, h = scan.Height, spp = scan.SamplesPerPixel;
    // Sizes follow the scan: one unit is a pixel when the longer side is 600, so the marks look
    // alike at any resolution.
    const double unit = std::max(w, h) / 600.0;
    // Pixels outside the scan are ignored, so a disc may hang over the border. The fourth sample
    // falls to a fifth whatever the factor, so even a scratch that brightens the colours darkens
    // it.
    auto mark = [&](int x, int y, double factor) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        std::uint16_t* p = &scan.Samples[(std::size_t(y) * w + x) * spp];
        for (int c = 0; c < spp; ++c)
            p[c] = std::uint16_t(std::min(65535.0, p[c] * (c == 3 ? 0.2 : factor)));
    };
    auto disc = [&](double cx, double cy, double r, double factor) {
        for (int y = int(cy - r); y <= int(cy + r); ++y)
            for (int x = int(cx - r); x <= int(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    mark(x, y, factor);
    };
    for (int i = 0, n = 5 + int(u(rng) * 25); i < n; ++i)
        disc(u(rng) * w, u(rng) * h, (0.5 + 2.5 * u(rng)) * unit, 0.2 + 0.4 * u(rng));
    for (int i = 0, n = int(u(rng) * 4); i < n; ++i) {
        double x = u(rng) * w, y = u(rng) * h, angle = u(rng) * 2 * kPi;
        const double step = 2 * unit, width = (0.6 + 0.8 * u(rng)) * unit;
        // The steps come to 30 to 149, each two units long. The angle turns by up to 0.15 radians
        // per step, which bends the hair, and where its discs overlap the factor applies again, as
        // 0.3 * 0.3 = 0.09.
        for (int k = 0, steps = int((30 + 120 * u(rng)) * unit / step * 2); k < steps; ++k) {
            angle += (u(rng) - 0.5) * 0.3;
            x += std::cos(angle) * step, y += std::sin(angle) * step;
            disc(x, y, width, 0.3);
        }
    }
    for (int i = 0, n = int(u(rng) * 3); i < n; ++i) {
        // A scratch runs the full height and drifts sideways by at most 2 % of it.
        const double x0 = u(rng) * w, slope = (u(rng) - 0.5) * 0.04, factor = u(rng) < 0.5 ? 0.7 : 1.3;
        for (int y = 0; y < h; ++y)
            mark(int(x0 + slope * y), y, factor);
    }
}

// Moves the pixel in column x of row y to column h - 1 - y of row x, so the top left corner ends
// at the top right. The frames' centres and sizes turn with it; the tilt stays as it is, because
// the frame's axes turn along with the scan's.
void TurnQuarterClockwise(TFilmScan& scan)
{
    const int w = scan.Width, h = scan.Height, spp = scan.SamplesPerPixel;
    std::vector<std::uint16_t> turned(scan.Samples.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < spp; ++c)
                turned[(std::size_t(x) * h + (h - 1 - y)) * spp + c] = scan.Samples[(std::size_t(y) * w + x) * spp + c];
    scan.Samples = std::move(turned);
    std::int32_t strips = 0;
    for (TFrameTruth& f : scan.Frames) {
        const double cx = f.CentreX;
        // Centres count from the scan's edge, with a pixel's middle at one half, so this is h - y
        // and not h - 1 - y. cx is kept because CentreX is overwritten first.
        f.CentreX = h - f.CentreY, f.CentreY = cx;
        std::swap(f.SizeX, f.SizeY);
        strips = std::max(strips, f.Strip + 1);
    }
    // The strips now stand side by side, the last one leftmost.
    for (TFrameTruth& f : scan.Frames)
        f.Strip = strips - 1 - f.Strip;
    // Puts the frames back in strip order from left to right; a stable sort keeps the order along
    // each strip.
    std::stable_sort(scan.Frames.begin(), scan.Frames.end(),
                     [](const TFrameTruth& a, const TFrameTruth& b) { return a.Strip < b.Strip; });
    std::swap(scan.Width, scan.Height);
}

}  // namespace

std::string FormatName(TFilmFormat format) { return Shape(format).Name; }

std::string SceneName(TScene scene)
{
    // Indexed by the scene's number without a check, so the order must follow the enumeration.
    static const char* const names[] = {"landscape", "city", "texture", "night", "thin", "window"};
    return names[int(scene)];
}

std::string KindName(const TScanRecipe& r)
{
    static const char* const kinds[] = {"colour negative", "b&w negative", "slide"};
    return std::string(kinds[int(r.Kind)]) + " / " + (r.Framed ? FormatName(r.Format) : "no frame") + " / " +
           SceneName(r.Scene);
}

TScanRecipe RandomRecipe(std::uint32_t seed, std::int32_t longSide, bool framed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    TScanRecipe r;
    r.Seed = seed;
    r.Framed = framed;
    r.LongSide = longSide;
    const double kind = u(rng);
    r.Kind = kind < 0.45 ? TFilmKind::ColourNegative : (kind < 0.7 ? TFilmKind::BlackWhiteNegative : TFilmKind::Slide);
    const double format = u(rng);
    // The last 45 % is shared by the four formats numbered from 3: 0.8 gives 0.25 / 0.45 * 4 =
    // 2.2, hence format 5. The remainder catches a product that rounds up to 4.
    r.Format = format < 0.35   ? TFilmFormat::Film35
               : format < 0.45 ? TFilmFormat::HalfFrame
               : format < 0.55 ? TFilmFormat::Panoramic
                               : TFilmFormat(3 + int((format - 0.55) / 0.45 * 4) % 4);
    r.Holder = u(rng) < 0.6 ? THolder::Black : THolder::OpenGate;
    r.Scene = TScene(int(u(rng) * 6) % 6);
    // One sample occurs only for black and white, in 70 % of those scans; otherwise three samples
    // are three times as likely as four.
    r.Samples = r.Kind == TFilmKind::BlackWhiteNegative && u(rng) < 0.7 ? 1 : (u(rng) < 0.75 ? 3 : 4);
    r.TiltDegrees = u(rng) < 0.6 ? (u(rng) * 2 - 1) : 0;
    r.FrameShareX = 0.62 + 0.28 * u(rng);
    r.FrameShareY = 0.62 + 0.28 * u(rng);
    auto offset = [&](double share) {
        // The first bound keeps the frame reaching at least 0.22 of the scan beyond its middle,
        // the second uses at most 85 % of the free space on one side. A share of 0.8 gives
        // min(0.18, 0.085) = 0.085.
        const double limit = std::min(share / 2 - 0.22, (1 - share) / 2 * 0.85);
        return (u(rng) * 2 - 1) * std::max(0.0, limit);
    };
    r.OffsetX = offset(r.FrameShareX);
    r.OffsetY = offset(r.FrameShareY);
    r.NeighbourLeft = u(rng) < 0.75;
    r.NeighbourRight = u(rng) < 0.75;
    r.Blemishes = u(rng) < 0.8;
    r.Portrait = u(rng) < 0.25;
    // A dedicated or flatbed scanner's output cropped close: a thin rebate of 1-3 % on every side, the
    // frame held straight in the scanner's carrier. Drawn last, so every other scan stays as it was.
    if (u(rng) < 0.15) {
        r.FrameShareX = 0.94 + 0.04 * u(rng);
        r.FrameShareY = 0.94 + 0.04 * u(rng);
        // At a share of 0.96 the rebate is 2 % per side and the offset at most 0.6 %, which leaves
        // 1.4 % to 2.6 %.
        r.OffsetX = (u(rng) * 2 - 1) * (1 - r.FrameShareX) * 0.15;
        r.OffsetY = (u(rng) * 2 - 1) * (1 - r.FrameShareY) * 0.15;
        r.TiltDegrees *= 0.3;
    }
    return r;
}

TScanRecipe RandomCameraRecipe(std::uint32_t seed, std::int32_t longSide, bool framed)
{
    // Takes film, scene and samples from the common recipe and replaces the framing below. The
    // altered seed keeps the new draws from repeating those already used.
    TScanRecipe r = RandomRecipe(seed, longSide, true);
    std::mt19937 rng(seed ^ 0x7f4a7c15u);
    std::uniform_real_distribution<double> u(0, 1);
    // The frame with a thin band of base in a window: the scan is wider than the window.
    r.BaseBand = 0.2 + 0.8 * u(rng);
    r.Holder = u(rng) < 0.7 ? THolder::Black : THolder::OpenGate;
    r.SprocketPeek = u(rng) < 0.5;
    r.Keystone = u(rng) < 0.7 ? (u(rng) - 0.5) * 0.006 : 0;
    // Sides are numbered left, right, top, bottom; -1 means no fading.
    r.FadeSide = u(rng) < 0.3 ? std::int32_t(u(rng) * 4) % 4 : -1;
    r.TiltDegrees = u(rng) < 0.6 ? (u(rng) * 2 - 1) : 0;
    r.FrameShareX = 0.6 + 0.2 * u(rng);
    r.FrameShareY = 0.6 + 0.2 * u(rng);
    r.OffsetX = (u(rng) - 0.5) * 0.08;
    r.OffsetY = (u(rng) - 0.5) * 0.08;
    // Without a frame, the positive BaseBand still makes the generator show bare base in the
    // window, not a picture over the full scan.
    r.Framed = framed;
    return r;
}

TScanRecipe RandomStripRecipe(std::uint32_t seed, std::int32_t longSide)
{
    TScanRecipe r = RandomRecipe(seed, longSide, true);
    std::mt19937 rng(seed ^ 0x9e3779b9u);
    std::uniform_real_distribution<double> u(0, 1);
    const bool narrow = r.Format == TFilmFormat::Film35 || r.Format == TFilmFormat::HalfFrame;
    const std::int32_t most =
        narrow ? 6 : (r.Format == TFilmFormat::Panoramic || r.Format == TFilmFormat::Medium69 ? 3 : 4);
    // Gives 2 up to the limit itself: with most at 6, the draw adds 0 to 4.
    r.StripFrames = 2 + std::int32_t(u(rng) * (most - 1));
    const double strips = u(rng);
    r.Strips = strips < 0.6 ? 1 : (strips < 0.9 ? 2 : 3);
    // A blank frame is neither first nor last, so it needs at least three frames; with five, the
    // index is 1 to 3.
    r.BlankFrame = r.StripFrames >= 3 && u(rng) < 0.15 ? 1 + std::int32_t(u(rng) * (r.StripFrames - 2)) : -1;
    r.GapJitter = u(rng) < 0.3 ? 0.4 : 0;
    r.MixedExposure = u(rng) < 0.3;
    r.Inverted = r.Kind != TFilmKind::Slide && u(rng) < 0.4;
    r.EdgePrint = r.Kind != TFilmKind::Slide && u(rng) < 0.5;
    r.TiltDegrees = u(rng) < 0.3 ? (u(rng) - 0.5) * 0.6 : 0;
    r.Portrait = u(rng) < 0.5;
    return r;
}

TFilmScan GenerateFilmScan(const TScanRecipe& r)
{
    std::mt19937 rng(r.Seed ^ 0x5bd1e995u);
    std::uniform_real_distribution<double> u(0, 1);
    const TFormatShape& shape = Shape(r.Format);

    const bool strip = r.StripFrames > 0;
    // The share is frame over scan, so 36 mm at 0.8 makes a scan 45 mm wide; with a LongSide of
    // 900 pixels that is 20 pixels per millimetre.
    double scanW = shape.Along / r.FrameShareX, scanH = shape.Across / r.FrameShareY;
    TStripLayout strips;
    if (strip) {
        // New draws only here, so a single frame's scan stays as it always was.
        std::mt19937 stripRng(r.Seed ^ 0x2545f491u);
        strips = MakeStripLayout(r, shape, stripRng);
        scanW = strips.AlongExtent, scanH = strips.AcrossExtent;
    }
    TLayout lay;
    lay.Scale = r.LongSide / std::max(scanW, scanH);
    TFilmScan scan;
    scan.Width = std::max<std::int32_t>(8, std::int32_t(std::lround(scanW * lay.Scale)));
    scan.Height = std::max<std::int32_t>(8, std::int32_t(std::lround(scanH * lay.Scale)));
    scan.SamplesPerPixel = r.Samples;
    scan.Photometric = r.Samples == 1 ? 1 : 2;
    scan.HasFrame = r.Framed;
    // Strip positions are measured from the scan's middle, so the recipe's offsets do not apply to
    // them.
    lay.CentreX = scan.Width * (0.5 + (strip ? 0 : r.OffsetX));
    lay.CentreY = scan.Height * (0.5 + (strip ? 0 : r.OffsetY));
    lay.Cos = std::cos(r.TiltDegrees * kPi / 180);
    lay.Sin = std::sin(r.TiltDegrees * kPi / 180);
    lay.Gap = strip ? strips.Gap : shape.GapMin + (shape.GapMax - shape.GapMin) * u(rng);

    const bool thin = r.Scene == TScene::Thin;
    TFilmResponse film{r.Kind, {0.85, 0.85, 0.85}, thin && r.Kind != TFilmKind::Slide ? 0.35 : 1.5};
    if (r.Kind == TFilmKind::ColourNegative)
        film.Base = {0.78 * (0.95 + 0.1 * u(rng)), 0.45 * (0.95 + 0.1 * u(rng)), 0.24 * (0.95 + 0.1 * u(rng))};
    if (r.Kind == TFilmKind::Slide)
        film.Contrast = thin ? 0.4 : 1.0;
    const double rebate = r.Kind == TFilmKind::Slide ? 0.0008 : 1.0;  // slides: the unexposed film is black
    const double holder = r.Holder == THolder::Black ? 0.004 + 0.01 * u(rng) : 1.0;
    const std::array<double, 3> lamp{0.9 + 0.1 * u(rng), 0.88 + 0.1 * u(rng), 0.86 + 0.1 * u(rng)};

    // Entry 0 is the frame itself, 1 and 2 are its left and right neighbours, and strip frames
    // start at 3. The list is complete before the pixel loop takes pointers into it, as growing it
    // would invalidate them.
    std::vector<TPicture> pictures;
    pictures.emplace_back(r.Scene, rng);
    for (int i = 0; i < 2; ++i)
        pictures.emplace_back(TScene(int(u(rng) * 6) % 6), rng);
    // Strips draw their pictures from a generator of their own, so the main one, which the
    // blemishes use later, is not moved on.
    std::mt19937 stripPictures(r.Seed ^ 0x68e31da4u);
    for (std::size_t i = 0; strip && i < strips.Frames.size(); ++i)
        pictures.emplace_back(i % 3 ? TScene(int(u(stripPictures) * 6) % 6) : r.Scene, stripPictures);

    const double blur = std::max(0.7, 0.04 * lay.Scale);
    const double pitch = shape.Along + lay.Gap;
    // Coverage at an edge: 1 when a blur width inside, 0.5 on the edge, 0 a blur width outside.
    // With blur at 0.8, a point 0.4 pixels outside gets 0.25.
    auto ramp = [&](double outsideDistancePx) { return Clamp01(0.5 - outsideDistancePx / (2 * blur)); };

    scan.Samples.resize(std::size_t(scan.Width) * scan.Height * r.Samples);
    TRandomBits noise(r.Seed);
    for (int y = 0; y < scan.Height; ++y)
        for (int x = 0; x < scan.Width; ++x) {
            std::array<double, 3> t{};
            if (!r.Framed && r.BaseBand <= 0) {
                t = film.Exposed(pictures[0].At((x + 0.5) / scan.Width, (y + 0.5) / scan.Height));
            } else {
                // Perspective widens the scan's rows from the top down.
                const double widen = 1 + r.Keystone * ((y + 0.5) / scan.Height - 0.5);
                const double dx = (x + 0.5 - lay.CentreX) / lay.Scale / widen, dy = (y + 0.5 - lay.CentreY) / lay.Scale;
                // Undoes the tilt: this is the inverse of the rotation that truth applies below,
                // and the two must stay matched.
                const double along = dx * lay.Cos + dy * lay.Sin, acrossFromCentre = -dx * lay.Sin + dy * lay.Cos;
                // Number of the nearest frame, 0 being the scan's own. With a pitch of 38 mm, a
                // point at 50 mm gives frame 1 and lies 12 mm from its centre.
                long index = std::lround(along / pitch);
                double local = along - index * pitch, across = acrossFromCentre;
                bool exposed = r.Framed && (index == 0 || (index < 0 ? r.NeighbourLeft : r.NeighbourRight));
                const TPicture* picture = &pictures[index == 0 ? 0 : (index < 0 ? 1 : 2)];
                double exposure = 1;
                if (strip) {
                    const TStripPlace place = strips.Place(along, acrossFromCentre);
                    local = place.Along, across = place.Across;
                    const TStripFrame& f = strips.Frames[place.Frame];
                    exposed = !f.Blank;
                    exposure = f.Exposure;
                    picture = &pictures[3 + place.Frame];
                }
                std::array<double, 3> base{rebate * film.Base[0], rebate * film.Base[1], rebate * film.Base[2]};
                if (r.Kind == TFilmKind::Slide)
                    base = {rebate, rebate, rebate};
                // The frame's own edge, softened as the scanner's optics do.
                const double outside = std::max(std::abs(local) - shape.Along / 2, std::abs(across) - shape.Across / 2);
                const double inFrame = exposed ? ramp(outside * lay.Scale) : 0;
                t = base;
                if (inFrame > 0) {
                    // In the softened edge these run a little past 0 and 1; the noise fields and
                    // the fade clamp them.
                    const double a = local / shape.Along + 0.5, b = across / shape.Across + 0.5;
                    auto scene = picture->At(a, b);
                    if (r.FadeSide >= 0 && !strip && index == 0) {
                        // Unexposed film is bare base: the picture fades into it along half a side.
                        const double fromSide[4] = {a, 1 - a, b, 1 - b};
                        const double alongSide = r.FadeSide < 2 ? b : a;
                        // Full brightness returns a sixth of the way in from the fading side.
                        if (alongSide < 0.5)
                            exposure *= Clamp01(fromSide[r.FadeSide] * 6);
                    }
                    for (double& v : scene)
                        v = Clamp01(v * exposure);
                    const auto e = film.Exposed(scene);
                    for (int c = 0; c < 3; ++c)
                        t[c] = inFrame * e[c] + (1 - inFrame) * base[c];
                }
                // Distance inwards from the strip's edge, negative beyond it.
                const double fromEdge = shape.Strip / 2 - std::abs(across);
                const double phase = std::abs(std::remainder(along, 4.75));
                const bool hole = shape.Sprockets && fromEdge > 1.0 && fromEdge < 2.98 && phase < 1.4;
                if (hole && !r.Inverted)
                    t = {1.0, 1.0, 1.0};
                if (r.EdgePrint && fromEdge > 0.15 && fromEdge < 0.85 && PrintMark(along, fromEdge))
                    t = film.Exposed({0.7, 0.7, 0.7});
                // Comes after the edge print so that the print is inverted as well. Bare base ends
                // at 1 - 1 / 1.02, about 0.02, and dense film near 1; the lower bound prevents a
                // division by zero.
                if (r.Inverted)  // the base becomes black, the holes are drawn bright
                    for (int c = 0; c < 3; ++c)
                        t[c] = hole ? 0.95 : Clamp01(1 - t[c] / std::max(1e-3, base[c] * 1.02));
                if (r.SprocketPeek && !strip) {
                    // Holes at the band's outer edge, along the frame's longer sides.
                    const double beyond = std::abs(acrossFromCentre) - shape.Across / 2;
                    const double holePhase = std::abs(std::remainder(along, 4.75));
                    if (beyond > 0.6 * r.BaseBand && holePhase < 1.4 && !r.Inverted)
                        t = {1.0, 1.0, 1.0};
                }
                double onFilm = ramp((std::abs(across) - shape.Strip / 2) * lay.Scale);
                if (r.BaseBand > 0 && !strip) {
                    // Distance outside a window that is larger than the frame by BaseBand on each
                    // side. It is measured from the scan's own frame, so the neighbours fall
                    // behind the holder except for what the band lets in.
                    const double window = std::max(std::abs(along) - shape.Along / 2 - r.BaseBand,
                                                   std::abs(acrossFromCentre) - shape.Across / 2 - r.BaseBand);
                    onFilm = std::min(onFilm, ramp(window * lay.Scale));
                }
                for (int c = 0; c < 3; ++c)
                    t[c] = onFilm * t[c] + (1 - onFilm) * holder;
            }
            std::uint16_t* out = &scan.Samples[(std::size_t(y) * scan.Width + x) * r.Samples];
            auto sample = [&](double light) {
                const double v = light * 60000;
                // The noise spread grows with the signal, from 25 at black to 385 at full light.
                // Clamping precedes the cast because converting a negative or too large value to
                // 16 bits is undefined.
                return std::uint16_t(std::clamp(v + noise.Normal() * (25 + 0.006 * v), 0.0, 65535.0));
            };
            if (r.Samples == 1)
                out[0] = sample((t[0] * lamp[0] + t[1] * lamp[1] + t[2] * lamp[2]) / 3);
            else
                for (int c = 0; c < 3; ++c)
                    out[c] = sample(t[c] * lamp[c]);
            if (r.Samples == 4)
                out[3] = sample(0.8);
        }

    if (r.Framed) {
        scan.Tilt = r.TiltDegrees;
        // Turns a place on the film into pixels, with the centre moved by the tilt but the size
        // kept along the frame's own axes.
        auto truth = [&](double along, double across, std::int32_t strip) {
            const double dx = along * lay.Cos - across * lay.Sin, dy = along * lay.Sin + across * lay.Cos;
            return TFrameTruth{lay.CentreX + dx * lay.Scale, lay.CentreY + dy * lay.Scale, shape.Along * lay.Scale,
                               shape.Across * lay.Scale, strip};
        };
        if (!strip)
            scan.Frames.push_back(truth(0, 0, 0));
        // Cut and blank frames are drawn but not reported, so a strip scan may list fewer frames
        // than it shows.
        for (const TStripFrame& f : strips.Frames)
            if (strip && f.Whole && !f.Blank)
                scan.Frames.push_back(
                    truth(f.Along, (f.Strip - (strips.Strips - 1) / 2.0) * strips.StripPitch, f.Strip));
    }
    if (r.Blemishes)
        DrawBlemishes(scan, rng);
    if (r.Portrait)
        TurnQuarterClockwise(scan);
    if (!scan.Frames.empty())
        SetInscribedRectangles(scan);
    // Replaces the value set from the recipe, since a strip might have no whole exposed frame to
    // report.
    scan.HasFrame = !scan.Frames.empty();
    return scan;
}

// Turns the point into the frame's own axes and compares it with half the sizes, edges included.
// It uses the scan's own fields, so in a strip it tests the first frame alone.
bool InsideExposedFrame(const TFilmScan& scan, double x, double y)
{
    const double c = std::cos(scan.Tilt * kPi / 180), s = std::sin(scan.Tilt * kPi / 180);
    const double dx = x - scan.CentreX, dy = y - scan.CentreY;
    const double along = dx * c + dy * s, across = -dx * s + dy * c;
    return std::abs(along) <= scan.SizeX / 2 && std::abs(across) <= scan.SizeY / 2;
}
