#pragma once
// Small valid images and parse helpers shared by the reader's tests.
#include <algorithm>
#include <string>
#include <vector>

#include "TIFFReader.h"
#include "TiffBytes.h"

namespace readerfixtures {

using tiffbytes::TEntry;
using tiffbytes::TTiffBytes;

// The entries of a grey 16-bit image whose one strip is appended to `b`,
// ascending by tag; tests replace or drop entries to damage it.
inline std::vector<TEntry> GreyImageEntries(TTiffBytes& b, std::uint16_t width = 2, std::uint16_t height = 2)
{
    const std::vector<std::uint16_t> samples(std::size_t(width) * height, 0x1234);
    const std::uint32_t strip = b.AppendSamples(samples);
    return {
        b.Short(256, {width}), b.Short(257, {height}), b.Short(258, {16}),
        b.Short(259, {1}),     b.Short(262, {1}),      b.Long(273, {strip}),
        b.Short(277, {1}),     b.Short(278, {height}), b.Long(279, {std::uint32_t(samples.size() * 2)}),
    };
}

// Replaces the entry with the same tag, or inserts it in tag order.
inline std::vector<TEntry> With(std::vector<TEntry> entries, const TEntry& entry)
{
    const auto at = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.Tag >= entry.Tag; });
    if (at != entries.end() && at->Tag == entry.Tag)
        *at = entry;
    else
        entries.insert(at, entry);
    return entries;
}

inline std::vector<TEntry> Without(std::vector<TEntry> entries, std::uint16_t tag)
{
    std::erase_if(entries, [&](const TEntry& e) { return e.Tag == tag; });
    return entries;
}

inline TFileStructure Parse(const std::vector<std::uint8_t>& bytes, bool* hadRowsPerStrip = nullptr)
{
    bool had = false;
    TFileStructure s = ParseFileStructure(bytes, had);
    if (hadRowsPerStrip)
        *hadRowsPerStrip = had;
    return s;
}

// The refusal message of a parse, or "" when the parse succeeds.
inline std::string ParseRefusal(const std::vector<std::uint8_t>& bytes)
{
    try {
        Parse(bytes);
    } catch (const ETIFFError& e) {
        return e.Message();
    }
    return "";
}

inline std::vector<std::string> Names(const TTIFFTagList& tags)
{
    std::vector<std::string> names;
    for (const auto& t : tags)
        names.push_back(t.TagName);
    return names;
}

inline const TTIFFTag* FindTag(const TTIFFTagList& tags, std::uint16_t id)
{
    const auto it = std::find_if(tags.begin(), tags.end(), [&](const TTIFFTag& t) { return t.TagID == id; });
    return it == tags.end() ? nullptr : &*it;
}

// One entry read on its own, as the structure reader reads it.
inline TTIFFTag ReadSingleEntry(TTiffBytes& b, const TEntry& entry)
{
    const std::uint32_t directory = b.AppendDirectory({entry});
    const std::vector<std::uint8_t> bytes = b.Bytes();
    const TByteReader file(bytes, b.BigEndian());
    std::uint64_t budget = bytes.size();
    return ReadDirectoryEntry(ReadRawEntry(file, directory + 2), file, budget);
}

}  // namespace readerfixtures
