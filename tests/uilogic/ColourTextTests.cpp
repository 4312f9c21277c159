/*
 * Checks the conversion between a TColour and its text in both directions: fixed pairs for
 * writing, fixed pairs for reading, then round trips over a spread of numbers and over both name
 * tables. The numeric forms pin the byte order. Red is the lowest byte, so a $ number reads blue,
 * green, red, while a # number reads red, green, blue: 255, 128, 0 is $000080FF but #FF8000.
 */
#include <gtest/gtest.h>

#include "ColourBoxNames.h"
#include "ColourNameTable.h"
#include "ColourText.h"

TEST(ColourText, WritesTheFirstMatchingNameElseDollarForm)
{
    // clang-format off
    const std::pair<TColour, const char*> cases[] = {
        {MakeColour(255, 255, 0), "clYellow"},   {MakeColour(0, 0, 0), "clBlack"},
        {MakeColour(0, 255, 0), "clLime"},       {MakeColour(0, 255, 255), "clAqua"},
        {MakeColour(255, 0, 255), "clFuchsia"},  {MakeColour(128, 128, 128), "clGray"},
        {MakeColour(255, 255, 255), "clWhite"},  {MakeColour(0xA6, 0xCA, 0xF0), "clSkyBlue"},
        {MakeColour(0xF0, 0xF8, 0xFF), "clAliceblue"},
        {MakeColour(255, 128, 0), "$000080FF"},  {MakeColour(1, 2, 3), "$00030201"},
        // The web sky blue's name would read back as the older, different clSkyBlue.
        {MakeColour(0x87, 0xCE, 0xEB), "$00EBCE87"},
    };
    // clang-format on
    for (const auto& [colour, text] : cases)
        EXPECT_EQ(ColourToText(colour), text);
}

// Decimal text is the same number as the $ form: 33023 is 0x80FF. The three-digit # form doubles
// each digit, so #f80 becomes FF, 88, 00. The largest number accepted is 16777215, or 0xFFFFFF;
// one more gives nullopt, as do a sign, a prefix without digits and a name without its cl.
TEST(ColourText, ReadsNamesAndNumbersInEveryForm)
{
    // clang-format off
    const std::pair<const char*, std::optional<TColour>> cases[] = {
        {"clYellow", MakeColour(255, 255, 0)}, {"CLYELLOW", MakeColour(255, 255, 0)},
        {"clcyan", MakeColour(0, 255, 255)},   {"clGrey", MakeColour(128, 128, 128)},
        {"clSkyBlue", MakeColour(0xA6, 0xCA, 0xF0)}, {"clMedGray", MakeColour(0xA0, 0xA0, 0xA4)},
        {"clYellowgreen", MakeColour(0x9A, 0xCD, 0x32)},
        {"$000080FF", MakeColour(255, 128, 0)}, {"$80ff", MakeColour(255, 128, 0)},
        {"0x000080FF", MakeColour(255, 128, 0)}, {"0X80FF", MakeColour(255, 128, 0)},
        {"33023", MakeColour(255, 128, 0)},     {" 0 ", MakeColour(0, 0, 0)},
        {"#FF8000", MakeColour(255, 128, 0)},   {"#f80", MakeColour(255, 0x88, 0)},
        {"16777215", MakeColour(255, 255, 255)},
        {"", std::nullopt},         {"yellow", std::nullopt},    {"clNoSuchColour", std::nullopt},
        {"clBtnFace", std::nullopt}, {"$FF00000F", std::nullopt}, {"16777216", std::nullopt},
        {"-1", std::nullopt},       {"#FF80", std::nullopt},     {"#GG8000", std::nullopt},
        {"$", std::nullopt},        {"0x", std::nullopt},        {"$-1", std::nullopt},
    };
    // clang-format on
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ColourFromText(text), expected) << '"' << text << '"';
}

TEST(ColourText, EveryColourReadsBackAsWritten)
{
    // The step fills the two low bytes and carries into the third, so 272 colours vary red, green
    // and blue without trying all 16 million.
    for (TColour colour = 0; colour <= 0xFFFFFF; colour += 0x00F0F1)
        EXPECT_EQ(ColourFromText(ColourToText(colour)), colour) << ColourToText(colour);
    // Compares colours, not names, because two names can share a colour: clcyan reads as the
    // colour that is written as clAqua.
    for (const TColourName& entry : ColourNameTable())
        EXPECT_EQ(ColourFromText(ColourToText(entry.Colour)), entry.Colour) << entry.Name;
    for (const TNamedColour& named : kColourBoxNamedColours)
        EXPECT_EQ(ColourFromText(ColourToText(named.Colour)), named.Colour) << named.Caption;
}
