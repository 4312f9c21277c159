/*
 * Checks the text decoder on hand-made byte strings: which encoding it detects, what UTF-8 comes
 * out, which UTF-8 is well formed, how UTF-16 surrogates join and where lines end. Larger groups
 * are tables run through a loop, with the case printed on a mismatch.
 */
#include <gtest/gtest.h>

#include "TextCodec.h"

// A mark settles the encoding even when the text after it is broken: the last case stays UTF-8 and
// its bad byte becomes U+FFFD. The UTF-16 inputs carry an explicit length because a plain C string
// would end at their zero byte.
TEST(TextCodec, DecodesByMarkThenUtf8ThenWindows1251)
{
    struct Case {
        const char* name;
        std::string bytes;
        TTextEncoding encoding;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"utf-8 with mark", "\xEF\xBB\xBF" "Рамка", TTextEncoding::teUtf8, "Рамка"},
        {"utf-8 without mark", "Рамка 1x2", TTextEncoding::teUtf8, "Рамка 1x2"},
        {"ascii", "9000x6000 (crop)", TTextEncoding::teUtf8, "9000x6000 (crop)"},
        {"empty", "", TTextEncoding::teUtf8, ""},
        {"utf-16le", std::string("\xFF\xFE\x20\x04\x30\x04x\0", 8), TTextEncoding::teUtf16LE, "Раx"},
        {"utf-16be", std::string("\xFE\xFF\x04\x20\0x", 6), TTextEncoding::teUtf16BE, "Рx"},
        {"windows-1251", "\xD0\xE0\xEC\xEA\xE0 \xA8\xB8 \xB9", TTextEncoding::teWindows1251, "Рамка Ёё №"},
        {"1251 byte pair that looks like utf-8 lead", "\xC0\xC0", TTextEncoding::teWindows1251, "АА"},
        {"unassigned 1251 byte", "a\x98", TTextEncoding::teWindows1251, "a\uFFFD"},
        {"broken utf-8 after mark", "\xEF\xBB\xBF" "a\xFF", TTextEncoding::teUtf8, "a\uFFFD"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(DetectTextEncoding(c.bytes), c.encoding) << c.name;
        EXPECT_EQ(DecodeTextFile(c.bytes), c.text) << c.name;
    }
}

TEST(TextCodec, AcceptsOnlyWellFormedUtf8)
{
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {"abc", true},          {"Ёж", true},            {"\xF0\x9F\x8E\x9E", true},
        {"\xC0\xAF", false},    {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false},  // overlong, surrogate
        {"\xF4\x90\x80\x80", false}, {"\xD0", false},    {"\x80", false},          // above U+10FFFF, cut, stray
    };
    // clang-format on
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes;
}

TEST(TextCodec, Utf16SurrogatesPairOrBecomeReplacement)
{
    // The units D83C and DF9E, low byte first, join as 0x10000 + (0x3C << 10) + 0x39E = U+1F39E.
    EXPECT_EQ(DecodeUtf16(std::string("\x3C\xD8\x9E\xDF", 4), false), "\xF0\x9F\x8E\x9E");
    // The literal is split because an "a" straight after \xD8 would be read as another hex digit
    // of that escape.
    EXPECT_EQ(DecodeUtf16(std::string("\x3C\xD8"
                                      "a\0",
                                      4),
                          false),
              "\uFFFD"
              "a");
    EXPECT_EQ(DecodeUtf16(std::string("a\0b", 3), false), "a\uFFFD");
}

TEST(TextCodec, SplitsLinesAtEveryKindOfBreak)
{
    using Lines = std::vector<std::string>;
    // A \r\n pair is one break, and a break at the very end adds no empty line. In "a\r\r\n" the
    // first \r ends "a" and the pair ends an empty line.
    const std::pair<const char*, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(SplitTextLines(text), lines) << text;
}
