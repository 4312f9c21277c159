// libFuzzer target: whatever loads is saved as the crop job saves it and
// must load back with the same samples and tag values.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzTarget(FuzzRoundTrip, data, size);
}
