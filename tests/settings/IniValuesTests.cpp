/*
 * Checks the conversions between stored text and values: strict decimal integers of 32 bits, and
 * quotes that protect the spaces at the ends of a text.
 */
#include <gtest/gtest.h>

#include "IniValues.h"

// The whole text must be the number, with at most one sign. Nothing is trimmed or cut to range:
// 2147483647 is accepted and 2147483648 gives no value.
TEST(IniValues, ParseIntegerAcceptsOnlyPlainDecimal)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"0", 0},           {"42", 42},          {"-7", -7},   {"+7", 7},
        {"2147483647", 2147483647},             {"-2147483648", -2147483648LL},
        {"2147483648", std::nullopt},           {"", std::nullopt},
        {"-", std::nullopt}, {"+", std::nullopt}, {"+-1", std::nullopt},
        {"12a", std::nullopt}, {"1 2", std::nullopt}, {"1.5", std::nullopt},
        {"$10", std::nullopt}, {"0x10", std::nullopt}, {"true", std::nullopt},
        {" 5", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
}

// Quotes go only when both ends have one, and just one pair goes. A lone quote mark counts as both
// ends and becomes empty.
TEST(IniValues, UnquoteDropsOnePairOfEnclosingQuotes)
{
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"\"[] \"", "[] "},   {"\"\"", ""},         {"\"", ""},
        {"\" a \"", " a "},   {"\"\"x\"\"", "\"x\""}, {"\"open", "\"open"},
        {"close\"", "close\""}, {"plain", "plain"}, {"", ""},
    };
    // clang-format on
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(UnquoteText(text), expected) << text;
}

// The lone quote mark is the hard case: unquoted as it stands it would vanish, so QuoteText has to
// wrap it first.
TEST(IniValues, QuotedTextReadsBackUnchanged)
{
    for (const char* text : {"", " ", "[] ", "  x  ", "\"", "a\"b"})
        EXPECT_EQ(UnquoteText(QuoteText(text)), text);
}
