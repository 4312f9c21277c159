#pragma once
// The complete plan of a file before any byte is written: which entries go
// into each directory and where every directory, the pixel data and every
// out-of-line value starts. Planning first lets every refusal come before
// the file exists, and lets the file go out strictly front to back.
#include <cstdint>
#include <span>
#include <vector>

#include "CropTIFFUnit.h"

// One entry as it goes into the file.
struct TPlannedEntry {
    std::uint16_t TagID = 0;
    std::uint8_t DataType = 0;
    std::uint32_t Count = 0;
    TTIFFTagValue Value;  // the value of an inline entry
    bool IsInline = true;
    std::uint64_t ValueBytes = 0;           // Count × bytes per value
    std::uint64_t ValueOffset = 0;          // where out-of-line values start
    std::uint64_t WideValue = 0;            // a BigTIFF pointer's 8-byte offset
    std::span<const std::uint8_t> RawData;  // out-of-line bytes, output byte order
    int NestedIndex = -1;                   // a pointer entry: which sub-directory
};

struct TPlannedDirectory {
    std::uint64_t Offset = 0;
    std::vector<TPlannedEntry> Entries;
    std::uint64_t Link = 0;  // the next page's directory, 0 for none
};

struct TTIFFLayout {
    TPlannedDirectory Main;  // at offset 8, entries ascending by tag
    std::uint32_t PixelOffset = 0;
    std::uint64_t PixelBytes = 0;
    std::vector<TPlannedDirectory> Nested;
    std::uint64_t FileSize = 0;
};

// Plans the file; raises ETIFFError when a directory has too many entries
// or an offset would not fit into 32 bits. The plan refers to the RawData
// of the given entries, which must outlive it.
TTIFFLayout PlanTIFFLayout(std::uint16_t width, std::uint16_t height, std::uint64_t pixelBytes,
                           const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs);

// One directory of a packed file: the entries the writer made (they win)
// and the given ones.
struct TPackedPage {
    TTIFFTagList Made;
    const TTIFFTagList& Given;
};

// A file whose strips fill the bytes before `dataEnd` and whose
// directories follow them: the image's with its sub-directories, then each
// page's, linked in that order.
struct TPackedLayout {
    std::vector<TPlannedDirectory> Pages;  // the image's first
    std::vector<TPlannedDirectory> Nested;
    std::uint64_t FileSize = 0;
};

// In BigTIFF form entries take 20 bytes and values of up to 8 bytes lie in
// the entry.
TPackedLayout PlanPackedLayout(std::uint64_t dataEnd, std::span<const TPackedPage> pages,
                               const std::vector<TNestedIFD>& nestedIFDs, bool bigTIFF);

// True when the entry can go into a file as it stands: inline, or with all
// of its out-of-line bytes in RawData.
bool IsWritable(const TTIFFTag& tag);
