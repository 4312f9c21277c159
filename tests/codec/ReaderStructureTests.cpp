// The structure reader's refusals and the image parameters it gathers.
#include <gtest/gtest.h>

#include <functional>

#include "ReaderFixtures.h"

namespace {

using namespace readerfixtures;
using tiffbytes::kLong;
using tiffbytes::kShort;

// Feeds the structure reader whole files and checks either the exact refusal message or the
// parameters it gathers. GreyImage builds a sound grey image, lets `damage` change its entry list
// and writes whatever list comes back; the builder is passed along so that new entries use the
// file's byte order. DirectoryWithCount makes files that fail before any entry matters. The
// refusal table runs through both helpers in both byte orders, while the remaining tests vary the
// same grey image to cover accepted files, defaults, duplicates and further pages.
std::vector<std::uint8_t> GreyImage(bool bigEndian,
                                    const std::function<std::vector<TEntry>(TTiffBytes&, std::vector<TEntry>)>& damage)
{
    TTiffBytes b(bigEndian);
    auto entries = GreyImageEntries(b);
    entries = damage(b, entries);
    return b.Finish(entries);
}

// A header and a first directory of `count` entries whose bytes end early.
std::vector<std::uint8_t> DirectoryWithCount(bool bigEndian, std::uint16_t count, std::size_t entryBytes)
{
    // The directory starts right behind the 8-byte header, and its entries are zeros. Two entries
    // need 24 bytes, so 23 cuts the last one short; callers also shrink the result to 8 or 9 bytes
    // to lose all or half of the count word.
    TTiffBytes b(bigEndian);
    b.SetFirstDirectoryOffset(8);
    b.PutWord(b.Bytes(), count);
    b.Bytes().resize(b.Bytes().size() + entryBytes, 0);
    return b.Bytes();
}

// The grey image of GreyImageEntries is 130 bytes long: header 8, strip 8,
// a directory of 9 entries 114.
struct TRefusalCase {
    // Shown in the failure trace only; it has no effect on the file.
    const char* Name;
    // Called once per byte order, so a case must build its bytes from the flag and not assume one
    // order.
    std::function<std::vector<std::uint8_t>(bool bigEndian)> Build;
    // Compared as a whole, numbers included, so a change to the reader's wording has to be made
    // here too.
    std::string Message;
};

// Each case must reach its own check before another refuses the file, so the order of the reader's
// checks matters. Sizes follow from the 130-byte image: 100 LONGs at offset 8 need 400 bytes and
// find 122; a SHORT at 129 has one byte left, a LONG at 127 three. Counts of 2 LONGs or 3 SHORTs
// exceed the four-byte field and so force an offset. Width 65538 would become 2, the image's real
// width, if it were cut to 16 bits.
TEST(ReaderStructure, RefusesEveryDamagedFileWithItsMessage)
{
    using Entries = std::vector<TEntry>;
    // clang-format off
    const TRefusalCase cases[] = {
        {"seven bytes", [](bool be) { return std::vector<std::uint8_t>{std::uint8_t(be ? 'M' : 'I'), std::uint8_t(be ? 'M' : 'I'), 0, 42, 0, 0, 0}; },
         "Файл слишком мал для TIFF"},
        {"signature", [](bool) { return std::vector<std::uint8_t>{'I', 'M', 42, 0, 8, 0, 0, 0, 0, 0}; },
         "Неверная сигнатура TIFF-файла: ожидалось \"II\" или \"MM\""},
        {"IFD offset at the end", [](bool be) { auto f = DirectoryWithCount(be, 1, 0); f.resize(8); return f; },
         "Смещение IFD за пределами файла"},
        {"no room for the count", [](bool be) { auto f = DirectoryWithCount(be, 1, 0); f.resize(9); return f; },
         "Недостаточно данных для чтения количества записей IFD"},
        {"no entries", [](bool be) { return DirectoryWithCount(be, 0, 16); }, "Недопустимое количество записей IFD (0)"},
        {"1001 entries", [](bool be) { return DirectoryWithCount(be, 1001, 12 * 1001 + 4); },
         "Недопустимое количество записей IFD (1001)"},
        {"entries cut short", [](bool be) { return DirectoryWithCount(be, 2, 23); },
         "Недостаточно данных для чтения всех записей IFD"},
        {"uneven bit depths", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Short(258, {16, 16, 8})); }); },
         "Тег 258: неравномерная битность каналов: 16 != 8"},
        {"12 bits", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries) { return Entries{b.Short(258, {12})}; }); },
         "Поддерживаются только 8- и 16-битные TIFF. Получено 12 бит на сэмпл"},
        {"empty BitsPerSample", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Short(258, {})); }); },
         "Тег 258: пустой массив BitsPerSample"},
        {"two inline bit depths", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Short(258, {16, 8})); }); },
         "Тег 258: неравномерная битность каналов: 16 != 8"},
        {"JPEG", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Short(259, {7})); }); },
         "Неподдерживаемое сжатие 7 (JPEG). Поддерживаются: без сжатия, LZW, Deflate, PackBits"},
        {"unknown compression", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Short(259, {999})); }); },
         "Неподдерживаемое сжатие 999 (Неизвестный). Поддерживаются: без сжатия, LZW, Deflate, PackBits"},
        {"floating-point predictor", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(With(e, b.Short(259, {8})), b.Short(317, {3})); }); },
         "Неподдерживаемый Predictor 3: поддерживаются 1 (нет) и 2 (горизонтальные разности)"},
        {"tiles without offsets", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(With(e, b.Short(322, {16})), b.Short(323, {16})); }); },
         "Тег TileOffsets (324) не найден"},
        {"1000001 strip offsets", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return With(e, TTiffBytes::Raw(273, kLong, 1000001, 8)); }); },
         "Тег 273: подозрительно большой Count = 1000001"},
        {"rational strip offsets", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Rational(273, {{8, 1}})); }); },
         "Тег 273: неподдерживаемый DataType 5"},
        {"strip offsets beyond the file", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return With(e, TTiffBytes::Raw(273, kLong, 2, 100000)); }); },
         "Тег 273: смещение массива за пределами файла"},
        {"strip byte counts cut short", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return With(e, TTiffBytes::Raw(279, kLong, 100, 8)); }); },
         "Тег 279: недостаточно данных для массива (требуется 400 байт, доступно 122)"},
        {"scalar of an unsupported type", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Rational(256, {{2, 1}})); }); },
         "Тег 256: неподдерживаемый DataType 5"},
        {"scalar offset beyond the file", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return With(e, TTiffBytes::Raw(256, kLong, 2, 100000)); }); },
         "Тег 256: смещение значения за пределами файла"},
        {"SHORT cut short", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return With(e, TTiffBytes::Raw(257, kShort, 3, 129)); }); },
         "Тег 257: недостаточно данных для SHORT"},
        {"LONG cut short", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return With(e, TTiffBytes::Raw(256, kLong, 2, 127)); }); },
         "Тег 256: недостаточно данных для LONG"},
        {"no BitsPerSample", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return Without(e, 258); }); },
         "Тег BitsPerSample (258) не найден"},
        {"no Compression", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return Without(e, 259); }); },
         "Тег Compression (259) не найден"},
        {"no StripOffsets", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return Without(e, 273); }); },
         "Тег StripOffsets (273) не найден"},
        {"no StripByteCounts", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return Without(e, 279); }); },
         "Тег StripByteCounts (279) не найден"},
        {"no width", [](bool be) { return GreyImage(be, [](TTiffBytes&, Entries e) { return Without(e, 256); }); },
         "Тег ImageWidth (256) не найден или равен нулю"},
        {"width 65538", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Long(256, {65538})); }); },
         "Тег 256: ширина 65538 больше 65 535 пикселей"},
        {"height 70000", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Long(257, {70000})); }); },
         "Тег 257: высота 70000 больше 65 535 пикселей"},
        {"height 0", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Short(257, {0})); }); },
         "Тег ImageHeight (257) не найден или равен нулю"},
        {"empty StripOffsets", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) { return With(e, b.Long(273, {})); }); },
         "Массив StripOffsets пуст"},
        {"4 offsets, 3 byte counts", [](bool be) { return GreyImage(be, [](TTiffBytes& b, Entries e) {
             // All four offsets point at the real strip, so nothing but the differing lengths can
             // cause the refusal.
             return With(With(e, b.Long(273, {8, 8, 8, 8})), b.Long(279, {2, 2, 2}));
         }); },
         "Несовпадение длины StripOffsets (4) и StripByteCounts (3)"},
    };
    // clang-format on
    for (const bool bigEndian : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (bigEndian ? " (MM)" : " (II)"));
            // ParseRefusal returns "" for a file that parses, so a case that is wrongly accepted
            // fails here as well.
            EXPECT_EQ(ParseRefusal(c.Build(bigEndian)), c.Message);
        }
    }
}

