#pragma once
// Rows of a file's strips or tiles decoded a band at a time: only the
// segments that hold the rows asked for, split over the cores, so a crop or
// a reduced copy of a compressed scan never holds the whole image.
#include <cstdint>
#include <span>
#include <vector>

#include "PlatformFiles.h"
#include "SegmentAssembly.h"
#include "TIFFReader.h"

// Whether a file's samples are decoded this way: segments of any packing
// but plain 16-bit strips, whose one row of segments stays small.
bool DecodesInBands(const TFileStructure& structure);

class TSegmentBands {
public:
    // The columns [x, x + width) of each row asked for.
    TSegmentBands(platform::TFileHandle fileHandle, const TFileStructure& structure, std::uint64_t x,
                  std::uint64_t width);

    // Image rows `rows`, increasing, into `out` one after another, each
    // width x SamplesPerPixel words in machine order. Every segment holding
    // one of them is decoded whole once a call; a segment holding none is not read.
    void Read(std::span<const std::uint64_t> rows, std::uint16_t* out);
    // The end of a band of about a few megabytes of the columns that starts
    // at image row `first` and ends where a row of segments does, or at `end`.
    std::uint64_t BandEnd(std::uint64_t first, std::uint64_t end) const;
    // Rows of the columns that make about a band's few megabytes.
    std::uint64_t RowsPerBand() const;
    std::uint64_t RowWords() const { return FWidth * FStructure.SamplesPerPixel; }

private:
    struct TWorker {
        TSegmentReader Reader;
        std::vector<std::uint16_t> Decoded;
    };
    void DecodeInto(TWorker& worker, std::uint64_t index, std::span<const std::uint64_t> rows,
                    std::uint16_t* out) const;

    const TFileStructure& FStructure;
    TSegmentGrid FGrid;
    std::uint64_t FX, FWidth;
    std::vector<TWorker> FWorkers;
    std::vector<std::uint64_t> FSegments;  // of the current call
};
