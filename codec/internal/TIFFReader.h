#pragma once
// The structure reader: header, the first directory with the EXIF, GPS,
// Interoperability and SubIFD directories it points to, the image
// parameters the pixel loader needs, and the later pages of the image's
// size. Reads in place; every read is bounded.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "CropTIFFUnit.h"
#include "TIFFTagUtils.h"

using TValueField = std::array<std::uint8_t, 4>;

// One directory entry's numbers in machine order and its value field raw.
struct TRawEntry {
    std::uint16_t Tag = 0;
    std::uint16_t Type = 0;  // the full 16-bit code
    std::uint32_t Count = 0;
    TValueField Field{};
    bool IsInline = false;
};

// The compression codes the reader decodes.
constexpr std::uint16_t kCompressionNone = 1;
constexpr std::uint16_t kCompressionLZW = 5;
constexpr std::uint16_t kCompressionDeflate = 8;
constexpr std::uint16_t kCompressionPackBits = 32773;
constexpr std::uint16_t kCompressionOldDeflate = 32946;

struct TFileStructure {
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint16_t BitsPerSample = 0;
    std::uint16_t Compression = kCompressionNone;
    std::uint16_t Predictor = 1;
    std::uint16_t PhotometricInterpretation = 1;
    std::uint16_t SamplesPerPixel = 1;
    std::uint16_t RowsPerStrip = 0;
    std::uint16_t PlanarConfiguration = 1;
    std::uint32_t NewSubfileType = 0;
    // Tiles instead of strips: TileWidth and TileLength, and the tiles'
    // offsets and byte counts in StripOffsets and StripByteCounts.
    bool IsTiled = false;
    std::uint32_t TileWidth = 0;
    std::uint32_t TileLength = 0;
    std::vector<std::uint32_t> StripOffsets;
    std::vector<std::uint32_t> StripByteCounts;
    bool IsBigEndian = false;
    bool IsBigTIFF = false;
    TTIFFTagList Tags;  // the flat tag list
    // The Interoperability directory that the EXIF directory points to:
    // not in the flat list, which holds what the image directory points to.
    TTIFFTagList ExifInteropTags;
    // The later full-resolution pages of the image's width and height, in
    // the chain's order; their own entries only, no sub-directories.
    std::vector<TFileStructure> Pages;

    // Uncompressed 16-bit strips: the samples lie in the file as they are.
    // 8-bit samples are widened, so they go the way of compressed ones.
    bool HasPlainStrips() const { return Compression == kCompressionNone && !IsTiled && BitsPerSample == 16; }
    std::uint64_t BytesPerSample() const { return BitsPerSample == 8 ? 1 : 2; }
};

struct TDirectoryStart {
    std::uint64_t Offset = 0;
    std::uint16_t EntryCount = 0;
};

// Caps against damaged or hostile files.
constexpr std::uint32_t kMaxDirectoryEntries = 1000;
constexpr std::uint32_t kMaxArrayValues = 1000000;
// The flat list stops taking SubIFD blocks beyond this many entries, so a
// table of a million SubIFD offsets cannot multiply one directory.
constexpr std::size_t kMaxFlatListEntries = 10000;

// The byte order and the kind (classic or BigTIFF) from the header.
TByteReader OpenTIFFHeader(std::span<const std::uint8_t> file);
// The directory of the image: the first page that is not marked as a
// reduced-resolution copy (NewSubfileType bit 0), or the first page when
// all are. Its entries lie inside the file.
TDirectoryStart FindImageDirectory(const TByteReader& file);
// The pages after the image in the chain that are not reduced-resolution
// copies. The walk ends at the chain's end, at a loop, at damage or after
// as many pages as FindImageDirectory looks at.
std::vector<TDirectoryStart> FindLaterFullPages(const TByteReader& file, const TDirectoryStart& image);
// Where entry `index` of the directory starts; `index` = the count gives
// the link to the next directory.
std::uint64_t EntryOffset(const TByteReader& file, const TDirectoryStart& directory, std::uint64_t index);

// Raises ETIFFError on every refusal. `originalHadRowsPerStrip` is reset at
// the start and set when a RowsPerStrip value could be read.
TFileStructure ParseFileStructure(std::span<const std::uint8_t> file, bool& originalHadRowsPerStrip);

// The entry at `entryOffset` (checked by the caller) in machine order. A
// BigTIFF entry becomes a classic one: a value of up to 4 bytes inline,
// any other by the offset of its bytes in the file (for 5 to 8 bytes, the
// entry's own value field).
TRawEntry ReadRawEntry(const TByteReader& file, std::uint64_t entryOffset);

// One entry as a record with its display texts, named and explained by the
// dictionary of its directory. `rawDataBudget` is what may still be copied
// into RawData during this parse: the values of a sound file never overlap,
// so together they never exceed the file's length.
TTIFFTag ReadDirectoryEntry(const TRawEntry& entry, const TByteReader& file, std::uint64_t& rawDataBudget,
                            TDirectoryKind directory = TDirectoryKind::Image);

TTIFFTagList ReadNestedDirectory(const TByteReader& file, std::uint64_t offset, std::uint64_t& rawDataBudget,
                                 TDirectoryKind directory);

// Puts `nested` behind the list entry at `pointerPosition`, prefixed.
void InsertNestedTags(TTIFFTagList& list, TTIFFTagList&& nested, const std::string& prefix,
                      std::size_t pointerPosition);

std::uint32_t ReadScalarValue(const TRawEntry& entry, const TByteReader& file);
std::vector<std::uint16_t> ReadWordArray(const TRawEntry& entry, const TByteReader& file);
std::vector<std::uint32_t> ReadCardinalArray(const TRawEntry& entry, const TByteReader& file);
TTIFFTagValue NormalizeInlineValue(const TValueField& field, std::uint8_t dataType, std::uint32_t count,
                                   bool bigEndian);
void FillRawData(TTIFFTag& tag, const TValueField& field, const TByteReader& file, std::uint64_t& rawDataBudget);

// True when `count` values of `dataType` fit in the 4-byte value field.
bool IsInlineValue(std::uint8_t dataType, std::uint32_t count);

// True for the types whose bytes RawData carries: only these can be
// written out of line.
bool CarriesRawData(std::uint8_t dataType);
