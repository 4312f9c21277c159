#pragma once
// Helpers of the writer's tests: the bytes of a written file read in its own
// byte order, and entries made by hand.
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CropTIFFUnit.h"
#include "TempFolder.h"

namespace writer_test {

using TScratchFolder = TTempFolder;

// A written file, read field by field in the byte order its header names.
struct TWrittenTIFF {
    struct TEntry {
        std::uint16_t Tag = 0;
        std::uint16_t Type = 0;
        std::uint32_t Count = 0;
        std::uint32_t Field = 0;        // the value field as a number in file order
        std::uint64_t FieldOffset = 0;  // where the value field lies
    };

    explicit TWrittenTIFF(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes))
    {
        BigEndian = Bytes.size() >= 2 && Bytes[0] == 'M';
    }

    std::uint16_t Word(std::uint64_t at) const
    {
        const std::uint16_t a = Bytes.at(at), b = Bytes.at(at + 1);
        return BigEndian ? std::uint16_t(a << 8 | b) : std::uint16_t(b << 8 | a);
    }
    std::uint32_t DWord(std::uint64_t at) const
    {
        const std::uint32_t a = Word(at), b = Word(at + 2);
        return BigEndian ? (a << 16 | b) : (b << 16 | a);
    }

    std::vector<TEntry> Directory(std::uint64_t offset) const
    {
        std::vector<TEntry> entries(Word(offset));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::uint64_t at = offset + 2 + 12 * i;
            entries[i] = {Word(at), Word(at + 2), DWord(at + 4), DWord(at + 8), at + 8};
        }
        return entries;
    }

    std::vector<std::uint16_t> TagsOf(std::uint64_t offset) const
    {
        std::vector<std::uint16_t> tags;
        for (const TEntry& entry : Directory(offset))
            tags.push_back(entry.Tag);
        return tags;
    }

    TEntry Find(std::uint64_t offset, std::uint16_t tag) const
    {
        for (const TEntry& entry : Directory(offset))
            if (entry.Tag == tag)
                return entry;
        throw std::runtime_error("tag " + std::to_string(tag) + " not in directory");
    }

    std::vector<std::uint8_t> Slice(std::uint64_t at, std::uint64_t size) const
    {
        return {Bytes.begin() + static_cast<std::ptrdiff_t>(at),
                Bytes.begin() + static_cast<std::ptrdiff_t>(at + size)};
    }

    std::vector<std::uint8_t> Bytes;
    bool BigEndian = false;
};

inline TTIFFTag InlineTag(std::uint16_t tagId, std::uint8_t type, std::uint32_t count, std::uint32_t value)
{
    TTIFFTag tag;
    tag.TagID = tagId;
    tag.DataType = type;
    tag.Count = count;
    tag.Value.AsDWORD = value;
    tag.IsInline = true;
    return tag;
}

inline TTIFFTag OutOfLineTag(std::uint16_t tagId, std::uint8_t type, std::uint32_t count,
                             std::vector<std::uint8_t> rawData)
{
    TTIFFTag tag;
    tag.TagID = tagId;
    tag.DataType = type;
    tag.Count = count;
    tag.Value.AsDWORD = 0x7FFFFFF0;  // an offset into some source file
    tag.IsInline = false;
    tag.RawData = std::move(rawData);
    return tag;
}

// The output's calls with a gathered write sent one part at a time through
// Write, so the faults a test puts into Write reach every byte.
class TPartByPartCalls : public TFileSystemCalls {
public:
    int WriteGathered(platform::TFileHandle file, const platform::TWritePart* parts, int count,
                      std::size_t& done) override
    {
        for (; count > 0 && parts->Size == 0; ++parts, --count) {
        }
        done = 0;
        return count == 0 ? 0 : Write(file, parts->Data, parts->Size, done);
    }
};

inline TTIFFTag TextTag(std::uint16_t tagId, const std::string& text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return OutOfLineTag(tagId, 2, static_cast<std::uint32_t>(bytes.size()), bytes);
}

}  // namespace writer_test
