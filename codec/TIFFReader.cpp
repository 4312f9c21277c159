// The file's structure: the image directory (TIFFHeader.cpp finds it), the
// sub-directories it points to, and the checks that the image is one the loader can read.
#include "TIFFReader.h"

#include <algorithm>
#include <unordered_map>

#include "Decompress.h"
#include "Refuse.h"
#include "TIFFDirectories.h"
#include "TIFFDisplayText.h"
#include "TIFFNumbers.h"
#include "TIFFTagUtils.h"

namespace {

struct TNestedPointer {
    bool Found = false;
    std::uint32_t Offset = 0;
    std::size_t EntryIndex = 0;  // position among the first directory's entries
};

struct TParseState {
    TFileStructure Result;
    bool HasBitsPerSample = false;
    bool HasCompression = false;
    bool HasStripOffsets = false;
    bool HasStripByteCounts = false;
    bool HasTileOffsets = false;
    bool HasTileByteCounts = false;
    std::vector<std::uint32_t> TileOffsets, TileByteCounts;
    TNestedPointer Exif, Gps, Interop;
    std::vector<std::uint32_t> SubIFDOffsets;
    std::size_t SubIFDEntryIndex = 0;
};

void TakeBitsPerSample(const TRawEntry& entry, const TByteReader& file, TParseState& state)
{
    const std::vector<std::uint16_t> bits = ReadWordArray(entry, file);
    if (bits.empty())
        Refuse("Тег 258: пустой массив BitsPerSample");
    for (std::size_t i = 1; i < bits.size(); ++i)
        if (bits[i] != bits[0])
            Refuse(FormatText("Тег 258: неравномерная битность каналов: %d != %d", bits[0], bits[i]));
    if (bits[0] != 8 && bits[0] != 16)
        Refuse(FormatText("Поддерживаются только 8- и 16-битные TIFF. Получено %d бит на сэмпл", bits[0]));
    state.Result.BitsPerSample = bits[0];
    state.HasBitsPerSample = true;
}

void TakeCompression(const TRawEntry& entry, const TByteReader& file, TParseState& state)
{
    const auto compression = std::uint16_t(ReadScalarValue(entry, file));
    // The decoders' own table says what is read, so the two cannot drift apart.
    if (MaxExpansion(compression) == 0)
        Refuse(FormatText("Неподдерживаемое сжатие %d (", compression) + DecodeCompression(compression) +
               "). Поддерживаются: без сжатия, LZW, Deflate, PackBits");
    state.Result.Compression = compression;
    state.HasCompression = true;
}

// Width and height are held, shown and written as SHORT; a larger LONG value
// would otherwise wrap to a smaller image and read the rows skewed.
std::uint16_t ReadDimension(const TRawEntry& entry, const TByteReader& file, const char* side)
{
    const std::uint32_t value = ReadScalarValue(entry, file);
    if (value > 0xFFFF)
        Refuse(FormatText("Тег %u: %s %u больше 65 535 пикселей", unsigned(entry.Tag), side, value));
    return std::uint16_t(value);
}

// The entries whose every error stops the read. Returns false for other tags.
bool TakeRequiredParameter(const TRawEntry& entry, const TByteReader& file, TParseState& state)
{
    TFileStructure& r = state.Result;
    switch (entry.Tag) {
    case kTagImageWidth:
        r.Width = ReadDimension(entry, file, "ширина");
        return true;
    case kTagImageLength:
        r.Height = ReadDimension(entry, file, "высота");
        return true;
    case kTagBitsPerSample:
        TakeBitsPerSample(entry, file, state);
        return true;
    case kTagCompression:
        TakeCompression(entry, file, state);
        return true;
    case kTagStripOffsets:
        r.StripOffsets = ReadCardinalArray(entry, file);
        state.HasStripOffsets = true;
        return true;
    case kTagSamplesPerPixel:
        r.SamplesPerPixel = std::uint16_t(ReadScalarValue(entry, file));
        return true;
    case kTagStripByteCounts:
        r.StripByteCounts = ReadCardinalArray(entry, file);
        state.HasStripByteCounts = true;
        return true;
    case kTagPredictor:
        r.Predictor = std::uint16_t(ReadScalarValue(entry, file));
        return true;
    case kTagTileWidth:
        r.TileWidth = ReadScalarValue(entry, file);
        r.IsTiled = true;
        return true;
    case kTagTileLength:
        r.TileLength = ReadScalarValue(entry, file);
        r.IsTiled = true;
        return true;
    case kTagTileOffsets:
        state.TileOffsets = ReadCardinalArray(entry, file);
        state.HasTileOffsets = r.IsTiled = true;
        return true;
    case kTagTileByteCounts:
        state.TileByteCounts = ReadCardinalArray(entry, file);
        state.HasTileByteCounts = r.IsTiled = true;
        return true;
    default:
        return false;
    }
}

void RememberPointer(TNestedPointer& pointer, std::uint32_t offset, std::size_t entryIndex)
{
    if (offset != 0)
        pointer = {true, offset, entryIndex};
}

// The entries whose read errors are ignored: the parameter keeps its value.
void TakeOptionalParameter(const TRawEntry& entry, const TByteReader& file, std::size_t entryIndex, TParseState& state,
                           bool& originalHadRowsPerStrip)
{
    TFileStructure& r = state.Result;
    try {
        switch (entry.Tag) {
        case kTagPhotometricInterpretation:
            r.PhotometricInterpretation = std::uint16_t(ReadScalarValue(entry, file));
            break;
        case kTagRowsPerStrip:
            // Beyond any height the loader reads: as good as the whole image.
            r.RowsPerStrip = std::uint16_t(std::min<std::uint32_t>(ReadScalarValue(entry, file), 0xFFFF));
            originalHadRowsPerStrip = true;
            break;
        case kTagPlanarConfiguration:
            r.PlanarConfiguration = std::uint16_t(ReadScalarValue(entry, file));
            break;
        case kTagNewSubfileType:
            r.NewSubfileType = ReadScalarValue(entry, file);
            break;
        case kTagSubIFDs: {
            std::vector<std::uint32_t> offsets = ReadCardinalArray(entry, file);
            if (!offsets.empty()) {
                state.SubIFDOffsets = std::move(offsets);
                state.SubIFDEntryIndex = entryIndex;
            }
            break;
        }
        case kTagExifIFD:
            RememberPointer(state.Exif, ReadScalarValue(entry, file), entryIndex);
            break;
        case kTagGPSIFD:
            RememberPointer(state.Gps, ReadScalarValue(entry, file), entryIndex);
            break;
        case kTagInteropIFD:
            RememberPointer(state.Interop, ReadScalarValue(entry, file), entryIndex);
            break;
        default:
            break;
        }
    } catch (const Exception&) {
        // A damaged optional entry still shows in the list.
    }
}

// Splices nested blocks into the flat list. A pointer is known by its entry
// index in the first directory; its position in the list grows by every
// block already inserted ahead of it, and its block goes right behind it.
// Entry 1 pointing to EXIF (3 entries) and entry 3 to GPS (2 entries):
//
//   entry index      0  1            2  3         4
//   at the start     A  E            B  G         C
//   EXIF at 1+0+1    A  E  x  x  x   B  G         C    nothing inserted ahead of entry 1
//   GPS at 3+3+1     A  E  x  x  x   B  G  y  y   C    EXIF's 3 lie ahead of entry 3
//
// Blocks inserted for later entries lie behind the pointer and do not move
// it, so the blocks may come in any order.
class TNestedBlockInserter {
public:
    explicit TNestedBlockInserter(TTIFFTagList& list) : FList(list) {}

