// libFuzzer target: the reader on arbitrary bytes.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzTarget(FuzzLoad, data, size);
}
