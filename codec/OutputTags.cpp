// Which of the source's tags the saved file keeps, which it gets anew, and
// how the flat list splits back into its sub-directories.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "ByteReader.h"
#include "OutputTags.h"
#include "TIFFDirectories.h"
#include "TIFFDisplayText.h"
#include "TIFFLayout.h"
#include "TIFFNumbers.h"
#include "TIFFReader.h"
#include "TIFFTagUtils.h"
#include "TIFFWriter.h"
#include "Utf8.h"

namespace {

// Tags of the source's image directory that the crop makes wrong: made
// anew by the writer or below, or dropped.
constexpr std::array<std::uint16_t, 22> kNeverCopied = {
    kTagProcessingSoftware,  // the new note replaces it
    kTagImageWidth,
    kTagImageLength,
    kTagStripOffsets,
    kTagOrientation,
    kTagRowsPerStrip,
    kTagStripByteCounts,
    kTagPlanarConfiguration,
    kTagPixelXDimension,  // belongs to EXIF
    kTagPixelYDimension,
    kTagXPosition,
    kTagYPosition,
    kTagTileWidth,
    kTagTileLength,
    kTagTileOffsets,
    kTagTileByteCounts,
    kTagSubIFDs,
    kTagJPEGInterchangeFormat,
    kTagJPEGInterchangeFormatLength,
    kTagExifIFD,  // the writer points to the rebuilt directory
    kTagGPSIFD,
    kTagInteropIFD,
};

// What describes the samples themselves; all that "no extra tags" keeps.
// ExtraSamples belongs here: without it a file of more than the colour
// channels (RGB with infrared, RGBA) contradicts its own SamplesPerPixel.
// clang-format off
constexpr std::array<std::uint16_t, 6> kSampleDescriptionTags = {
    kTagBitsPerSample, kTagCompression, kTagPhotometricInterpretation,
    kTagSamplesPerPixel, kTagExtraSamples, kTagSampleFormat,
};
// clang-format on

bool IsNeverCopied(std::uint16_t tagId)
{
    return std::find(kNeverCopied.begin(), kNeverCopied.end(), tagId) != kNeverCopied.end();
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool IsInImageDirectory(const TTIFFTag& tag) { return IsImageDirectoryEntryName(tag.TagName); }

const TTIFFTag* FindInImageDirectory(const TTIFFTagList& tags, std::uint16_t tagId)
{
    const auto found = std::find_if(tags.begin(), tags.end(), [tagId](const TTIFFTag& tag) {
        return tag.TagID == tagId && IsInImageDirectory(tag);
    });
    return found == tags.end() ? nullptr : &*found;
}

TTIFFTag CreateRowsPerStripTag(std::uint32_t value) { return MakeInlineEntry(kTagRowsPerStrip, kTypeShort, value); }

TTIFFTag CreatePlanarConfigurationTag(std::uint32_t value)
{
    return MakeInlineEntry(kTagPlanarConfiguration, kTypeShort, value);
}

TTIFFTag CreateOrientationTag(std::uint16_t value) { return MakeInlineEntry(kTagOrientation, kTypeShort, value); }

// The source's note as text, when it is one: an ASCII entry whose bytes
// were read. Anything else would carry a bracketed reader remark into the file.
std::string ExistingProcessingNote(const TTIFFTagList& tags)
{
    const TTIFFTag* tag = FindInImageDirectory(tags, kTagProcessingSoftware);
    if (tag == nullptr || tag->DataType != kTypeAscii || (!tag->IsInline && tag->RawData.empty()))
        return {};
    return AsciiEntryCharacters(*tag);
}

// The reader turns every stored byte into the character of that code; this
// turns such characters back into their bytes. Characters beyond one byte
// cannot be stored in ASCII and become "?"; a malformed sequence keeps its bytes.
std::vector<std::uint8_t> CharacterCodes(std::string_view utf8)
{
    std::vector<std::uint8_t> codes;
    codes.reserve(utf8.size());
    while (!utf8.empty()) {
        const TUtf8Sequence sequence = ReadUtf8Sequence(utf8);
        if (sequence.Length == 0) {
            codes.push_back(static_cast<std::uint8_t>(utf8.front()));
            utf8.remove_prefix(1);
            continue;
        }
        codes.push_back(sequence.CodePoint <= 0xFF ? static_cast<std::uint8_t>(sequence.CodePoint)
                                                   : static_cast<std::uint8_t>('?'));
        utf8.remove_prefix(sequence.Length);
    }
    return codes;
}

}  // namespace

// An out-of-line entry whose values lay past the end of the source is not
// safe either: its values are unknown.
TTIFFTagList TCropTIFF::GetSafeTagsFromList(const TTIFFTagList& AllTags)
{
    TTIFFTagList safe;
    for (const TTIFFTag& tag : AllTags)
        if (IsInImageDirectory(tag) && !IsNeverCopied(tag.TagID) && (tag.IsInline || CarriesRawData(tag.DataType)) &&
            IsWritable(tag))
            safe.push_back(tag);
    return safe;
}

namespace {

TTIFFTag MakeBitsPerSampleEntry(int samplesPerPixel, bool isBigEndian)
{
    TTIFFTag tag;
    tag.TagID = kTagBitsPerSample;
    tag.TagName = GetTagDisplayName(kTagBitsPerSample);
    tag.DataType = kTypeShort;
    tag.Count = static_cast<std::uint32_t>(samplesPerPixel);
    tag.IsInline = samplesPerPixel <= 2;
    for (int i = 0; tag.IsInline && i < samplesPerPixel; ++i)
        tag.Value.SetWord(i, 16);
    const std::array<std::uint8_t, 2> sixteen =
        isBigEndian ? std::array<std::uint8_t, 2>{0, 16} : std::array<std::uint8_t, 2>{16, 0};
    for (int i = 0; !tag.IsInline && i < samplesPerPixel; ++i)
        tag.RawData.insert(tag.RawData.end(), sixteen.begin(), sixteen.end());
    return tag;
}

// Whether an entry holds only `expected`, as an unsigned integer of any
// width. Other types never agree: the writer's own entry replaces them.
bool EveryValueIs(const TTIFFTag& tag, std::uint32_t expected, bool isBigEndian)
{
    const std::size_t size = GetDataTypeSize(tag.DataType);
    if ((tag.DataType != kTypeByte && tag.DataType != kTypeShort && tag.DataType != kTypeLong) || tag.Count == 0)
        return false;
    const std::uint64_t bytes = std::uint64_t(tag.Count) * size;
    if (tag.IsInline ? bytes > 4 : tag.RawData.size() != bytes)
        return false;
    for (std::size_t i = 0; i < tag.Count; ++i) {
        std::uint32_t value = 0;
        if (tag.IsInline) {
            value = size == 1 ? tag.Value.AsBytes(int(i)) : size == 2 ? tag.Value.AsWords(int(i)) : tag.Value.AsDWORD;
        } else {
            const std::uint8_t* at = tag.RawData.data() + i * size;
            value = size == 1 ? *at : size == 2 ? LoadWord(at, isBigEndian) : LoadCardinal(at, isBigEndian);
        }
        if (value != expected)
            return false;
    }
    return true;
}

}  // namespace

void DescribeWrittenSamples(TTIFFTagList& tags, const TTIFFTagList& source, int samplesPerPixel, bool isBigEndian)
{
    if (samplesPerPixel <= 0)
        return;  // the writer refuses such an image anyway
    struct TWritten {
        std::uint16_t TagID;
        std::uint32_t Value;
    };
    const std::array<TWritten, 3> written = {{
        {kTagBitsPerSample, 16},
        {kTagCompression, 1},
        {kTagSamplesPerPixel, std::uint32_t(samplesPerPixel)},
    }};
    for (const TWritten& w : written) {
        std::erase_if(tags, [&](const TTIFFTag& tag) {
            return tag.TagID == w.TagID && IsInImageDirectory(tag) &&
                   !(IsWritable(tag) && EveryValueIs(tag, w.Value, isBigEndian));
        });
        if (FindInImageDirectory(source, w.TagID) == nullptr || FindInImageDirectory(tags, w.TagID) != nullptr)
            continue;
        tags.push_back(w.TagID == kTagBitsPerSample ? MakeBitsPerSampleEntry(samplesPerPixel, isBigEndian)
                                                    : MakeInlineEntry(w.TagID, kTypeShort, w.Value));
    }
    // Rows written uncompressed carry no differences, whatever the source's
    // predictor; an uncompressed source keeps its entry as it was.
    const TTIFFTag* compression = FindInImageDirectory(source, kTagCompression);
    if (compression != nullptr && !EveryValueIs(*compression, 1, isBigEndian))
        std::erase_if(tags, [](const TTIFFTag& tag) { return tag.TagID == kTagPredictor && IsInImageDirectory(tag); });
}

std::vector<TIFDBlock> TCropTIFF::ExtractAllIFDBlocks(const TTIFFTagList& AllTags, TTIFFTagList& MainIFDTags)
{
    MainIFDTags.clear();
    std::copy_if(AllTags.begin(), AllTags.end(), std::back_inserter(MainIFDTags), IsInImageDirectory);

    // The list holds one directory of each kind whatever number of entries
    // pointed to it, and the writer writes one per kind: a block per entry
    // would copy that directory up to a thousand times for nothing.
    std::vector<TIFDBlock> blocks;
    for (const TTIFFTag& pointer : MainIFDTags) {
        const TNestedDirectory* kind = FindNestedDirectoryByPointer(pointer.TagID);
        if (kind == nullptr ||
            std::any_of(blocks.begin(), blocks.end(), [&](const TIFDBlock& b) { return b.Prefix == kind->Name; }))
            continue;
        TIFDBlock block;
        block.OffsetInOriginal = pointer.Value.AsDWORD;
        block.Prefix = kind->Name;
        const std::string namePrefix = NestedNamePrefix(*kind);
        for (const TTIFFTag& tag : AllTags)
            if (StartsWith(tag.TagName, namePrefix)) {
                block.Tags.push_back(tag);
                block.Tags.back().TagName.erase(0, namePrefix.size());
            }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

bool TCropTIFF::HadTagInTags(const TTIFFTagList& AllTags, std::uint16_t Value)
{
    return std::any_of(AllTags.begin(), AllTags.end(), [Value](const TTIFFTag& tag) { return tag.TagID == Value; });
}

TTIFFTag TCropTIFF::CreateProcessingSoftwareTag(const std::string& Value)
{
    TTIFFTag tag;
    tag.TagID = kTagProcessingSoftware;
    tag.TagName = "ProcessingSoftware";
    tag.DataType = kTypeAscii;
    tag.RawData = CharacterCodes(Value);
    tag.RawData.push_back(0);
    tag.Count = static_cast<std::uint32_t>(tag.RawData.size());
    tag.IsInline = tag.Count <= 4;
    // A text short enough to lie in the entry itself must be there too.
    for (std::size_t i = 0; tag.IsInline && i < tag.RawData.size(); ++i)
        tag.Value.SetByte(static_cast<int>(i), tag.RawData[i]);
    return tag;
}

TTIFFTag TCropTIFF::CreatePixelXDimensionTag(std::int32_t Value)
{
    return MakeInlineEntry(kTagPixelXDimension, kTypeLong, static_cast<std::uint32_t>(Value));
}

TTIFFTag TCropTIFF::CreatePixelYDimensionTag(std::int32_t Value)
{
    return MakeInlineEntry(kTagPixelYDimension, kTypeLong, static_cast<std::uint32_t>(Value));
}

TTIFFTagList PrepareTagsForSavingAt(const TTIFFTagList& originalTags, int newHeight, bool preserveOriginalOrientation,
                                    double cropRemainingPercent, const TNoteTime& now, const std::string& timeSeparator)
{
    TTIFFTagList tags = TCropTIFF::GetSafeTagsFromList(originalTags);
    // The whole saved image is one strip of interleaved samples.
    if (FindInImageDirectory(originalTags, kTagRowsPerStrip))
        tags.push_back(CreateRowsPerStripTag(static_cast<std::uint32_t>(newHeight)));
    if (FindInImageDirectory(originalTags, kTagPlanarConfiguration))
        tags.push_back(CreatePlanarConfigurationTag(1));
    if (const TTIFFTag* orientation = FindInImageDirectory(originalTags, kTagOrientation))
        tags.push_back(CreateOrientationTag(preserveOriginalOrientation ? orientation->Value.AsWords(0) : 1));

    const std::string note = FormatProcessingNote(GetVersionText(true), cropRemainingPercent, now, timeSeparator);
    tags.push_back(
        TCropTIFF::CreateProcessingSoftwareTag(CombineProcessingNotes(note, ExistingProcessingNote(originalTags))));
    return tags;
}

namespace {

TTIFFTagList PrepareTagsNow(const TTIFFTagList& originalTags, int newHeight, int samplesPerPixel, bool isBigEndian,
                            bool preserveOriginalOrientation, double cropRemainingPercent,
                            const std::string& timeSeparator)
{
    TTIFFTagList tags = PrepareTagsForSavingAt(originalTags, newHeight, preserveOriginalOrientation,
                                               cropRemainingPercent, CurrentNoteTime(), timeSeparator);
    DescribeWrittenSamples(tags, originalTags, samplesPerPixel, isBigEndian);
    return tags;
}

}  // namespace

// Its arguments are fixed, so the separator is the one the window set at start.
TTIFFTagList TCropTIFF::PrepareTagsForSaving(const TTIFFTagList& OriginalTags, int NewHeight, int SamplesPerPixel,
                                             bool IsBigEndian, bool PreserveOriginalOrientation,
                                             double CropRemainingPercent)
{
    return PrepareTagsNow(OriginalTags, NewHeight, SamplesPerPixel, IsBigEndian, PreserveOriginalOrientation,
                          CropRemainingPercent, GetRegionalSettings().TimeSeparator);
}

void SetPixelDimension(TTIFFTag& tag, std::int32_t value)
{
    const bool fitsShort = value >= 0 && value <= 0xFFFF;
    const bool singleInline = tag.Count == 1 && (tag.DataType == kTypeLong || tag.DataType == kTypeShort);
    // A SHORT would keep only the low half of a larger size, so such a size
    // (or an entry of any other shape) becomes one LONG.
    if (!singleInline || (tag.DataType == kTypeShort && !fitsShort)) {
        tag.DataType = kTypeLong;
        tag.Count = 1;
        tag.IsInline = true;
        tag.RawData.clear();
    }
    tag.Value.AsDWORD = std::uint32_t(value);
    tag.DisplayValue = std::to_string(value);
}

namespace {

TTIFFTagList SampleDescription(const TTIFFTagList& tags, std::int32_t samples, bool isBigEndian)
{
    TTIFFTagList kept;
    for (const TTIFFTag& tag : tags)
        if (IsInImageDirectory(tag) && std::ranges::count(kSampleDescriptionTags, tag.TagID) > 0)
            kept.push_back(tag);
    DescribeWrittenSamples(kept, tags, samples, isBigEndian);
    return kept;
}

// The rebuilt EXIF directory states the saved size and points to its own
// Interoperability directory, rebuilt beside it.
TNestedIFD RebuildExif(TTIFFTagList&& exifTags, const TTIFFTagList& exifInteropTags, std::int32_t frameWidth,
                       std::int32_t frameHeight)
{
    TNestedIFD exif{kTagExifIFD, std::move(exifTags), {}};
    bool pointsToInterop = false;
    for (TTIFFTag& tag : exif.Tags) {
        if (tag.TagID == kTagPixelXDimension)
            SetPixelDimension(tag, frameWidth);
        else if (tag.TagID == kTagPixelYDimension)
            SetPixelDimension(tag, frameHeight);
        else if (tag.TagID == kTagInteropIFD)
            pointsToInterop = true;
    }
    if (pointsToInterop && !exifInteropTags.empty())
        exif.Nested.push_back({kTagInteropIFD, exifInteropTags, {}});
    return exif;
}

}  // namespace

TOutputTagSet BuildOutputTagSet(const TTIFFTagList& tags, const TTIFFTagList& exifInteropTags,
                                const TOutputTagRequest& request)
{
    TOutputTagSet set;
    if (request.NoTags) {
        set.ExtraTags = SampleDescription(tags, request.Samples, request.IsBigEndian);
        return set;
    }
    set.ExtraTags = PrepareTagsNow(tags, request.FrameHeight, request.Samples, request.IsBigEndian,
                                   request.OriginalOrientation, request.RemainingPercent, request.TimeSeparator);
    TTIFFTagList mainDirectory;
    for (TIFDBlock& block : TCropTIFF::ExtractAllIFDBlocks(tags, mainDirectory)) {
        const TNestedDirectory* kind = FindNestedDirectoryByName(block.Prefix);
        if (kind == nullptr)
            continue;
        if (kind->Kind == TDirectoryKind::Exif)
            set.NestedIFDs.push_back(
                RebuildExif(std::move(block.Tags), exifInteropTags, request.FrameWidth, request.FrameHeight));
        else
            set.NestedIFDs.push_back({kind->PointerTagID, std::move(block.Tags), {}});
    }
    return set;
}
