#include "TIFFLayout.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "Refuse.h"
#include "TIFFNumbers.h"
#include "TIFFReader.h"

namespace {

constexpr std::uint64_t kOffsetLimit = std::uint64_t(1) << 32;
constexpr std::uint64_t kHeaderBytes = 8;
constexpr std::uint64_t kEntryBytes = 12;

// The sizes of a directory's parts in a classic file and in a BigTIFF one.
struct TDirectoryForm {
    bool Big;
    std::uint64_t CountBytes, EntryBytes, LinkBytes, InlineBytes, Limit;

    std::uint64_t ValuesStart(std::uint64_t start, std::size_t entries) const
    {
        return start + CountBytes + EntryBytes * entries + LinkBytes;
    }
};
constexpr TDirectoryForm kClassicForm{false, 2, kEntryBytes, 4, 4, kOffsetLimit};
constexpr TDirectoryForm kBigForm{true, 8, 20, 8, 8, std::uint64_t(1) << 62};
constexpr std::size_t kMaxDirectoryEntries = 0xFFFF;  // the count is a SHORT

// The entries the writer makes itself replace any given ones.
constexpr std::array<std::uint16_t, 4> kMadeByWriter = {kTagImageWidth, kTagImageLength, kTagStripOffsets,
                                                        kTagStripByteCounts};
// Besides those, what a packed file's writer states about its strips.
constexpr std::array<std::uint16_t, 9> kMadeByPackedWriter = {
    kTagBitsPerSample, kTagCompression, kTagRowsPerStrip, kTagPredictor,     kTagPlanarConfiguration,
    kTagTileWidth,     kTagTileLength,  kTagTileOffsets,  kTagTileByteCounts};

template <std::size_t N>
bool Contains(const std::array<std::uint16_t, N>& tags, std::uint16_t tagId)
{
    return std::find(tags.begin(), tags.end(), tagId) != tags.end();
}

std::uint64_t ValueBytesOf(const TTIFFTag& tag) { return std::uint64_t(tag.Count) * GetDataTypeSize(tag.DataType); }

// The field type decides where a value goes, as it does for every reader
// of the file, so a stale IsInline flag cannot produce a misread field.
bool FitsInline(const TTIFFTag& tag) { return ValueBytesOf(tag) <= 4; }

TPlannedEntry PlanEntry(const TTIFFTag& tag, const TDirectoryForm& form = kClassicForm)
{
    TPlannedEntry entry;
    entry.TagID = tag.TagID;
    entry.DataType = tag.DataType;
    entry.Count = tag.Count;
    entry.Value = tag.Value;
    entry.ValueBytes = ValueBytesOf(tag);
    entry.IsInline = entry.ValueBytes <= form.InlineBytes;
    // A BigTIFF field holds five to eight bytes as they are.
    if (!FitsInline(tag))
        entry.RawData = std::span(tag.RawData).first(std::min<std::uint64_t>(tag.RawData.size(), entry.ValueBytes));
    return entry;
}

// A LONG whose value becomes the sub-directory's offset once that is known.
TPlannedEntry PlanPointerEntry(std::uint16_t tagId, int nestedIndex, const TDirectoryForm& form = kClassicForm)
{
    TPlannedEntry entry;
    entry.TagID = tagId;
    entry.DataType = form.Big ? kTypeIFD8 : kTypeLong;
    entry.Count = 1;
    entry.ValueBytes = form.Big ? 8 : 4;
    entry.NestedIndex = nestedIndex;
    return entry;
}

// One sub-directory per pointer tag: a directory cannot hold two entries
// of one tag, so a repeated one is left out.
std::vector<const TNestedIFD*> DistinctNestedIFDs(const std::vector<TNestedIFD>& nestedIFDs)
{
    std::vector<const TNestedIFD*> distinct;
    for (const TNestedIFD& nested : nestedIFDs)
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const TNestedIFD* kept) { return kept->PointerTagID == nested.PointerTagID; }))
            distinct.push_back(&nested);
    return distinct;
}

void CheckEntryCount(std::size_t count)
{
    if (count > kMaxDirectoryEntries) {
        char message[96];
        std::snprintf(message, sizeof message, "Слишком много записей IFD (%zu)", count);
        Refuse(message);
    }
}

[[noreturn]] void RefuseTooLarge() { Refuse("Изображение слишком велико для формата TIFF."); }

std::uint64_t AlignToEven(std::uint64_t offset) { return offset + (offset & 1); }

// Places the out-of-line values of a directory one after another from
// `offset` on, each at an even offset; returns where the last one ends.
std::uint64_t PlaceValues(std::vector<TPlannedEntry>& entries, std::uint64_t offset,
                          const TDirectoryForm& form = kClassicForm)
{
    for (TPlannedEntry& entry : entries) {
        if (entry.IsInline)
            continue;
        offset = AlignToEven(offset);
        if (offset + entry.ValueBytes >= form.Limit)
            RefuseTooLarge();
        entry.ValueOffset = offset;
        offset += entry.ValueBytes;
    }
    return offset;
}

