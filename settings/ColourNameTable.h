#pragma once
// The table of colour identifiers in the order that decides which name is written.
#include <span>
#include <string_view>

#include "ColourText.h"

struct TColourName {
    std::string_view Name;
    TColour Colour;
};

std::span<const TColourName> ColourNameTable();
