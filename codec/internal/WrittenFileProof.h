#pragma once
// The proof of a written file before it takes its name: read back through
// the file system by the reader's own parts, every directory compared entry
// by entry with the plan and every sample with the source it was cut from.
#include <cstdint>
#include <vector>

#include "ByteWriter.h"
#include "CropTIFFUnit.h"
#include "TIFFLayout.h"

// What one page of the file must read back as: rows of machine-order words
// in memory, or rows in a file in the output's byte order.
struct TExpectedImage {
    TSampleRuns Rows;
    const TFileRows* FileRows = nullptr;
    std::int32_t Width = 0, Height = 0, SamplesPerPixel = 1;
    TSaveFormat Format;
    std::uint32_t RowsPerStrip = 0;  // as written, whatever an entry says
};

struct TExpectedFile {
    bool BigEndian = false;
    std::vector<const TPlannedDirectory*> Pages;  // in the chain's order, the image's first
    std::vector<const TPlannedDirectory*> Nested;
    std::vector<TExpectedImage> Images;  // one per page
};

// Reads the file open as `fd` and raises ETIFFError "Записанный файл не
// совпадает с исходным: …" with the place of the first difference.
void ProveWrittenFile(int fd, const TExpectedFile& expected);
