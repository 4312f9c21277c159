/*
 * Checks the version line in English and Russian, first for numbers passed to FormatVersionText,
 * then for the ones compiled into the program through GetVersionText.
 */
#include <gtest/gtest.h>

#include <string>

#include "TIFFTagUtils.h"
#include "VelloraVersion.h"

namespace {

// Taken from the pointer size, so the same expected texts hold in 32-bit and 64-bit builds.
const std::string kBitness = sizeof(void*) == 8 ? "x64" : "x32";

struct TVersionCase {
    TVersionNumbers Version;
    bool English;
    std::string Expected;
};

// 65535 is the 16-bit limit, where a signed 16-bit type would print negative numbers; a zero build
// number is still printed.
TEST(VersionText, FormatsAnyNumbers)
{
    // clang-format off
    const TVersionCase cases[] = {
        {{1, 0, 1, 191}, true, "1.0.1 (build 191, " + kBitness + ")"},
        {{1, 0, 1, 191}, false, "1.0.1 (сборка 191, " + kBitness + ")"},
        {{1, 0, 1, 0}, true, "1.0.1 (build 0, " + kBitness + ")"},
        {{10, 12, 300, 4000}, true, "10.12.300 (build 4000, " + kBitness + ")"},
        {{65535, 65535, 65535, 65535}, false,
         "65535.65535.65535 (сборка 65535, " + kBitness + ")"},
    };
    // clang-format on
    for (const TVersionCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(FormatVersionText(c.Version, c.English), c.Expected);
    }
}

TEST(VersionText, UsesCompiledInNumbers)
{
    // Built from the version macros, so a new version number needs no edit here.
    const std::string numbers = std::to_string(VELLORA_VERSION_MAJOR) + "." + std::to_string(VELLORA_VERSION_MINOR) +
                                "." + std::to_string(VELLORA_VERSION_RELEASE);
    const std::string build = std::to_string(VELLORA_VERSION_BUILD) + ", " + kBitness + ")";
    EXPECT_EQ(GetVersionText(true), numbers + " (build " + build);
    EXPECT_EQ(GetVersionText(false), numbers + " (сборка " + build);
}

}  // namespace
