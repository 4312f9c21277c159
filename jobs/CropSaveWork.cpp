#include "CropSaveWork.h"

#include <algorithm>
#include <array>

#include "CropWords.h"
#include "OutputTags.h"

namespace {
constexpr std::uint16_t kPixelXDimension = 40962;
constexpr std::uint16_t kPixelYDimension = 40963;
constexpr std::uint8_t kTypeShort = 3;
constexpr std::uint8_t kTypeLong = 4;

// What describes the samples themselves; all that "no extra tags" keeps.
constexpr std::array<std::uint16_t, 5> kSampleDescriptionTags = {258, 259, 262, 277, 339};

bool IsInImageDirectory(const TTIFFTag& tag) { return tag.TagName.rfind("→ ", 0) != 0; }

std::uint16_t PointerTagFor(const std::string& prefix)
{
    if (prefix == "EXIF")
        return 34665;
    if (prefix == "GPS")
        return 34853;
    if (prefix == "Interop")
        return 40965;
    return 0;
}
}  // namespace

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

TOutputTagSet BuildOutputTagSet(const TTIFFTagList& tags, bool noTags, std::int32_t frameWidth,
                                std::int32_t frameHeight, std::int32_t samples, bool isBigEndian,
                                bool originalOrientation, double remainingPercent)
{
    TOutputTagSet set;
    if (noTags) {
        for (const TTIFFTag& tag : tags)
            if (IsInImageDirectory(tag) && std::ranges::count(kSampleDescriptionTags, tag.TagID) > 0)
                set.ExtraTags.push_back(tag);
        DescribeWrittenSamples(set.ExtraTags, samples, isBigEndian);
        return set;
    }
    set.ExtraTags = TCropTIFF::PrepareTagsForSaving(tags, frameHeight, samples, isBigEndian, originalOrientation,
                                                    remainingPercent);
    TTIFFTagList mainDirectory;
    for (TIFDBlock& block : TCropTIFF::ExtractAllIFDBlocks(tags, mainDirectory)) {
        const std::uint16_t pointer = PointerTagFor(block.Prefix);
        if (pointer == 0)
            continue;
        if (block.Prefix == "EXIF")
            for (TTIFFTag& tag : block.Tags) {
                if (tag.TagID == kPixelXDimension)
                    SetPixelDimension(tag, frameWidth);
                else if (tag.TagID == kPixelYDimension)
                    SetPixelDimension(tag, frameHeight);
            }
        set.NestedIFDs.push_back({pointer, std::move(block.Tags)});
    }
    return set;
}

std::string CropAndSave(const TCropSaveRequest& request)
{
    std::span<const std::uint16_t> source;
    if (request.Words)
        source = request.Words->span();
    const TCropRect& rect = request.Rect;
    const TSampleArray cut = CropWords(source, request.ImageWidth, request.ImageHeight, request.Samples,
                                       rect.X, rect.Y, rect.Width, rect.Height);
    const TOutputTagSet tagSet =
        BuildOutputTagSet(request.Tags, request.NoTags, rect.Width, rect.Height, request.Samples, request.IsBigEndian,
                          request.OriginalOrientation, request.RemainingPercent);
    TCropTIFF writer;
    writer.SaveWordsAsTIFF(request.CroppedFile, rect.Width, rect.Height, request.Samples, cut.span(),
                           request.IsBigEndian, tagSet.ExtraTags, tagSet.NestedIFDs);
    return request.CroppedFile;
}