TEST(ReaderStructure, GathersTheImageParameters)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        TTiffBytes b(bigEndian);
        // Three by two samples of 16 bits make 12 bytes, the StripByteCounts value expected below;
        // unequal sides would reveal swapped width and height.
        auto entries = GreyImageEntries(b, 3, 2);
        entries = With(entries, b.Long(256, {3}));  // a LONG width works like a SHORT one
        // Interpretation 2 with a single sample per pixel is no sensible image, but the value is
        // only gathered here, not checked against the sample count.
        entries = With(entries, b.Short(262, {2}));
        // The grey image has no entry 284, so this one is inserted; the changes to 256 and 262
        // replace entries. The list therefore holds ten.
        entries = With(entries, b.Short(284, {2}));
        bool had = false;
        const TFileStructure s = Parse(b.Finish(entries), &had);
        EXPECT_EQ(s.Width, 3);
        EXPECT_EQ(s.Height, 2);
        EXPECT_EQ(s.BitsPerSample, 16);
        EXPECT_EQ(s.SamplesPerPixel, 1);
        EXPECT_EQ(s.PhotometricInterpretation, 2);
        EXPECT_EQ(s.PlanarConfiguration, 2);
        EXPECT_EQ(s.RowsPerStrip, 2);
        EXPECT_TRUE(had);
        EXPECT_EQ(s.IsBigEndian, bigEndian);
        EXPECT_EQ(s.StripByteCounts, std::vector<std::uint32_t>{12});
        EXPECT_EQ(s.Tags.size(), entries.size());
    }
}