// The image directory: the writer's own entries, the given ones it may
// write and one pointer per sub-directory, ascending by tag.
std::vector<TPlannedEntry> CollectMainEntries(std::uint16_t width, std::uint16_t height, std::uint64_t pixelBytes,
                                              const TTIFFTagList& extraTags,
                                              const std::vector<const TNestedIFD*>& nestedIFDs)
{
    std::vector<TPlannedEntry> entries;
    entries.push_back(PlanEntry(TCropTIFF::CreateImageWidthTag(width)));
    entries.push_back(PlanEntry(TCropTIFF::CreateImageLengthTag(height)));
    entries.push_back(PlanEntry(TCropTIFF::CreateStripOffsetsTag(0)));
    entries.push_back(PlanEntry(TCropTIFF::CreateStripByteCountsTag(static_cast<std::uint32_t>(pixelBytes))));
    // A given directory pointer holds an offset into the source file; the
    // writer only writes pointers to the sub-directories it writes itself.
    for (const TTIFFTag& tag : extraTags)
        if (IsWritable(tag) && !Contains(kMadeByWriter, tag.TagID) && !IsDirectoryPointerTag(tag.TagID))
            entries.push_back(PlanEntry(tag));
    for (std::size_t i = 0; i < nestedIFDs.size(); ++i)
        entries.push_back(PlanPointerEntry(nestedIFDs[i]->PointerTagID, static_cast<int>(i)));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TPlannedEntry& a, const TPlannedEntry& b) { return a.TagID < b.TagID; });
    CheckEntryCount(entries.size());
    return entries;
}

// A sub-directory's entries in the given order. A pointer to a directory
// written beside it takes the place of the source's pointer entry, or,
// without one, the place its tag has in ascending order.
std::vector<TPlannedEntry> CollectNestedEntries(const TTIFFTagList& tags,
                                                const std::vector<const TNestedIFD*>& children,
                                                const TDirectoryForm& form)
{
    std::vector<TPlannedEntry> entries;
    std::vector<bool> pointed(children.size(), false);
    for (const TTIFFTag& tag : tags) {
        if (!IsDirectoryPointerTag(tag.TagID)) {
            if (IsWritable(tag))
                entries.push_back(PlanEntry(tag, form));
            continue;
        }
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i]->PointerTagID == tag.TagID && !pointed[i]) {
                entries.push_back(PlanPointerEntry(tag.TagID, static_cast<int>(i), form));
                pointed[i] = true;
            }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (pointed[i])
            continue;
        const std::uint16_t tagId = children[i]->PointerTagID;
        const auto at = std::find_if(entries.begin(), entries.end(),
                                     [tagId](const TPlannedEntry& entry) { return entry.TagID > tagId; });
        entries.insert(at, PlanPointerEntry(tagId, static_cast<int>(i), form));
    }
    CheckEntryCount(entries.size());
    return entries;
}

// Pointer entries name their sub-directory by its place among the ones
// given to their own directory; this turns that into its place in the layout.
void NumberPointers(std::vector<TPlannedEntry>& entries, const std::vector<std::size_t>& layoutIndices)
{
    for (TPlannedEntry& entry : entries)
        if (entry.NestedIndex >= 0)
            entry.NestedIndex = static_cast<int>(layoutIndices[static_cast<std::size_t>(entry.NestedIndex)]);
}

// Lays out a sub-directory from `end` on and, right behind its values, the
// directories it points to; returns its place in the layout.
// Puts the directory at the next even offset from `end`, its values behind
// it, and moves `end` past them.
void PlaceDirectory(TPlannedDirectory& directory, std::uint64_t& end, const TDirectoryForm& form)
{
    const std::uint64_t start = AlignToEven(end);
    const std::uint64_t valuesStart = form.ValuesStart(start, directory.Entries.size());
    if (valuesStart >= form.Limit)
        RefuseTooLarge();
    directory.Offset = start;
    end = PlaceValues(directory.Entries, valuesStart, form);
}

std::size_t PlanNestedDirectory(const TNestedIFD& nested, std::vector<TPlannedDirectory>& planned, std::uint64_t& end,
                                const TDirectoryForm& form = kClassicForm)
{
    const std::vector<const TNestedIFD*> children = DistinctNestedIFDs(nested.Nested);
    TPlannedDirectory directory;
    directory.Entries = CollectNestedEntries(nested.Tags, children, form);
    PlaceDirectory(directory, end, form);
    const std::size_t index = planned.size();
    planned.push_back(std::move(directory));

    std::vector<std::size_t> childIndices;
    for (const TNestedIFD* child : children)
        childIndices.push_back(PlanNestedDirectory(*child, planned, end, form));
    NumberPointers(planned[index].Entries, childIndices);
    return index;
}

void FillPointers(std::vector<TPlannedEntry>& entries, const std::vector<TPlannedDirectory>& nested)
{
    for (TPlannedEntry& entry : entries)
        if (entry.NestedIndex >= 0) {
            entry.WideValue = nested[static_cast<std::size_t>(entry.NestedIndex)].Offset;
            entry.Value.AsDWORD = static_cast<std::uint32_t>(entry.WideValue);
        }
}

