#pragma once
// The writer behind TCropTIFF::SaveWordsAsTIFF, with the system calls that
// the file output makes passed in, so tests can make them fail.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ByteWriter.h"
#include "CropTIFFUnit.h"
#include "TIFFLayout.h"
#include "WrittenFileProof.h"

class TRowBands;  // BandedStrips.h

void WriteTIFFFile(const std::string& fileName, int width, int height, int samplesPerPixel,
                   std::span<const std::uint16_t> pixelData, bool isBigEndian, const TTIFFTagList& extraTags,
                   const std::vector<TNestedIFD>& nestedIFDs, TFileSystemCalls& calls);
void WriteTIFFFile(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                   const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs, TFileSystemCalls& calls);
// The same file with the source's samples still in a file of the output's
// byte order, open as `sourceHandle`: row y starts at `sourceRows[y]`;
// rect.Source is unused.
void WriteTIFFFile(const std::string& fileName, const TSampleRect& rect, platform::TFileHandle sourceHandle,
                   std::span<const std::uint64_t> sourceRows, int samplesPerPixel, bool isBigEndian,
                   const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs, TFileSystemCalls& calls);

// An inline entry of count 1 that the program makes itself: display name
// from the dictionary, empty texts and bytes. A SHORT keeps the low 16 bits.
TTIFFTag MakeInlineEntry(std::uint16_t tagId, std::uint8_t dataType, std::uint32_t value);

// Classic TIFF's offsets reach this far.
inline constexpr std::uint64_t kClassicTIFFLimit = std::uint64_t(1) << 32;

// Any other packing, and pages after the image: strips first, directories
// after them, classic TIFF while the file fits under `classicLimit` bytes
// (a seam for tests), BigTIFF beyond. `format` is normalised.
void WritePackedTIFF(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                     const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs,
                     const TSaveFormat& format, std::span<const TTIFFPage> pages, TFileSystemCalls& calls,
                     std::uint64_t classicLimit = kClassicTIFFLimit);

// The file SaveRectAsTIFF writes of `rect` without pages, its rows taken
// from `bands` a band at a time (rect.Source unused), each band proved
// right after its write. `format` is normalised.
void WriteBandedTIFF(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                     const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs,
                     const TSaveFormat& format, TRowBands& bands, TFileSystemCalls& calls);
// Its packed file, any format but the plain one (PackedWriter.cpp).
void WriteBandedPackedTIFF(const std::string& fileName, const TSampleRect& rect, int samplesPerPixel, bool isBigEndian,
                           const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs,
                           const TSaveFormat& format, TRowBands& bands, TFileSystemCalls& calls);

// The plain file every earlier version wrote.
inline bool IsPlainFormat(const TSaveFormat& format)
{
    return format.BitsPerSample == 16 && format.Compression == 1 && format.Predictor == 1;
}

// Shared by both writers.
void CheckArguments(const TSampleRect& rect, int samplesPerPixel, bool inFile = false, std::size_t sourceRowCount = 0);
TSampleRuns RowsOf(const TSampleRect& rect, int samplesPerPixel);
void WriteHeader(TByteWriter& out);
// A value of up to four bytes as its field holds it, in either byte order.
void WriteInlineValue(TByteWriter& out, const TPlannedEntry& entry);
void WriteDirectory(TByteWriter& out, const TPlannedDirectory& directory);
void WriteOutOfLineValues(TByteWriter& out, const TPlannedDirectory& directory);
// Reads the file back and compares it before it takes its name.
void ProveBeforeNaming(const TAtomicFile& file, const TExpectedFile& expected);
