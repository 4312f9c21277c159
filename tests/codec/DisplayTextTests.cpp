// The "Значение" and "Расшифровка" texts of entries.
#include <gtest/gtest.h>

#include <optional>
#include <span>

#include "ReaderFixtures.h"
#include "TIFFDisplayText.h"

namespace {

using namespace readerfixtures;
using namespace tiffbytes;

// One entry and the two texts expected of it. The entry is given as a function because it is built
// with the TTiffBytes of its own case, which does not exist until ExpectTexts creates it.
struct TTextCase {
    const char* Name;
    bool BigEndian;
    std::function<TEntry(TTiffBytes&)> Entry;
    std::string Value;    // "@" stands for the entry's offset as 0x%08X
    std::string Decoded;  // "@" likewise
};

// The offset is known only once the file is laid out, so the tables cannot spell it. Only a text
// that is exactly "@" is replaced: for an offset of 8 it becomes 0x00000008, while an "@" within a
// longer text stays as it is.
std::string WithOffset(const std::string& text, const TTIFFTag& tag)
{
    return text == "@" ? FormatText("0x%08X", tag.Value.AsDWORD) : text;
}

// Each entry read on its own in a file of its own.
void ExpectTexts(std::span<const TTextCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTiffBytes b(c.BigEndian);
        const TTIFFTag tag = ReadSingleEntry(b, c.Entry(b));
        EXPECT_EQ(tag.DisplayValue, WithOffset(c.Value, tag));
        EXPECT_EQ(tag.DisplayValueDecoded, WithOffset(c.Decoded, tag));
    }
}

// Counts from 1 to count, so the place where a list is cut can be read off its last number: 25
// values are shown up to 20.
std::vector<std::uint32_t> Sequence(std::uint32_t count)
{
    std::vector<std::uint32_t> values(count);
    for (std::uint32_t i = 0; i < count; ++i)
        values[i] = i + 1;
    return values;
}