    std::size_t Size() const { return FList.size(); }

    void Insert(TTIFFTagList&& nested, const std::string& prefix, std::size_t entryIndex)
    {
        // An empty block moves nothing; remembering it would make a table
        // of a million offsets to an empty directory cost a million squared.
        if (nested.empty())
            return;
        if (FList.size() + nested.size() > kMaxFlatListEntries)
            Refuse("Слишком много записей в списке тегов");
        std::size_t position = entryIndex;
        for (const auto& [index, count] : FInserted)
            if (index < entryIndex)
                position += count;
        const std::size_t inserted = nested.size();
        InsertNestedTags(FList, std::move(nested), prefix, position);
        FInserted.emplace_back(entryIndex, inserted);
    }

private:
    TTIFFTagList& FList;
    std::vector<std::pair<std::size_t, std::size_t>> FInserted;  // entry index, entries inserted
};

void FollowPointer(const TNestedPointer& pointer, TDirectoryKind directory, const TByteReader& file,
                   TNestedBlockInserter& inserter, std::uint64_t& rawDataBudget)
{
    if (!pointer.Found || pointer.Offset >= file.Size())
        return;
    try {
        inserter.Insert(ReadNestedDirectory(file, pointer.Offset, rawDataBudget, directory),
                        NestedNamePrefix(directory), pointer.EntryIndex);
    } catch (const Exception&) {
        // An unreadable sub-directory is simply absent from the list.
    }
}

// The bytes a block took from the raw-data budget: its out-of-line values.
std::uint64_t RawBytesCharged(const TTIFFTagList& block)
{
    std::uint64_t bytes = 0;
    for (const TTIFFTag& tag : block)
        if (!tag.IsInline)
            bytes += tag.RawData.size();
    return bytes;
}

// Each block goes right behind the SubIFDs entry, so they end up reversed.
// The blocks are gathered first and spliced in with one insertion: one
// insertion per block would move the rest of the list each time, and a
// table of thousands of offsets would take minutes.
// A table may name one directory many times. Its entries and texts are made
// once and copied while the budget still holds the copy's values: reading
// it again would then give exactly the copy.
void FollowSubIFDs(const TParseState& state, const TByteReader& file, TNestedBlockInserter& inserter,
                   std::uint64_t& rawDataBudget)
{
    struct TReadBlock {
        std::size_t Index;        // into `blocks`; unused for an empty one
        std::size_t PrefixBytes;  // of that block's prefix; 0 for an empty one
        std::uint64_t RawBytes;
    };
    std::unordered_map<std::uint32_t, TReadBlock> readBlocks;
    std::vector<TTIFFTagList> blocks;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < state.SubIFDOffsets.size(); ++i) {
        const std::uint32_t offset = state.SubIFDOffsets[i];
        if (offset >= file.Size())
            continue;
        TTIFFTagList block;
        const auto seen = readBlocks.find(offset);
        if (seen != readBlocks.end() && seen->second.RawBytes <= rawDataBudget) {
            if (seen->second.PrefixBytes == 0)
                continue;
            const std::string prefix = SubIFDNamePrefix(i);
            block = blocks[seen->second.Index];
            rawDataBudget -= seen->second.RawBytes;
            for (TTIFFTag& tag : block)
                tag.TagName.replace(0, seen->second.PrefixBytes, prefix);
        } else {
            try {
                block = ReadNestedDirectory(file, offset, rawDataBudget, TDirectoryKind::Image);
            } catch (const Exception&) {
                break;
            }
            // A table of a million offsets to an empty directory must cost
            // no more than the table.
            if (block.empty()) {
                readBlocks[offset] = {0, 0, 0};
                continue;
            }
            const std::string prefix = SubIFDNamePrefix(i);
            for (TTIFFTag& tag : block)
                tag.TagName.insert(0, prefix);
            readBlocks[offset] = {blocks.size(), prefix.size(), RawBytesCharged(block)};
        }
        if (inserter.Size() + entries + block.size() > kMaxFlatListEntries)
            break;
        entries += block.size();
        blocks.push_back(std::move(block));
    }
    TTIFFTagList reversed;
    reversed.reserve(entries);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::move(block->begin(), block->end(), std::back_inserter(reversed));
    inserter.Insert(std::move(reversed), "", state.SubIFDEntryIndex);
}

