/*
 * Builds one line of progress text from running totals: a bar, the file count and, once a speed
 * can be measured, the rate and the time left. It keeps nothing between calls.
 */
#include "ProgressLine.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kBarWidth = 20;

std::string Duration(double seconds)
{
    // Rounding comes before the split into units, so 59.6 seconds read 1:00 and not 0:60.
    const long long whole = std::llround(seconds);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string ProgressLine(std::size_t filesDone, std::size_t filesTotal, std::uint64_t bytesDone,
                         std::uint64_t bytesTotal, double seconds)
{
    // Bytes decide the share, files only when no bytes are expected, and an empty run counts as
    // complete. The done figures must not exceed the totals, or the count of dashes would go below
    // zero.
    const double share = bytesTotal > 0 ? double(bytesDone) / double(bytesTotal)
                                        : (filesTotal > 0 ? double(filesDone) / double(filesTotal) : 1.0);
    const int filled = int(std::lround(share * kBarWidth));
    std::string line = "[" + std::string(std::size_t(filled), '#') + std::string(std::size_t(kBarWidth - filled), '-') +
                       "] " + std::to_string(filesDone) + "/" + std::to_string(filesTotal);
    if (seconds > 0 && bytesDone > 0) {
        const double bytesPerSecond = double(bytesDone) / seconds;
        line += ", " + std::to_string(std::llround(bytesPerSecond / 1e6)) + " МБ/с";
        line += ", осталось " + Duration(double(bytesTotal - bytesDone) / bytesPerSecond);
    }
    return line;
}
