/*
 * Checks ApplyHintRules, which stretches a line holding one underscore into a rule about as wide
 * as the hint's widest line. Widths come from a function passed in, so Measure's fixed letter
 * widths make the expected underscore counts plain arithmetic.
 */
#include <gtest/gtest.h>

#include "HintRules.h"

namespace {

// Letters 7 pixels wide, underscores 6.
int Measure(const std::string& text)
{
    int width = 0;
    for (char c : text)
        width += c == '_' ? 6 : 7;
    return width;
}

}  // namespace

TEST(HintRules, RuleIsAsWideAsTheWidestLineOrLessThanOneUnderscoreNarrower)
{
    // Widest line 10 letters = 70 pixels: 11 underscores are 66, 12 would be 72.
    EXPECT_EQ(ApplyHintRules("Title\r\n_\r\nabcdefghij", Measure), "Title\r\n___________\r\nabcdefghij");
    // Exactly as wide: 6 letters = 42 pixels = 7 underscores.
    EXPECT_EQ(ApplyHintRules("abcdef\r\n_", Measure), "abcdef\r\n_______");
}

TEST(HintRules, NarrowHintGetsOneUnderscore)
{
    // An underscore is 9 pixels here and the letter 5, so not even one fits; the count must still
    // not drop to zero.
    const auto wide = [](const std::string& text) { return int(text.size()) * (text.find('_') == 0 ? 9 : 5); };
    EXPECT_EQ(ApplyHintRules("a\r\n_", wide), "a\r\n_");
}

TEST(HintRules, OnlyLinesThatAreASingleUnderscoreChange)
{
    EXPECT_EQ(ApplyHintRules("a_b\r\n__\r\nx", Measure), "a_b\r\n__\r\nx");
}

TEST(HintRules, TrimsBlanksAndLineBreaksAtBothEnds) { EXPECT_EQ(ApplyHintRules("  Яркость \r\n", Measure), "Яркость"); }
