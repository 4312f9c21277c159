#pragma once
// Frame colours as the settings file writes them: a colour identifier such as
// "clYellow" when one matches, else "$" and eight hexadecimal digits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An RGB colour as 0x00BBGGRR: red in bits 0-7, green 8-15, blue 16-23.
using TColour = std::uint32_t;

constexpr TColour MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return TColour(red) | (TColour(green) << 8) | (TColour(blue) << 16);
}
constexpr std::uint8_t ColourRed(TColour colour) { return std::uint8_t(colour); }
constexpr std::uint8_t ColourGreen(TColour colour) { return std::uint8_t(colour >> 8); }
constexpr std::uint8_t ColourBlue(TColour colour) { return std::uint8_t(colour >> 16); }

// The first identifier of the table with this value, else "$" and eight upper-case hex digits.
std::string ColourToText(TColour colour);
// An identifier of the table (any case), a decimal number, "$" or "0x" hex, "#RRGGBB" or "#RGB";
// nullopt for anything else, including numbers outside 0 to 0xFFFFFF.
std::optional<TColour> ColourFromText(std::string_view text);
