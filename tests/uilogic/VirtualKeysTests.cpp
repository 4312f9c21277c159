/*
 * Checks two lookups of the Latin letter on a key, one from a Cyrillic character and one from an
 * XKB keycode. Both answer 0 when they have no letter to give, so hits and misses are tested
 * alike.
 */
#include <gtest/gtest.h>

#include "VirtualKeys.h"

TEST(VirtualKeys, CyrillicLettersLieOnTheKeysOfTheirLatinLetters)
{
    // The letters the window binds, in both cases; Ukrainian І and Belarusian Ў too.
    const std::pair<char32_t, char> cases[] = {
        {U'С', 'C'}, {U'с', 'C'}, {U'ы', 'S'}, {U'Ф', 'A'}, {U'в', 'D'}, {U'Е', 'T'}, {U'д', 'L'},
        {U'К', 'R'}, {U'щ', 'O'}, {U'Ь', 'M'}, {U'ш', 'I'}, {U'і', 'S'}, {U'Ў', 'O'},
    };
    for (const auto& [letter, latin] : cases)
        EXPECT_EQ(LatinLetterOnKeyOf(letter), latin) << std::uint32_t(letter);
    // The first three sit on punctuation keys; characters that are not Cyrillic get 0 as well,
    // even a Latin letter.
    for (char32_t other : {U'ж', U'Ё', U'ї', U'C', U'1', U'λ'})
        EXPECT_EQ(LatinLetterOnKeyOf(other), 0) << std::uint32_t(other);
}

TEST(VirtualKeys, XkbKeycodesOfTheLetterRows)
{
    EXPECT_EQ(LatinLetterOfXkbKeycode(24), 'Q');
    EXPECT_EQ(LatinLetterOfXkbKeycode(33), 'P');
    EXPECT_EQ(LatinLetterOfXkbKeycode(39), 'S');
    EXPECT_EQ(LatinLetterOfXkbKeycode(46), 'L');
    EXPECT_EQ(LatinLetterOfXkbKeycode(54), 'C');
    EXPECT_EQ(LatinLetterOfXkbKeycode(58), 'M');
    // Mostly the neighbours of the three letter rows, which run from 24 to 33, 38 to 46 and 52 to
    // 58.
    for (std::uint32_t other : {0u, 23u, 34u, 37u, 47u, 51u, 59u, 65u})
        EXPECT_EQ(LatinLetterOfXkbKeycode(other), 0) << other;
}
