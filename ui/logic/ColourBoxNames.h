#pragma once
// The named colours that the frame's colour boxes offer, in list order.
#include <array>
#include <string_view>

#include "ColourText.h"

struct TNamedColour {
    std::string_view Caption;
    TColour Colour;
};

inline constexpr std::array<TNamedColour, 7> kColourBoxNamedColours{{
    {"Жёлтый", MakeColour(255, 255, 0)},
    {"Оранжевый", MakeColour(255, 128, 0)},
    {"Лайм", MakeColour(0, 255, 0)},
    {"Голубой", MakeColour(0, 255, 255)},
    {"Розовый", MakeColour(255, 0, 255)},
    {"Белый", MakeColour(255, 255, 255)},
    {"Чёрный", MakeColour(0, 0, 0)},
}};