// Values that fit the entry's four bytes appear in the first text, longer ones as their offset
// there. Rationals break that rule by showing the fraction as stored, and pointers to directories
// by showing an offset even when inline. The second text reduces, names or lists the values;
// rational lists stop after 10 terms, integer lists after 20. A sign shows in lists only: SSHORT
// 0xFFFF is 65535 alone but -1 in a list.
TEST(DisplayText, TextsOfEachKindOfValue)
{
    // clang-format off
    const TTextCase cases[] = {
        {"resolution 300/1", false, [](TTiffBytes& b) { return b.Rational(282, {{300, 1}}); }, "300/1", "300"},
        {"10/4 reduced", true, [](TTiffBytes& b) { return b.Rational(282, {{10, 4}}); }, "10/4", "5/2"},
        {"0/0", false, [](TTiffBytes& b) { return b.Rational(282, {{0, 0}}); }, "0/0", "0/0"},
        {"0/7", false, [](TTiffBytes& b) { return b.Rational(282, {{0, 7}}); }, "0/7", "0"},
        {"RATIONAL is unsigned", true, [](TTiffBytes& b) { return b.Rational(282, {{4294967295u, 2}}); }, "4294967295/2", "4294967295/2"},
        {"SRATIONAL -3/-6", false, [](TTiffBytes& b) { return b.Rational(37377, {{std::uint32_t(-3), std::uint32_t(-6)}}, kSRational); }, "-3/-6", "1/2"},
        {"SRATIONAL 2^32-1 is -1", false, [](TTiffBytes& b) { return b.Rational(37380, {{4294967295u, 3}}, kSRational); }, "-1/3", "-1/3"},
        {"SRATIONAL 6/-4", true, [](TTiffBytes& b) { return b.Rational(37377, {{6, std::uint32_t(-4)}}, kSRational); }, "6/-4", "-3/2"},
        {"two rationals", false, [](TTiffBytes& b) { return b.Rational(318, {{1, 2}, {3, 4}}); }, "[1/2; 3/4]", "[1/2; 3/4]"},
        {"eleven rationals", true, [](TTiffBytes& b) { return b.Rational(318, std::vector<std::pair<std::uint32_t, std::uint32_t>>(11, {1, 3})); },
         "[1/3; 1/3; 1/3; 1/3; 1/3; 1/3; 1/3; 1/3; 1/3; 1/3; ...]", "[1/3; 1/3; 1/3; 1/3; 1/3; 1/3; 1/3; 1/3; 1/3; 1/3; ...]"},
        {"three strip offsets", true, [](TTiffBytes& b) { return b.Long(273, {100, 200, 300}); }, "@", "[100, 200, 300]"},
        {"25 strip offsets", false, [](TTiffBytes& b) { return b.Long(273, Sequence(25)); }, "@",
         "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, ...]"},
        {"three bit depths", true, [](TTiffBytes& b) { return b.Short(258, {16, 16, 16}); }, "@", "[16, 16, 16]"},
        {"one bit depth", true, [](TTiffBytes& b) { return b.Short(258, {16}); }, "16", "16"},
        {"two inline shorts", true, [](TTiffBytes& b) { return b.Short(40000, {300, 2}); }, "300, 2", "300, 2"},
        {"three inline bytes", false, [](TTiffBytes& b) { return b.Byte(40000, {1, 2, 3}); }, "1, 2, 3", "1, 2, 3"},
        {"compression 1", true, [](TTiffBytes& b) { return b.Short(259, {1}); }, "1", "Без сжатия"},
        {"photometric 7", false, [](TTiffBytes& b) { return b.Short(262, {7}); }, "7", "7"},
        {"inline LONG", true, [](TTiffBytes& b) { return b.Long(40000, {4000000000u}); }, "4000000000", "4000000000"},
        {"SSHORT -1 shows unsigned", true, [](TTiffBytes& b) { return b.Short(40000, {0xFFFF}, kSShort); }, "65535", "65535"},
        {"SBYTE list", false, [](TTiffBytes& b) { return b.Byte(40000, {0xFF, 2, 0xFD, 4, 5}, kSByte); }, "@", "[-1, 2, -3, 4, 5]"},
        {"SSHORT list", true, [](TTiffBytes& b) { return b.Short(40000, {0xFFFF, 2, 3}, kSShort); }, "@", "[-1, 2, 3]"},
        {"SLONG list", true, [](TTiffBytes& b) { return b.Long(40000, {0xFFFFFFFF, 2}, kSLong); }, "@", "[-1, 2]"},
        {"ImageDescription", false, [](TTiffBytes& b) { return b.Byte(270, {'S', 'c', 'a', 'n', ' ', '0', '0', '0', '1', 0, 0, 0}, kAscii); }, "@", "Scan 0001"},
        {"inline ASCII AB", true, [](TTiffBytes& b) { return b.Byte(270, {'A', 'B', 0, 0}, kAscii); }, "AB", "AB"},
        {"Latin-1 bytes", false, [](TTiffBytes& b) { return b.Ascii(315, "Ren\xE9 M\xFCller"); }, "@", "René Müller"},
        {"inline FLOAT", true, [](TTiffBytes& b) { return b.Float(40000, {1.5f}); }, "1.5", "1.5"},
        {"float shows its binary value", false, [](TTiffBytes& b) { return b.Float(40000, {0.1f}); }, "0.100000001490116", "0.100000001490116"},
        {"two floats", false, [](TTiffBytes& b) { return b.Float(40000, {1, 2}); }, "@", "[массив значений с плавающей точкой]"},
        {"one double", true, [](TTiffBytes& b) { return b.Double(40000, {0.25}); }, "@", "0.25"},
        {"two doubles", false, [](TTiffBytes& b) { return b.Double(40000, {1, 2}); }, "@", "[массив значений]"},
        {"LONG8 out of line", false, [](TTiffBytes& b) {
             // Four LONGs take 16 bytes, the room two 8-byte values need; the count is then set to
             // match those two.
             TEntry e = b.Long(40000, {1, 2, 3, 4}, 16);
             e.Count = 2;  // two 8-byte values
             return e;
         }, "@", "[неподдерживаемый тип]"},
        {"EXIF pointer", true, [](TTiffBytes&) { return TTiffBytes::Raw(34665, kLong, 1, 0xABCD); }, "0x0000ABCD", ""},
        {"SubIFDs pointer out of line", false, [](TTiffBytes& b) { return b.Long(330, {10, 20}); }, "@", ""},
        {"too many values", false, [](TTiffBytes&) { return TTiffBytes::Raw(40000, kLong, 1000001, 8); }, "@",
         "[1000001 элементов — слишком много для отображения]"},
        {"values beyond the file", true, [](TTiffBytes&) { return TTiffBytes::Raw(40000, kShort, 10, 100); }, "@", "[выход за диапазон]"},
        {"rational beyond the file", false, [](TTiffBytes&) { return TTiffBytes::Raw(282, kRational, 1, 100); }, "[выход за диапазон]", "[выход за диапазон]"},
    };
    // clang-format on
    ExpectTexts(cases);
}

