#include "VirtualKeys.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// Upper-case Cyrillic letters and the Latin letters on their keys.
// clang-format off
constexpr std::array<std::pair<char32_t, char>, 36> kCyrillicKeys{{
    {U'Й', 'Q'}, {U'Ц', 'W'}, {U'У', 'E'}, {U'К', 'R'}, {U'Е', 'T'}, {U'Н', 'Y'}, {U'Г', 'U'},
    {U'Ш', 'I'}, {U'Щ', 'O'}, {U'З', 'P'}, {U'Ф', 'A'}, {U'Ы', 'S'}, {U'В', 'D'}, {U'А', 'F'},
    {U'П', 'G'}, {U'Р', 'H'}, {U'О', 'J'}, {U'Л', 'K'}, {U'Д', 'L'}, {U'Я', 'Z'}, {U'Ч', 'X'},
    {U'С', 'C'}, {U'М', 'V'}, {U'И', 'B'}, {U'Т', 'N'}, {U'Ь', 'M'},
    // Where the Ukrainian and Belarusian layouts differ from the Russian one.
    {U'І', 'S'}, {U'Ў', 'O'},
    // Keys without a Latin letter of their own.
    {U'Х', 0}, {U'Ъ', 0}, {U'Ж', 0}, {U'Э', 0}, {U'Б', 0}, {U'Ю', 0}, {U'Ё', 0}, {U'Ї', 0},
}};
// clang-format on

// Upper case of the Cyrillic block's basic letters and of its extra ones (І, Ў, Ї).
char32_t CyrillicUpper(char32_t letter)
{
    if (letter >= U'а' && letter <= U'я')
        return letter - (U'а' - U'А');
    if (letter >= U'ѐ' && letter <= U'џ')
        return letter - (U'ѐ' - U'Ѐ');
    return letter;
}

}  // namespace

char LatinLetterOnKeyOf(char32_t letter)
{
    const char32_t upper = CyrillicUpper(letter);
    for (const auto& [cyrillic, latin] : kCyrillicKeys)
        if (cyrillic == upper)
            return latin;
    return 0;
}

char LatinLetterOfXkbKeycode(std::uint32_t keycode)
{
    // The three letter rows of the keyboard, as XKB numbers its keys.
    constexpr const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr std::uint32_t firsts[] = {24, 38, 52};
    for (int row = 0; row < 3; ++row) {
        const std::uint32_t first = firsts[row];
        const std::string_view letters(rows[row]);
        if (keycode >= first && keycode < first + letters.size())
            return letters[keycode - first];
    }
    return 0;
}
