// libFuzzer target: whatever loads is saved as the crop job saves it and
// must load back with the same samples and tag values.
#include <cstdio>
#include <cstdlib>

#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        FuzzRoundTrip(data, size);
    } catch (const TFuzzFinding& finding) {
        std::fprintf(stderr, "FINDING: %s\n", finding.what());
        std::abort();
    }
    return 0;
}