// The first Interoperability pointer among the EXIF directory's entries.
std::uint32_t ExifInteropOffset(const TTIFFTagList& tags)
{
    const std::string exifPrefix = NestedNamePrefix(TDirectoryKind::Exif);
    for (const TTIFFTag& tag : tags) {
        if (tag.TagID != kTagInteropIFD || tag.TagName.rfind(exifPrefix, 0) != 0)
            continue;
        if (!tag.IsInline || tag.Count != 1)
            return 0;
        switch (tag.DataType) {
        case kTypeShort:
            return tag.Value.AsWords(0);
        case kTypeLong:
        case kTypeIFD:
            return tag.Value.AsDWORD;
        default:
            return 0;
        }
    }
    return 0;
}

TTIFFTagList ReadExifInterop(const TTIFFTagList& tags, const TByteReader& file, std::uint64_t& rawDataBudget)
{
    const std::uint32_t offset = ExifInteropOffset(tags);
    if (offset == 0 || offset >= file.Size())
        return {};
    try {
        return ReadNestedDirectory(file, offset, rawDataBudget, TDirectoryKind::Interop);
    } catch (const Exception&) {
        return {};  // as an unreadable sub-directory of the image directory
    }
}

bool UsesPredictor(std::uint16_t compression)
{
    return compression == kCompressionLZW || compression == kCompressionDeflate ||
           compression == kCompressionOldDeflate;
}

