// The program's own version as one short text.
#include "TIFFTagUtils.h"

#include <cstdio>

#include "VelloraVersion.h"

namespace {

// Word size of this build; a 64-bit program must not call itself "x32".
constexpr const char* kBitnessText = sizeof(void*) == 8 ? "x64" : "x32";

constexpr TVersionNumbers kCompiledVersion{VELLORA_VERSION_MAJOR, VELLORA_VERSION_MINOR, VELLORA_VERSION_RELEASE,
                                           VELLORA_VERSION_BUILD};

}  // namespace

std::string FormatVersionText(const TVersionNumbers& version, bool english)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u (%s %u, %s)", unsigned{version.Major}, unsigned{version.Minor},
                  unsigned{version.Release}, english ? "build" : "сборка", unsigned{version.Build}, kBitnessText);
    return text;
}

// The numbers are compiled in, so they are always at hand and "Unknown" cannot arise here.
std::string GetVersionText(bool english) { return FormatVersionText(kCompiledVersion, english); }
