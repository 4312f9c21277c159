// The byte layout of written files, checked on the bytes themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "CropTIFFUnit.h"
#include "WriterTestSupport.h"

using namespace writer_test;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Each call writes to the same name, so a further save in the same folder replaces the file
// before. Tests work on the bytes read back here and not on the file.
TWrittenTIFF Save(const TScratchFolder& folder, int width, int height, int samplesPerPixel,
                  const std::vector<std::uint16_t>& pixels, bool bigEndian, const TTIFFTagList& extraTags = {},
                  const std::vector<TNestedIFD>& nested = {})
{
    const std::string path = folder.File("out.tif");
    TCropTIFF().SaveWordsAsTIFF(path, width, height, samplesPerPixel, pixels, bigEndian, extraTags, nested);
    return TWrittenTIFF(ReadFileBytes(path));
}

// Builds an inline pair of 16-bit values. Word 0 is the first in the file: 300 and 2 come out as
// 01 2C 00 02 in big-endian order.
TTIFFTagValue Words(std::uint16_t first, std::uint16_t second)
{
    TTIFFTagValue value;
    value.SetWord(0, first);
    value.SetWord(1, second);
    return value;
}

}  // namespace

TEST(WriterLayout, OneSampleLittleEndianIs64Bytes)
{
    TScratchFolder folder;
    const TWrittenTIFF file = Save(folder, 1, 1, 1, {0xA1B2}, false);

    // 8 bytes of header, 2 of entry count, 4 * 12 of entries, 4 of link and 2 of pixel data make
    // 64.
    ASSERT_EQ(file.Bytes.size(), 64u);
    // Byte order mark, the number 42, the offset 8 of the first directory, and its entry count of
    // 4.
    EXPECT_EQ(file.Slice(0, 10), (TBytes{'I', 'I', 42, 0, 8, 0, 0, 0, 4, 0}));
    EXPECT_EQ(file.TagsOf(8), (std::vector<std::uint16_t>{256, 257, 273, 279}));
    EXPECT_EQ(file.Find(8, 256).Field, 1u);
    EXPECT_EQ(file.Find(8, 257).Field, 1u);
    EXPECT_EQ(file.Find(8, 273).Field, 62u);
    EXPECT_EQ(file.Find(8, 279).Field, 2u);
    // The link follows the entries, at 8 + 2 + 4 * 12 = 58.
    EXPECT_EQ(file.DWord(58), 0u);  // no further directory
    EXPECT_EQ(file.Slice(62, 2), (TBytes{0xB2, 0xA1}));
}

TEST(WriterLayout, OneSampleBigEndianHeaderAndWidthEntry)
{
    TScratchFolder folder;
    const TWrittenTIFF file = Save(folder, 1, 1, 1, {0xA1B2}, true);

    ASSERT_EQ(file.Bytes.size(), 64u);
    EXPECT_EQ(file.Slice(0, 10), (TBytes{0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x04}));
    // Tag 256 is 01 00, type 3 is SHORT, and the count is 1. A single SHORT sits at the left of
    // its four-byte field, so two zero bytes follow the width.
    EXPECT_EQ(file.Slice(10, 12), (TBytes{0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00}));
    EXPECT_EQ(file.Find(8, 273).Field, 62u);
    EXPECT_EQ(file.Slice(62, 2), (TBytes{0xA1, 0xB2}));
}