// A tiled image's tiles take the strips' place in the structure.
void TakeTiles(TParseState& state)
{
    TFileStructure& r = state.Result;
    if (!state.HasTileOffsets)
        Refuse("Тег TileOffsets (324) не найден");
    if (!state.HasTileByteCounts)
        Refuse("Тег TileByteCounts (325) не найден");
    if (r.TileWidth == 0 || r.TileLength == 0)
        Refuse("Теги TileWidth (322) и TileLength (323) не найдены или равны нулю");
    r.StripOffsets = std::move(state.TileOffsets);
    r.StripByteCounts = std::move(state.TileByteCounts);
    state.HasStripOffsets = state.HasStripByteCounts = true;
}

void CheckRequiredParameters(TParseState& state)
{
    TFileStructure& r = state.Result;
    if (!state.HasBitsPerSample)
        Refuse("Тег BitsPerSample (258) не найден");
    if (!state.HasCompression)
        Refuse("Тег Compression (259) не найден");
    if (r.IsTiled)
        TakeTiles(state);
    if (!state.HasStripOffsets)
        Refuse("Тег StripOffsets (273) не найден");
    if (!state.HasStripByteCounts)
        Refuse("Тег StripByteCounts (279) не найден");
    // Only the codes that difference their rows use it, as everywhere else.
    if (!UsesPredictor(r.Compression))
        r.Predictor = 1;
    else if (r.Predictor != 1 && r.Predictor != 2)
        Refuse(FormatText("Неподдерживаемый Predictor %d: поддерживаются 1 (нет) и 2 (горизонтальные разности)",
                          r.Predictor));
    if (r.Width == 0)
        Refuse("Тег ImageWidth (256) не найден или равен нулю");
    if (r.Height == 0)
        Refuse("Тег ImageHeight (257) не найден или равен нулю");
    if (r.StripOffsets.empty())
        Refuse("Массив StripOffsets пуст");
    if (r.StripOffsets.size() != r.StripByteCounts.size())
        Refuse(FormatText("Несовпадение длины StripOffsets (%zu) и StripByteCounts (%zu)", r.StripOffsets.size(),
                          r.StripByteCounts.size()));
}

}  // namespace