// A page's entries: those the writer made, then the given ones it may
// write, then one pointer per sub-directory, ascending by tag.
std::vector<TPlannedEntry> CollectPageEntries(const TPackedPage& page, const std::vector<const TNestedIFD*>& nested,
                                              const TDirectoryForm& form)
{
    std::vector<TPlannedEntry> entries;
    const auto made = [&](std::uint16_t tagId) {
        return std::any_of(page.Made.begin(), page.Made.end(), [tagId](const TTIFFTag& t) { return t.TagID == tagId; });
    };
    for (const TTIFFTag& tag : page.Made)
        entries.push_back(PlanEntry(tag, form));
    for (const TTIFFTag& tag : page.Given)
        if (IsWritable(tag) && !made(tag.TagID) && !Contains(kMadeByWriter, tag.TagID) &&
            !Contains(kMadeByPackedWriter, tag.TagID) && !IsDirectoryPointerTag(tag.TagID))
            entries.push_back(PlanEntry(tag, form));
    for (std::size_t i = 0; i < nested.size(); ++i)
        entries.push_back(PlanPointerEntry(nested[i]->PointerTagID, static_cast<int>(i), form));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TPlannedEntry& a, const TPlannedEntry& b) { return a.TagID < b.TagID; });
    CheckEntryCount(entries.size());
    return entries;
}

}  // namespace

// An out-of-line entry whose values the source did not hold in full (they
// lay past its end) is left out: writing it would state zeros, or
// gigabytes of them, that the source never said.
bool IsWritable(const TTIFFTag& tag)
{
    return FitsInline(tag) || (CarriesRawData(tag.DataType) && tag.RawData.size() >= ValueBytesOf(tag));
}

TTIFFLayout PlanTIFFLayout(std::uint16_t width, std::uint16_t height, std::uint64_t pixelBytes,
                           const TTIFFTagList& extraTags, const std::vector<TNestedIFD>& nestedIFDs)
{
    const std::vector<const TNestedIFD*> distinctNested = DistinctNestedIFDs(nestedIFDs);
    TTIFFLayout layout;
    layout.Main.Offset = kHeaderBytes;
    layout.Main.Entries = CollectMainEntries(width, height, pixelBytes, extraTags, distinctNested);

    const std::uint64_t pixelOffset = kHeaderBytes + 2 + kEntryBytes * layout.Main.Entries.size() + 4;
    if (pixelOffset + pixelBytes >= kOffsetLimit)
        RefuseTooLarge();
    layout.PixelOffset = static_cast<std::uint32_t>(pixelOffset);
    layout.PixelBytes = pixelBytes;
    for (TPlannedEntry& entry : layout.Main.Entries)
        if (entry.TagID == kTagStripOffsets) {
            entry.Value.AsDWORD = layout.PixelOffset;
            break;
        }

    std::uint64_t end = PlaceValues(layout.Main.Entries, pixelOffset + pixelBytes);
    std::vector<std::size_t> nestedIndices;
    for (const TNestedIFD* nested : distinctNested)
        nestedIndices.push_back(PlanNestedDirectory(*nested, layout.Nested, end));
    NumberPointers(layout.Main.Entries, nestedIndices);

    FillPointers(layout.Main.Entries, layout.Nested);
    for (TPlannedDirectory& directory : layout.Nested)
        FillPointers(directory.Entries, layout.Nested);
    layout.FileSize = end;
    return layout;
}

TPackedLayout PlanPackedLayout(std::uint64_t dataEnd, std::span<const TPackedPage> pages,
                               const std::vector<TNestedIFD>& nestedIFDs, bool bigTIFF)
{
    const TDirectoryForm& form = bigTIFF ? kBigForm : kClassicForm;
    const std::vector<const TNestedIFD*> distinctNested = DistinctNestedIFDs(nestedIFDs);
    TPackedLayout layout;
    std::uint64_t end = dataEnd;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const bool isImage = p == 0;
        TPlannedDirectory directory;
        directory.Entries =
            CollectPageEntries(pages[p], isImage ? distinctNested : std::vector<const TNestedIFD*>{}, form);
        PlaceDirectory(directory, end, form);
        layout.Pages.push_back(std::move(directory));
        if (isImage) {
            std::vector<std::size_t> nestedIndices;
            for (const TNestedIFD* nested : distinctNested)
                nestedIndices.push_back(PlanNestedDirectory(*nested, layout.Nested, end, form));
            NumberPointers(layout.Pages[0].Entries, nestedIndices);
        }
    }
    for (std::size_t p = 0; p + 1 < layout.Pages.size(); ++p)
        layout.Pages[p].Link = layout.Pages[p + 1].Offset;
    for (TPlannedDirectory& directory : layout.Pages)
        FillPointers(directory.Entries, layout.Nested);
    for (TPlannedDirectory& directory : layout.Nested)
        FillPointers(directory.Entries, layout.Nested);
    layout.FileSize = end;
    return layout;
}
