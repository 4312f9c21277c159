// How one directory entry becomes a record: numbers, inline value, raw bytes.
#include <gtest/gtest.h>

#include "ReaderFixtures.h"
#include "TIFFTagUtils.h"

namespace {

using namespace readerfixtures;
using namespace tiffbytes;

// Checks the step from one 12-byte directory entry to a tag record. The first test hands four
// field bytes straight to NormalizeInlineValue; the other two go through ReadSingleEntry, which
// writes a one-entry directory into a builder and reads it back. Each read gets a fresh builder,
// so offsets can be predicted and no case sees another's bytes.
TEST(ReaderEntry, InlineValuesAreNormalisedIntoMachineOrder)
{
    // Field holds the four value bytes as they lie in the file. Expected is the whole 32-bit word,
    // so bytes behind a short value are checked too. The numbers suit a little-endian machine:
    // BYTE data 01 02 03 04 loads as 0x04030201 whichever order the file has.
    struct TCase {
        bool BigEndian;
        std::uint8_t Type;
        std::uint32_t Count;
        TValueField Field;
        std::uint32_t Expected;
    };
    // clang-format off
    const TCase cases[] = {
        {true, kShort, 1, {0x01, 0x02, 0x00, 0x00}, 0x0102},
        {false, kShort, 1, {0x01, 0x02, 0x00, 0x00}, 0x0201},
        {false, kShort, 1, {0x01, 0x02, 0xAA, 0xBB}, 0xBBAA0201},  // keeps the bytes behind the value
        {true, kShort, 1, {0x01, 0x02, 0xAA, 0xBB}, 0x0102},        // the second word becomes 0
        {true, kSShort, 1, {0xFF, 0xFE, 0xAA, 0xBB}, 0xFFFE},
        {true, kShort, 2, {0x01, 0x2C, 0x00, 0x02}, 0x0002012C},    // 300 and 2
        {true, kShort, 0, {0x01, 0x02, 0x03, 0x04}, 0x04030201},    // other counts keep the bytes
        {true, kLong, 1, {0x00, 0x00, 0x01, 0x00}, 256},
        {true, kSLong, 1, {0xFF, 0xFF, 0xFF, 0xFE}, 0xFFFFFFFE},
        {true, kFloat, 1, {0x3F, 0xC0, 0x00, 0x00}, 0x3FC00000},
        {true, kIFD, 1, {0x00, 0x00, 0x10, 0x00}, 0x1000},
        {true, kByte, 3, {0x01, 0x02, 0x03, 0x04}, 0x04030201},
        {true, kAscii, 3, {'A', 'B', 0, 0}, 0x4241},
        {true, kUndefined, 4, {0x01, 0x02, 0x03, 0x04}, 0x04030201},
        {true, kSByte, 1, {0xFF, 0, 0, 0}, 0xFF},
        {false, kLong, 1, {0x00, 0x00, 0x01, 0x00}, 0x00010000},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The cast makes the 8-bit type print as a number; streamed as it is, it would come out as
        // a character.
        SCOPED_TRACE(testing::Message() << (c.BigEndian ? "MM " : "II ") << int(c.Type) << " x " << c.Count);
        EXPECT_EQ(NormalizeInlineValue(c.Field, c.Type, c.Count, c.BigEndian).AsDWORD, c.Expected);
    }
}

TEST(ReaderEntry, FillsTheNumbersNameAndRawField)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        TTiffBytes b(bigEndian);
        const TTIFFTag inlineTag = ReadSingleEntry(b, b.Short(259, {1}, 0x0103));  // high type byte dropped
        EXPECT_EQ(inlineTag.TagID, 259);
        EXPECT_EQ(inlineTag.TagName, GetTagDisplayName(259));
        EXPECT_EQ(inlineTag.DataType, kShort);
        EXPECT_EQ(inlineTag.Count, 1u);
        EXPECT_TRUE(inlineTag.IsInline);
        EXPECT_EQ(inlineTag.Value.AsWords(0), 1);

        // A new builder, since the offset checked below counts from an empty file.
        TTiffBytes o(bigEndian);
        const TTIFFTag outOfLine = ReadSingleEntry(o, o.Long(273, {10, 20, 30}));
        EXPECT_FALSE(outOfLine.IsInline);
        const std::uint32_t offset = outOfLine.Value.AsDWORD;
        // Header 8, entry count 2, one entry 12, next-directory link 4: the values start at byte
        // 26.
        EXPECT_EQ(offset, 8u + 2 + 12 + 4);  // behind the directory
        // RawOffset keeps the field as loaded, without swapping. In an MM file 26 is stored as 00
        // 00 00 1A, which a little-endian machine loads as 0x1A000000.
        EXPECT_EQ(outOfLine.RawOffset, bigEndian ? __builtin_bswap32(offset) : offset);
        // The bytes stay in the file's order.
        std::vector<std::uint8_t> stored;
        for (const std::uint32_t v : {10u, 20u, 30u})
            o.PutCardinal(stored, v);
        EXPECT_EQ(outOfLine.RawData, stored);
    }
}

TEST(ReaderEntry, RawDataOnlyForTypesThatCarryIt)
{
    // RawSize is the number of bytes expected in RawData, 0 where the type carries none; two
    // SRATIONAL values of 8 bytes give 16.
    struct TCase {
        const char* Name;
        TEntry Entry;
        std::size_t RawSize;
    };
    // Only encodes the entries. Their data is already in big-endian order, so the file each one is
    // read from must be big-endian as well.
    TTiffBytes b(true);
    const TCase cases[] = {
        {"inline BYTE x3", b.Byte(700, {1, 2, 3}), 3},
        {"inline SHORT x1", b.Short(40000, {5}), 2},
        {"inline ASCII x4", b.Ascii(270, "abc"), 4},
        {"count 0", b.Long(40000, {}), 0},
        {"RATIONAL", b.Rational(282, {{300, 1}}), 8},
        {"SRATIONAL", b.Rational(40000, {{1, 2}, {3, 4}}, kSRational), 16},
        {"UNDEFINED", b.Byte(34675, {1, 2, 3, 4, 5, 6}, kUndefined), 6},
        {"SBYTE inline", b.Byte(40000, {1}, kSByte), 0},
        {"SBYTE", b.Byte(40000, {1, 2, 3, 4, 5}, kSByte), 0},
        {"SSHORT", b.Short(40000, {1, 2, 3}, kSShort), 0},
        {"SLONG inline", b.Long(40000, {1}, kSLong), 0},
        {"FLOAT", b.Float(40000, {1, 2}), 0},
        {"DOUBLE", b.Double(40000, {1}), 0},
        {"IFD", b.Long(40000, {1}, kIFD), 0},
        {"beyond the file", TTiffBytes::Raw(40000, kLong, 4, 1000000), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTiffBytes file(true);
        const TTIFFTag tag = ReadSingleEntry(file, c.Entry);
        EXPECT_EQ(tag.RawData.size(), c.RawSize);
        // Up to four bytes sit in the entry itself, and RawData must repeat them in file order.
        if (c.RawSize > 0 && c.RawSize <= 4) {
            EXPECT_TRUE(std::equal(tag.RawData.begin(), tag.RawData.end(), c.Entry.Data.begin()));
        }
    }
    TTiffBytes file(false);
    EXPECT_EQ(ReadSingleEntry(file, TTiffBytes::Raw(40000, kLong, 4, 1000000)).Value.AsDWORD, 1000000u)
        << "the offset stays in Value";
}

}  // namespace
