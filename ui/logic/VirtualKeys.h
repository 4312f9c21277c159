#pragma once
// Keys go by the key pressed, not by the character it types: a letter is its
// upper-case Latin code under any layout, so the bindings stay on the same
// keys with a Cyrillic layout. The other codes are those the window binds.
#include <cstdint>

using TVirtualKey = int;

inline constexpr TVirtualKey vkNone = 0;
inline constexpr TVirtualKey vkBack = 0x08;
inline constexpr TVirtualKey vkTab = 0x09;
inline constexpr TVirtualKey vkReturn = 0x0D;
inline constexpr TVirtualKey vkEscape = 0x1B;
inline constexpr TVirtualKey vkSpace = 0x20;
inline constexpr TVirtualKey vkPrior = 0x21;  // PgUp
inline constexpr TVirtualKey vkNext = 0x22;   // PgDn
inline constexpr TVirtualKey vkF1 = 0x70;
inline constexpr TVirtualKey vkF7 = 0x76;
inline constexpr TVirtualKey vkF12 = 0x7B;
inline constexpr TVirtualKey vkOemPlus = 0xBB;   // the "=" and "+" key, and the keypad's "+"
inline constexpr TVirtualKey vkOemMinus = 0xBD;  // the "-" key, and the keypad's "-"
// Letters are 'A' to 'Z'.

// The Latin letter on the same key as a Cyrillic letter of the Russian,
// Ukrainian or Belarusian layout (either case); 0 when it is none of them.
char LatinLetterOnKeyOf(char32_t letter);

// The Latin letter of a key by its XKB key code (the evdev code plus 8, the
// key's place on the keyboard whatever the layout); 0 for other keys.
char LatinLetterOfXkbKeycode(std::uint32_t keycode);