// Repeats a whole string, so a letter of several bytes stays intact, which std::string(count,
// char) could not do. In the cut-window case below, "a" and 500 two-byte letters make 1001 bytes;
// a window of 1000 ends halfway through the last letter and leaves 499 whole ones.
std::string Repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// What a scan tagged as photographers tag it showed wrongly: each case one fact.
TEST(DisplayText, ValuesShowWhatTheyAre)
{
    // clang-format off
    const TTextCase cases[] = {
        {"ExifVersion is four bytes of text", false, [](TTiffBytes& b) { return b.Byte(36864, {'0', '2', '3', '0'}, kUndefined); },
         "48, 50, 51, 48", "[48, 50, 51, 48]\r\n0230"},
        {"FlashpixVersion, big-endian", true, [](TTiffBytes& b) { return b.Byte(40960, {'0', '1', '0', '0'}, kUndefined); },
         "48, 49, 48, 48", "[48, 49, 48, 48]\r\n0100"},
        {"ComponentsConfiguration", false, [](TTiffBytes& b) { return b.Byte(37121, {1, 2, 3, 0}, kUndefined); },
         "1, 2, 3, 0", "[1, 2, 3, 0]\r\n...."},
        {"SubjectDistance 2^32-1", false, [](TTiffBytes& b) { return b.Rational(37382, {{4294967295u, 1}}); }, "4294967295/1", "4294967295"},
        {"MeteringMode 4", true, [](TTiffBytes& b) { return b.Short(37383, {4}); }, "4", "Многоточечное"},
        {"FileSource, bytes behind it", false, [](TTiffBytes& b) { return b.RawBytes(41728, kUndefined, 1, {1, 0xAA, 0xBB, 0xCC}); },
         "1", "Плёночный сканер"},
        {"SHORT is its two bytes", false, [](TTiffBytes& b) { return b.RawBytes(259, kShort, 1, {5, 0, 0xFF, 0xFF}); }, "5", "LZW"},
        {"BYTE is its byte", true, [](TTiffBytes& b) { return b.RawBytes(274, kByte, 1, {6, 1, 1, 1}); }, "6", "Правый верхний угол"},
        {"UTF-8 Copyright", false, [](TTiffBytes& b) { return b.Ascii(33432, "Тест"); }, "@", "Тест"},
        {"inline UTF-8", true, [](TTiffBytes& b) { return b.Ascii(315, "Ж"); }, "Ж", "Ж"},
        {"not UTF-8 stays Latin-1", false, [](TTiffBytes& b) { return b.Ascii(315, "\xD0\xD0"); }, "ÐÐ", "ÐÐ"},
        {"UTF-8 cut by the read window", false, [](TTiffBytes& b) { return b.Ascii(270, "a" + Repeated("ж", 500)); },
         "@", "a" + Repeated("ж", 499)},
        {"a cut that is no window's stays Latin-1", false, [](TTiffBytes& b) { return b.Ascii(270, "ab\xD0"); }, "abÐ", "abÐ"},
    };
    // clang-format on
    ExpectTexts(cases);
}

