#pragma once
// What the fuzz targets and the regression test run on one input. Both
// entry points go through the public codec exactly as the jobs do, and
// check what a load or a save promises beyond "did not crash".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "CropTIFFUnit.h"

// A broken promise found on an input: the fuzz targets turn it into a crash
// report, the regression test into a failed case.
class TFuzzFinding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Loads the bytes through LoadTIFFAsWords. A refusal must be an ETIFFError
// (or the system's error for an empty file); a load must give a sample
// array of the stated size and a tag list whose records and texts are sane.
void FuzzLoad(const std::uint8_t* data, std::size_t size);

// Loads the bytes; whatever loads is saved with the tag set and rebuilt
// sub-directories the crop job would write, loaded again, and compared:
// the same image parameters, the same samples, the same tag values.
void FuzzRoundTrip(const std::uint8_t* data, std::size_t size);

// One input of a fuzz target: a finding becomes a crash report.
inline int RunFuzzTarget(void (*check)(const std::uint8_t*, std::size_t), const std::uint8_t* data, std::size_t size)
{
    try {
        check(data, size);
    } catch (const TFuzzFinding& finding) {
        std::fprintf(stderr, "FINDING: %s\n", finding.what());
        std::abort();
    }
    return 0;
}

// Images above this many samples are loaded but not saved again: a file of
// F bytes can legitimately claim an image of about F²/2 bytes through shared
// strips, and saving it twice over would only measure the disk.
constexpr std::uint64_t kRoundTripMaxSamples = 4u << 20;