TEST(WriterLayout, EntriesAscendAndSubDirectoryKeepsItsOrder)
{
    TScratchFolder folder;
    // Given as 11, 34675, 258, so the writer has to sort them and merge its own entries among
    // them.
    const TTIFFTagList extra = {TextTag(11, "note"), OutOfLineTag(34675, 7, 6, {1, 2, 3, 4, 5, 6}),
                                InlineTag(258, 3, 1, 16)};
    // Given in descending order, and expected back that way: sorting applies to the main directory
    // and not to this one.
    const TNestedIFD exif{34665, {InlineTag(41729, 7, 1, 1), InlineTag(36864, 7, 4, 0x30333230)}};
    const TWrittenTIFF file = Save(folder, 2, 1, 1, {1, 2}, false, extra, {exif});

    EXPECT_EQ(file.TagsOf(8), (std::vector<std::uint16_t>{11, 256, 257, 258, 273, 279, 34665, 34675}));
    const std::uint32_t exifOffset = file.Find(8, 34665).Field;
    // The entry for a sub-directory is made by the writer, as a LONG holding the offset of that
    // directory.
    EXPECT_EQ(file.Find(8, 34665).Type, 4);
    // TIFF wants directories on even offsets. The text "note" takes five bytes with its end mark,
    // so padding is needed on the way here.
    EXPECT_EQ(exifOffset % 2, 0u);
    EXPECT_EQ(file.TagsOf(exifOffset), (std::vector<std::uint16_t>{41729, 36864}));
    EXPECT_EQ(file.Slice(file.Find(8, 34675).Field, 6), (TBytes{1, 2, 3, 4, 5, 6}));
}

// The value field of inline entries: the inverse of the reader's normalisation.
TEST(WriterLayout, InlineValueFields)
{
    struct TCase {
        const char* Name;
        bool BigEndian;
        std::uint8_t Type;
        std::uint32_t Count;
        // The value as held in memory. For SHORT types each word is a number of its own, for LONG
        // types the whole is one number, and for byte types the lowest byte comes first in the
        // file.
        TTIFFTagValue Value;
        TBytes Field;
    };
    // In big-endian files the type decides what is swapped. LONG 0x01020304 becomes 01 02 03 04,
    // while BYTE 0x04030201 also becomes 01 02 03 04, because single bytes keep their order.
    // Unknown types are treated like bytes.
    const std::vector<TCase> cases = {
        {"BE SHORT pair", true, 3, 2, Words(300, 2), {0x01, 0x2C, 0x00, 0x02}},
        {"BE SHORT", true, 3, 1, Words(0x0102, 0), {0x01, 0x02, 0x00, 0x00}},
        {"BE SSHORT -1", true, 8, 1, Words(0xFFFF, 0), {0xFF, 0xFF, 0x00, 0x00}},
        {"BE LONG", true, 4, 1, {0x01020304}, {0x01, 0x02, 0x03, 0x04}},
        {"BE SLONG", true, 9, 1, {0x01020304}, {0x01, 0x02, 0x03, 0x04}},
        {"BE FLOAT", true, 11, 1, {0x3F800000}, {0x3F, 0x80, 0x00, 0x00}},
        {"BE ASCII as stored", true, 2, 3, {0x00004241}, {0x41, 0x42, 0x00, 0x00}},
        {"BE BYTE as stored", true, 1, 4, {0x04030201}, {0x01, 0x02, 0x03, 0x04}},
        {"BE UNDEFINED as stored", true, 7, 4, {0x31303230}, {0x30, 0x32, 0x30, 0x31}},
        {"BE unknown type as stored", true, 14, 1, {0x04030201}, {0x01, 0x02, 0x03, 0x04}},
        {"LE SHORT keeps the bytes behind it", false, 3, 1, {0xBEEF0102}, {0x02, 0x01, 0xEF, 0xBE}},
        {"LE LONG", false, 4, 1, {0x01020304}, {0x04, 0x03, 0x02, 0x01}},
    };
    TScratchFolder folder;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTIFFTag tag = InlineTag(50000, c.Type, c.Count, 0);
        // Replaces the plain number given to InlineTag, so that a case can also be built from two
        // words.
        tag.Value = c.Value;
        const TWrittenTIFF file = Save(folder, 1, 1, 1, {0}, c.BigEndian, {tag});
        // Compares the four bytes as they lie in the file, so a matching mistake in reading cannot
        // hide one in writing.
        EXPECT_EQ(file.Slice(file.Find(8, 50000).FieldOffset, 4), c.Field);
    }
}

