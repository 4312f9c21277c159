#pragma once
// A small brightness grid of a scan for the frame finder's coarse search.
// Its sample positions are symmetric about the image's middle and its cells
// are summed, never averaged, so mirroring or turning the scan mirrors or
// turns the grid exactly and every later decision follows the transform.
#include <cstdint>
#include <span>
#include <vector>

struct TCoarseGrid {
    std::int32_t Rows = 0, Cols = 0;
    std::int32_t Step = 1;               // image pixels between neighbouring cells, either way
    std::vector<float> Values;           // Rows x Cols, each a sum of 3 x 3 pixels' brightness
    std::vector<std::int32_t> RowPixel;  // the image row of each grid row's centre
    std::vector<std::int32_t> ColPixel;  // the image column of each grid column's centre

    float At(std::int32_t row, std::int32_t col) const { return Values[std::size_t(row) * Cols + col]; }
};

// Grid positions along a side of `length` pixels, one every `step`, placed
// so that position k and position count-1-k mirror each other.
std::vector<std::int32_t> SymmetricPositions(std::int32_t length, std::int32_t step);

// Brightness is the sum of the colour samples: the first sample for one or
// two per pixel, the first three otherwise (a fourth, infrared, is ignored).
std::int32_t BrightnessSamples(std::int32_t samplesPerPixel);

TCoarseGrid BuildCoarseGrid(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                            std::int32_t samplesPerPixel, std::int32_t step);
TCoarseGrid Transposed(const TCoarseGrid& grid);
