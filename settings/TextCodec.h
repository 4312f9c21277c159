#pragma once
// Decoding of hand-edited text files into UTF-8: a byte-order mark decides,
// else valid UTF-8 is taken as it is, else the bytes are Windows-1251.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Utf8.h"

enum class TTextEncoding { teUtf8, teUtf16LE, teUtf16BE, teWindows1251 };

// The encoding the byte-order mark names, or the guess for bytes without one.
TTextEncoding DetectTextEncoding(std::string_view bytes);
// The bytes as UTF-8 text, without the byte-order mark; broken sequences become U+FFFD.
std::string DecodeTextFile(std::string_view bytes);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
std::string DecodeWindows1251(std::string_view bytes);
// Pairs of bytes in the given order; an unpaired surrogate or a trailing odd byte becomes U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian);
// Repairs invalid UTF-8 by putting U+FFFD in place of each broken sequence.
std::string SanitizeUtf8(std::string_view bytes);
// Splits at CR LF, CR or LF; blank lines in the middle stay, a final break adds nothing.
std::vector<std::string> SplitTextLines(std::string_view text);

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