TEST(WriterLayout, OutOfLineTypesWithoutRawDataAreLeftOut)
{
    TScratchFolder folder;
    // The out-of-line SLONG and DOUBLE are dropped although their bytes are given, while RATIONAL
    // is kept. An SLONG that fits in the entry is not affected.
    const TTIFFTagList extra = {OutOfLineTag(50001, 9, 2, TBytes(8, 1)),   // SLONG
                                OutOfLineTag(50002, 12, 1, TBytes(8, 1)),  // DOUBLE
                                InlineTag(50003, 9, 1, 7),                 // inline SLONG stays
                                OutOfLineTag(282, 5, 1, {0, 0, 1, 44, 0, 0, 0, 1})};
    // The same rule holds inside a sub-directory: SRATIONAL stays and the out-of-line SLONG goes.
    const TNestedIFD exif{34665,
                          {OutOfLineTag(37377, 10, 1, TBytes(8, 2)), OutOfLineTag(50004, 9, 3, TBytes(12, 3)),
                           InlineTag(41729, 7, 1, 1)}};
    const TWrittenTIFF file = Save(folder, 1, 1, 1, {0}, false, extra, {exif});

    EXPECT_EQ(file.TagsOf(8), (std::vector<std::uint16_t>{256, 257, 273, 279, 282, 34665, 50003}));
    EXPECT_EQ(file.TagsOf(file.Find(8, 34665).Field), (std::vector<std::uint16_t>{37377, 41729}));
}

TEST(WriterLayout, ValuesStartAtEvenOffsets)
{
    TScratchFolder folder;
    const TTIFFTagList extra = {TextTag(270, "ABCD"), OutOfLineTag(282, 5, 1, {1, 2, 3, 4, 5, 6, 7, 8}),
                                TextTag(305, "Soft")};
    const TNestedIFD gps{34853, {InlineTag(0, 1, 4, 0x00000302), TextTag(18, "WGS-84")}};
    const TWrittenTIFF file = Save(folder, 1, 1, 1, {0}, false, extra, {gps});

    // Eight entries: the writer's four, three extra and one for the sub-directory. The pixels
    // start at 14 + 96 = 110 and take 2 bytes, so the first value is at 112.
    const std::uint32_t description = file.Find(8, 270).Field;
    EXPECT_EQ(description, 14u + 12u * 8u + 2u);  // right behind the pixel data
    // Four letters and the end mark make five bytes; the sixth is padding, which puts the next
    // value at 118.
    EXPECT_EQ(file.Slice(description, 6), (TBytes{'A', 'B', 'C', 'D', 0, 0}));
    EXPECT_EQ(file.Find(8, 282).Field, description + 6);
    const std::uint32_t software = file.Find(8, 305).Field;
    EXPECT_EQ(software, description + 6 + 8);

    const std::uint32_t gpsOffset = file.Find(8, 34853).Field;
    EXPECT_EQ(gpsOffset, software + 5 + 1);  // one byte skipped after the odd end
    // The gap is filled with zero, so no stray byte reaches the file.
    EXPECT_EQ(file.Bytes[software + 5], 0);
    EXPECT_EQ(file.DWord(gpsOffset + 2 + 2 * 12), 0u);
    const std::uint32_t datum = file.Find(gpsOffset, 18).Field;
    // The values of a sub-directory follow its own link: 2 bytes of count, two entries and 4 bytes
    // of link put this one 30 bytes behind the start.
    EXPECT_EQ(datum, gpsOffset + 2 + 2 * 12 + 4);
    EXPECT_EQ(file.Slice(datum, 7), (TBytes{'W', 'G', 'S', '-', '8', '4', 0}));
    // The last value ends at an odd offset and gets no padding, since nothing follows it.
    EXPECT_EQ(file.Bytes.size(), datum + 7u);
}

TEST(WriterLayout, EmptySubDirectoryIsCountAndLink)
{
    TScratchFolder folder;
    const TWrittenTIFF file = Save(folder, 1, 1, 1, {0}, true, {}, {{34853, {}}});

    const std::uint32_t gpsOffset = file.Find(8, 34853).Field;
    EXPECT_EQ(gpsOffset, 14u + 12u * 5u + 2u);
    // Two zero bytes of count and four of link. The entry in the main directory still points here,
    // so an empty list does not remove the sub-directory.
    EXPECT_EQ(file.Slice(gpsOffset, 6), TBytes(6, 0));
    EXPECT_EQ(file.Bytes.size(), gpsOffset + 6u);
}

