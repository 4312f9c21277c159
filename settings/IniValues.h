#pragma once
// Small value rules shared by the settings and template files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Optional sign and decimal digits, nothing else, within the signed 32-bit range.
std::optional<std::int32_t> ParseInteger(std::string_view text);
// Removes blanks and tabs at both ends.
std::string_view TrimBlanks(std::string_view text);
// Drops one pair of enclosing double quotes; a lone quote becomes empty, other text is unchanged.
std::string UnquoteText(std::string_view text);
// Encloses the text in double quotes so blanks at its ends survive the settings file.
std::string QuoteText(std::string_view text);
// Equal when the texts differ at most in the case of ASCII letters, as names in the files do.
bool SameAsciiText(std::string_view a, std::string_view b);