// A number means another tag in the GPS and Interoperability directories.
TEST(DisplayText, NamesAndWordsFollowTheDirectory)
{
    TTiffBytes b(false);
    auto entries = GreyImageEntries(b);
    // Built from the innermost directory outwards, since a pointer entry needs the offset of a
    // directory already placed: interop comes before exif, which points to it. Entry 259 with
    // value 5 would read "LZW" in the image's own directory.
    const std::uint32_t gps = b.AppendDirectory({b.Rational(11, {{5, 2}}), b.Short(259, {5})});
    const std::uint32_t interop = b.AppendDirectory({b.Ascii(1, "R98"), b.Byte(2, {'0', '1', '0', '0'}, kUndefined)});
    const std::uint32_t exif = b.AppendDirectory({b.Short(37383, {5}), b.Long(40965, {interop})});
    entries = With(entries, b.Long(34665, {exif}));
    entries = With(entries, b.Long(34853, {gps}));
    const TFileStructure s = Parse(b.Finish(entries));

    // Returns the text of the first tag with that name. An absent tag gives nullopt, which differs
    // from a tag whose text is empty; a comparison with an expected text therefore fails when the
    // tag is missing.
    auto decoded = [](const TTIFFTagList& tags, const std::string& name) -> std::optional<std::string> {
        for (const TTIFFTag& tag : tags)
            if (tag.TagName == name)
                return tag.DisplayValueDecoded;
        return std::nullopt;
    };
    // GPS and EXIF rows share the main list and are told apart by the prefix in their names; the
    // Interoperability rows sit in a list of their own, without a prefix.
    EXPECT_EQ(decoded(s.Tags, "→ GPS: Снижение точности (GPSDOP)"), "5/2");
    EXPECT_EQ(decoded(s.Tags, "→ GPS: Тег 259"), "5");  // no compression in a GPS directory
    EXPECT_EQ(decoded(s.Tags, "→ EXIF: Режим замера (MeteringMode)"), "Многосегментное");
    // Pointers to directories have an empty second text, so only their presence under the right
    // name is checked.
    EXPECT_TRUE(decoded(s.Tags, "Смещение GPS (GPSInfo)").has_value());
    EXPECT_TRUE(decoded(s.Tags, "→ EXIF: Смещение Interoperability (InteropOffset)").has_value());
    EXPECT_EQ(decoded(s.ExifInteropTags, "Индекс совместимости (InteroperabilityIndex)"), "R98");
    EXPECT_EQ(decoded(s.ExifInteropTags, "Версия совместимости (InteroperabilityVersion)"), "[48, 49, 48, 48]\r\n0100");
}

TEST(DisplayText, ByteDumpShowsNumbersAboveAndCharactersBelow)
{
    // The bytes count up and wrap after 255, so within the part that is shown each position holds
    // its own index.
    std::vector<std::uint8_t> profile(3000);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = std::uint8_t(i);
    TTiffBytes b(true);
    const TTIFFTag tag = ReadSingleEntry(b, b.Byte(34675, profile, kUndefined));
    EXPECT_EQ(tag.DisplayValue, FormatText("0x%08X", tag.Value.AsDWORD));

    // The upper line stops after 30 numbers, 0 to 29, and marks the rest with "...".
    std::string numbers = "[";
    for (int i = 0; i < 30; ++i)
        numbers += (i ? ", " : "") + std::to_string(i);
    // The lower line shows 200 characters: 32 dots for the control codes, the printable bytes 32
    // to 126 as themselves, and dots again for 127 to 199. The arrow says that more bytes follow.
    std::string printable(32, '.');
    for (int i = 32; i < 200; ++i)
        printable += i <= 126 ? char(i) : '.';
    EXPECT_EQ(tag.DisplayValueDecoded, numbers + ", ...]\r\n" + printable + " →");

    // Five bytes are within both limits, so neither line carries a mark of omission; the bytes 0
    // and 200 turn into dots.
    TTiffBytes s(false);
    EXPECT_EQ(ReadSingleEntry(s, s.Byte(40000, {65, 0, 66, 200, 67})).DisplayValueDecoded,
              "[65, 0, 66, 200, 67]\r\nA.B.C");
}

