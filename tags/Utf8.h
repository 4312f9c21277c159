#pragma once
// The one reading and writing of UTF-8 in the program, with one strictness:
// overlong forms, surrogates and code points past U+10FFFF are malformed.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct TUtf8Sequence {
    std::size_t Length = 0;  // 0 when the bytes do not start with a well-formed sequence
    char32_t CodePoint = 0;
    // The bytes end inside a sequence whose bytes so far are well-formed:
    // a cut window, not necessarily a fault of the text.
    bool Truncated = false;
};

// The sequence at the start of `bytes`.
TUtf8Sequence ReadUtf8Sequence(std::string_view bytes);

// A surrogate or a code point past U+10FFFF is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