TEST(ReaderStructure, AcceptsWhatTheFormatAllows)
{
    {  // any version number but BigTIFF's
        // The second argument is the version word of the header, normally 42.
        TTiffBytes b(false, 99);
        EXPECT_EQ(ParseRefusal(b.Finish(GreyImageEntries(b))), "");
    }
    {  // exactly 1000 entries
        TTiffBytes b(true);
        auto entries = GreyImageEntries(b);
        // Nine entries are there already, so the loop adds 991, tags 40000 to 40990, and stops at
        // the largest count the reader takes.
        for (std::uint16_t tag = 40000; entries.size() < 1000; ++tag)
            entries.push_back(b.Short(tag, {1}));
        EXPECT_EQ(Parse(b.Finish(entries)).Tags.size(), 1000u);
    }
    {  // three bit depths out of line
        TTiffBytes b(true);
        // Three SHORTs take 6 bytes and go out of line, where two would still fit the field.
        // SamplesPerPixel stays 1, so the number of depths is not held against it.
        EXPECT_EQ(ParseRefusal(b.Finish(With(GreyImageEntries(b), b.Short(258, {16, 16, 16})))), "");
    }
    {  // 1,000,000 strip offsets pass the count check (and fail later on the lengths)
        TTiffBytes b(false);
        // The array is really written, 4,000,000 bytes, so the bounds check passes too. The
        // message about lengths proves that the count was accepted; one offset more is refused in
        // the table above.
        const std::vector<std::uint32_t> offsets(1000000, 8);
        EXPECT_EQ(ParseRefusal(b.Finish(With(GreyImageEntries(b), b.Long(273, offsets)))),
                  "Несовпадение длины StripOffsets (1000000) и StripByteCounts (1)");
    }
}