namespace {

// One directory's entries into `tags` and its parameters into the state.
TParseState ReadDirectoryParameters(const TByteReader& file, const TDirectoryStart& directory,
                                    std::uint64_t& rawDataBudget, bool& originalHadRowsPerStrip, TTIFFTagList& tags)
{
    TParseState state;
    state.Result.IsBigEndian = file.IsBigEndian();
    state.Result.IsBigTIFF = file.IsBigTIFF();
    tags.reserve(directory.EntryCount);
    for (std::size_t i = 0; i < directory.EntryCount; ++i) {
        const TRawEntry entry = ReadRawEntry(file, EntryOffset(file, directory, i));
        tags.push_back(ReadDirectoryEntry(entry, file, rawDataBudget));
        if (!TakeRequiredParameter(entry, file, state))
            TakeOptionalParameter(entry, file, i, state, originalHadRowsPerStrip);
    }
    return state;
}

void FinishStructure(TParseState& state, TTIFFTagList&& tags)
{
    CheckRequiredParameters(state);
    if (state.Result.RowsPerStrip == 0)
        state.Result.RowsPerStrip = state.Result.Height;
    state.Result.Tags = std::move(tags);
}

// The later pages of the image's size, each parsed as the image is; one
// that cannot be read is left out and the image still opens.
std::vector<TFileStructure> ReadLaterPages(const TByteReader& file, const TDirectoryStart& image,
                                           const TFileStructure& imageStructure, std::uint64_t& rawDataBudget)
{
    std::vector<TFileStructure> pages;
    for (const TDirectoryStart& directory : FindLaterFullPages(file, image)) {
        const std::uint64_t budgetBefore = rawDataBudget;
        try {
            bool hadRowsPerStrip = false;
            TTIFFTagList tags;
            TParseState state = ReadDirectoryParameters(file, directory, rawDataBudget, hadRowsPerStrip, tags);
            FinishStructure(state, std::move(tags));
            if (state.Result.Width == imageStructure.Width && state.Result.Height == imageStructure.Height) {
                pages.push_back(std::move(state.Result));
                continue;
            }
        } catch (const ETIFFError&) {
        }
        rawDataBudget = budgetBefore;  // a page left out holds nothing of the budget
    }
    return pages;
}

}  // namespace

TFileStructure ParseFileStructure(std::span<const std::uint8_t> fileBytes, bool& originalHadRowsPerStrip)
{
    const TByteReader file = OpenTIFFHeader(fileBytes);
    const TDirectoryStart directory = FindImageDirectory(file);

    originalHadRowsPerStrip = false;
    std::uint64_t rawDataBudget = file.Size();
    TTIFFTagList tags;
    TParseState state = ReadDirectoryParameters(file, directory, rawDataBudget, originalHadRowsPerStrip, tags);

    TNestedBlockInserter inserter(tags);
    FollowPointer(state.Exif, TDirectoryKind::Exif, file, inserter, rawDataBudget);
    FollowPointer(state.Gps, TDirectoryKind::Gps, file, inserter, rawDataBudget);
    FollowPointer(state.Interop, TDirectoryKind::Interop, file, inserter, rawDataBudget);
    state.Result.ExifInteropTags = ReadExifInterop(tags, file, rawDataBudget);
    FollowSubIFDs(state, file, inserter, rawDataBudget);

    FinishStructure(state, std::move(tags));
    state.Result.Pages = ReadLaterPages(file, directory, state.Result, rawDataBudget);
    return std::move(state.Result);
}

TTIFFTagList ReadNestedDirectory(const TByteReader& file, std::uint64_t offset, std::uint64_t& rawDataBudget,
                                 TDirectoryKind directory)
{
    if (offset >= file.Size())
        Refuse("Смещение IFD за пределами файла");
    if (!file.Contains(offset, file.EntryCountSize()))
        Refuse("Недостаточно данных для чтения количества записей IFD");
    const std::uint64_t count = file.EntryCount(offset);
    if (count > kMaxDirectoryEntries)
        Refuse(FormatText("Слишком много записей IFD (%llu)", static_cast<unsigned long long>(count)));
    // Here the next-directory link must be present too.
    const TDirectoryStart start{offset, std::uint16_t(count)};
    if (!file.Contains(offset, EntryOffset(file, start, count) - offset + file.OffsetSize()))
        Refuse("Недостаточно данных для чтения IFD");
    TTIFFTagList tags;
    tags.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tags.push_back(
            ReadDirectoryEntry(ReadRawEntry(file, EntryOffset(file, start, i)), file, rawDataBudget, directory));
    return tags;
}

void InsertNestedTags(TTIFFTagList& list, TTIFFTagList&& nested, const std::string& prefix, std::size_t pointerPosition)
{
    if (nested.empty())
        return;
    const auto at = list.insert(list.begin() + std::ptrdiff_t(pointerPosition) + 1,
                                std::make_move_iterator(nested.begin()), std::make_move_iterator(nested.end()));
    for (auto it = at; it != at + std::ptrdiff_t(nested.size()); ++it)
        it->TagName.insert(0, prefix);
}
