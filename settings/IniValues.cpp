/*
 * Strict parsing and text rules for stored values and names. ParseInteger accepts a text only as a
 * whole, while the trimming, quoting and comparing helpers treat bytes one by one and leave
 * anything outside ASCII as it is.
 */
#include "IniValues.h"

#include <charconv>

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    // from_chars takes a minus sign but not a plus sign; a lone sign is no number.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and then pass as -5.
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // Empty text and values beyond 32 bits set the error; "12a" parses but stops before the end,
    // so it is refused too.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string_view TrimBlanks(std::string_view text)
{
    constexpr std::string_view blanks = " \t";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string UnquoteText(std::string_view text)
{
    // Only the outer pair goes: "a"b" in quotes keeps its inner quote.
    if (!text.empty() && text.front() == '"' && text.back() == '"') {
        if (text.size() == 1)
            return {};
        return std::string(text.substr(1, text.size() - 2));
    }
    return std::string(text);
}

std::string QuoteText(std::string_view text) { return '"' + std::string(text) + '"'; }

bool SameAsciiText(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}
