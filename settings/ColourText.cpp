#include "ColourText.h"

#include <charconv>
#include <cstdio>

#include "ColourNameTable.h"
#include "IniValues.h"

namespace {

constexpr TColour kLargestColour = 0xFFFFFF;

std::optional<TColour> ColourFromName(std::string_view name)
{
    for (const TColourName& entry : ColourNameTable())
        if (SameAsciiText(entry.Name, name))
            return entry.Colour;
    return std::nullopt;
}

std::optional<std::uint32_t> ParseHex(std::string_view digits)
{
    std::uint32_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
    if (digits.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// "#RRGGBB", or "#RGB" with each digit doubled as on the web.
std::optional<TColour> ColourFromWebForm(std::string_view digits)
{
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    const auto value = ParseHex(digits);
    if (!value)
        return std::nullopt;
    std::uint32_t rgb = *value;
    if (digits.size() == 3) {
        const std::uint32_t r = (rgb >> 8) & 0xF, g = (rgb >> 4) & 0xF, b = rgb & 0xF;
        rgb = (r * 0x11 << 16) | (g * 0x11 << 8) | b * 0x11;
    }
    return MakeColour(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}

std::optional<TColour> ColourFromNumber(std::string_view text)
{
    std::optional<std::int64_t> value;
    if (text.starts_with('$'))
        value = ParseHex(text.substr(1));
    else if (text.starts_with("0x") || text.starts_with("0X"))
        value = ParseHex(text.substr(2));
    else
        value = ParseInteger(text);
    // Values beyond 24 bits would be the platform's system-colour codes, not colours.
    if (!value || *value < 0 || *value > kLargestColour)
        return std::nullopt;
    return TColour(*value);
}

}  // namespace

std::string ColourToText(TColour colour)
{
    // A name is written only when it reads back as this colour: "clSkyblue" of the web
    // keywords is shadowed by the older "clSkyBlue" of another value.
    for (const TColourName& entry : ColourNameTable())
        if (entry.Colour == colour && ColourFromName(entry.Name) == colour)
            return std::string(entry.Name);
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", unsigned(colour));
    return text;
}

std::optional<TColour> ColourFromText(std::string_view text)
{
    text = TrimBlanks(text);
    if (text.starts_with('#'))
        return ColourFromWebForm(text.substr(1));
    if (const auto named = ColourFromName(text))
        return named;
    return ColourFromNumber(text);
}