TEST(DisplayText, XmpShowsItsFirstTwoHundredCharacters)
{
    // Each packet is stored as BYTE values in a file of its own, so one call cannot affect the
    // next.
    auto xmp = [](const std::string& text) {
        TTiffBytes b(false);
        return ReadSingleEntry(b, b.Byte(700, std::vector<std::uint8_t>(text.begin(), text.end()))).DisplayValueDecoded;
    };
    // An opening of 11 characters and 4989 letters make 5000, far beyond the 200 shown.
    const std::string packet = "<x:xmpmeta>" + std::string(4989, 'a');
    EXPECT_EQ(xmp(packet), packet.substr(0, 200) + " →");
    // A packet under the limit appears whole, with its line break and without an arrow.
    EXPECT_EQ(xmp("<x/>\n"), "<x/>\n");

    // Characters, not bytes: 250 two-byte letters show 200 of them.
    std::string cyrillic;
    // These are 500 bytes. Five copies behind "a", as used at the end, make 2501, and byte 1000 is
    // then the first half of a letter, so the window cuts that letter in two.
    for (int i = 0; i < 250; ++i)
        cyrillic += "ж";
    // 200 letters of two bytes each are the first 400 bytes.
    EXPECT_EQ(xmp(cyrillic), cyrillic.substr(0, 400) + " →");

    // C3 announces a two-byte sequence, but 28 is no continuation byte.
    EXPECT_EQ(xmp("ab\xC3\x28 cd"), "[некорректный UTF-8]");
    // Here the packet itself ends after C3. At five bytes it is far shorter than the read window,
    // so the missing byte counts as a fault, not as a cut.
    EXPECT_EQ(xmp("abcd\xC3"), "[некорректный UTF-8]");
    // The 1000-byte read window may cut a letter in two; the packet is sound.
    EXPECT_EQ(xmp("a" + cyrillic + cyrillic + cyrillic + cyrillic + cyrillic), "a" + cyrillic.substr(0, 398) + " →");
}

TEST(DisplayText, FloatsUseTheRegionalDecimalSeparator)
{
    // The settings are shared by the whole program, and other tests here expect a decimal point,
    // so they are put back at the end. EXPECT lets the body run on after a mismatch; a failing
    // ASSERT would return before the restoring line.
    const TRegionalSettings saved = GetRegionalSettings();
    SetRegionalSettings({",", ":"});
    EXPECT_EQ(FormatFloat(0.25), "0,25");
    // Without a fraction there is no separator to replace.
    EXPECT_EQ(FormatFloat(1e20), "1e+20");
    EXPECT_EQ(FormatFloat(2.5e-7), "2,5e-07");
    // Fifteen significant digits are shown, hence fifteen threes.
    EXPECT_EQ(FormatFloat(1.0 / 3), "0,333333333333333");
    SetRegionalSettings(saved);
}

// The second argument says whether the terms may be negative. Text that is not exactly one number
// over another comes back unchanged.
TEST(DisplayText, SimplifyRationalPassesAnythingElseThrough)
{
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"[1/2; 3/4]", "[1/2; 3/4]"}, {"abc", "abc"}, {"1/2/3", "1/2/3"}, {"x/2", "x/2"},
        {"-4/8", "-4/8"},  // negative terms not allowed here
        {"2147483648/2", "1073741824"},  // unsigned terms
    };
    // clang-format on
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SimplifyRational(text, false), expected) << text;
    // The same text that passes through unchanged above is reduced once signed terms are allowed.
    EXPECT_EQ(SimplifyRational("-4/8", true), "-1/2");
    EXPECT_EQ(SimplifyRational("4294967295/5", false), "858993459");
    // Terms must fit 32 bits. 4294967296 is one past the unsigned limit, so the text stays as it
    // is although it could be halved.
    EXPECT_EQ(SimplifyRational("4294967296/2", false), "4294967296/2");
    // With signed terms the limit drops to 2147483647, so the fraction that was just reduced as
    // unsigned is now left alone.
    EXPECT_EQ(SimplifyRational("4294967295/5", true), "4294967295/5");
    // Both terms fit a signed 32-bit number but their quotient does not, so the signs have to be
    // resolved in a wider type.
    EXPECT_EQ(SimplifyRational("-2147483648/-1", true), "2147483648");
}

}  // namespace