TEST(ReaderStructure, MissingOrUnreadableOptionalEntriesKeepTheirDefaults)
{
    TTiffBytes b(false);
    // Some writers leave SamplesPerPixel out of grey files: the format's default is 1.
    auto entries = Without(Without(Without(GreyImageEntries(b, 2, 5), 262), 277), 278);
    // Starts as true so that the false expected below must have been written by the parse.
    bool had = true;
    TFileStructure s = Parse(b.Finish(entries), &had);
    EXPECT_EQ(s.SamplesPerPixel, 1);
    EXPECT_EQ(s.PhotometricInterpretation, 1);
    // Without the entry the whole image counts as one strip, so the value is the height. Height 5
    // and width 2 differ to show which one is used.
    EXPECT_EQ(s.RowsPerStrip, 5);
    EXPECT_FALSE(had);

    // A RATIONAL RowsPerStrip or Photometric is ignored; the entries stay listed.
    TTiffBytes r(true);
    // The rationals would read as 1 row and interpretation 2, both different from the defaults 5
    // and 1, so a value taken from them would show.
    entries = With(With(GreyImageEntries(r, 2, 5), r.Rational(278, {{1, 1}})), r.Rational(262, {{2, 1}}));
    s = Parse(r.Finish(entries), &had);
    EXPECT_EQ(s.RowsPerStrip, 5);
    EXPECT_EQ(s.PhotometricInterpretation, 1);
    // The flag tells whether a usable value was read, not whether the entry exists: the tag is in
    // the list and the flag is still false.
    EXPECT_FALSE(had);
    EXPECT_NE(FindTag(s.Tags, 278), nullptr);
}

// 4294967295 is the format's way of saying that the whole image is one strip. The result is not
// lowered to the height either: this image has 2 rows and RowsPerStrip is still 65535, so code
// using it must allow for a strip that holds fewer rows.
TEST(ReaderStructure, RowsPerStripBeyondSixteenBitsIsHeldAtTheLargestRowCount)
{
    TTiffBytes b(true);
    const TFileStructure s = Parse(b.Finish(With(GreyImageEntries(b), b.Long(278, {4294967295u}))));
    EXPECT_EQ(s.RowsPerStrip, 65535);
}

TEST(ReaderStructure, ALaterDuplicateEntryWins)
{
    TTiffBytes b(false);
    auto entries = GreyImageEntries(b);
    // Appended directly because With would replace the first 262. The directory now holds the tag
    // twice, 1 and then 2, and the second stands behind 279, out of tag order, which the reader
    // accepts.
    entries.push_back(b.Short(262, {2}));
    const TFileStructure s = Parse(b.Finish(entries));
    EXPECT_EQ(s.PhotometricInterpretation, 2);
}

TEST(ReaderStructure, ReadsOnlyTheFirstPage)
{
    TTiffBytes b(false);
    // The second page is written first, since its offset must be known when Finish links it behind
    // the first.
    const std::uint32_t second = b.AppendDirectory(GreyImageEntries(b, 7, 7));
    // Sizes 7 by 7 and 2 by 3 share no number, so a value taken from the wrong page cannot go
    // unnoticed.
    const auto first = GreyImageEntries(b, 2, 3);
    const TFileStructure s = Parse(b.Finish(first, second));
    EXPECT_EQ(s.Width, 2);
    // Nine entries, not eighteen: the linked page adds nothing to the list.
    EXPECT_EQ(s.Tags.size(), first.size());
}

}  // namespace