// Values the source did not hold in full are unknown: the entry is left
// out rather than written as zeros. Extra bytes are cut.
TEST(WriterLayout, ShortRawDataIsLeftOutLongRawDataCut)
{
    TScratchFolder folder;
    // The declared size, type size times count, is compared with the bytes given. The last tag
    // declares 1 << 30 bytes and has none, so the writer must drop it without producing that much
    // data.
    const TTIFFTagList extra = {OutOfLineTag(50001, 4, 3, {9, 9, 9, 9}),  // 12 bytes declared, 4 given
                                OutOfLineTag(50002, 1, 6, {1, 2, 3, 4, 5, 6, 7, 8}),
                                OutOfLineTag(50003, 7, 1u << 30, {})};  // a gigabyte past the source's end
    const TWrittenTIFF file = Save(folder, 1, 1, 1, {0}, false, extra);

    EXPECT_EQ(file.TagsOf(8), (std::vector<std::uint16_t>{256, 257, 273, 279, 50002}));
    // The dropped tags take no entry either, so the directory has five and this value starts at 14
    // + 60 + 2 = 76.
    const std::uint32_t second = file.Find(8, 50002).Field;
    EXPECT_EQ(file.Slice(second, 6), (TBytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(file.Bytes.size(), second + 6u);
}

// Offsets of the source file must not reach the new one.
TEST(WriterLayout, GivenDirectoryPointersAndStripEntriesAreNotCopied)
{
    TScratchFolder folder;
    // Each of these collides with something the writer works out itself or points into the source
    // file. The width of 77 must lose to the real width of 3.
    const TTIFFTagList extra = {InlineTag(34665, 4, 1, 5000), InlineTag(330, 4, 1, 6000), InlineTag(273, 4, 1, 999),
                                InlineTag(256, 3, 1, 77)};
    const TNestedIFD exif{34665, {InlineTag(36864, 7, 4, 0x30333230), InlineTag(40965, 4, 1, 7000)}};
    // A second directory under the same tag. The first one given wins, and this one leaves no
    // entry behind.
    const TNestedIFD repeated{34665, {InlineTag(41729, 7, 1, 1)}};
    const TWrittenTIFF file = Save(folder, 3, 1, 1, {0, 0, 0}, false, extra, {exif, repeated});

    EXPECT_EQ(file.TagsOf(8), (std::vector<std::uint16_t>{256, 257, 273, 279, 34665}));
    EXPECT_EQ(file.Find(8, 256).Field, 3u);
    // Five entries put the pixels at 74; the given 999 is not used.
    EXPECT_EQ(file.Find(8, 273).Field, 14u + 12u * 5u);
    // Tag 40965 is a directory pointer as well, so it is dropped from within the sub-directory and
    // 36864 remains alone.
    EXPECT_EQ(file.TagsOf(file.Find(8, 34665).Field), (std::vector<std::uint16_t>{36864}));
}

TEST(WriterLayout, SamplesInFileOrderAcrossManyChunks)
{
    const int width = 1200, height = 600, samples = 3;  // 4.3 MB, more than one swap chunk
    std::vector<std::uint16_t> pixels(std::size_t(width) * height * samples);
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (auto& sample : pixels)
        sample = static_cast<std::uint16_t>(random());
    TScratchFolder folder;
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        const TWrittenTIFF file = Save(folder, width, height, samples, pixels, bigEndian);
        const std::uint32_t start = file.Find(8, 273).Field;
        ASSERT_EQ(file.Find(8, 279).Field, pixels.size() * 2);
        // Built byte by byte with shifts, so the expected data depends neither on the byte order
        // of the machine nor on the writer's own swapping.
        std::vector<std::uint8_t> expected;
        expected.reserve(pixels.size() * 2);
        for (const std::uint16_t sample : pixels) {
            const std::uint8_t high = std::uint8_t(sample >> 8), low = std::uint8_t(sample);
            expected.insert(expected.end(), bigEndian ? std::initializer_list<std::uint8_t>{high, low}
                                                      : std::initializer_list<std::uint8_t>{low, high});
        }
        // Without out-of-line values the pixels are the last thing in the file. The size is
        // asserted first, so the comparison below stays within the bytes read.
        ASSERT_EQ(file.Bytes.size(), start + expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.Bytes.begin() + start));
    }
}
