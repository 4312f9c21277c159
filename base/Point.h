#pragma once
// A pair of signed 32-bit coordinates in image pixels: the crop frame's size
// (X width, Y height) or position (X left column, Y top row).
#include <cstdint>

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};
