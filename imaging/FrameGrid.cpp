/*
 * Reduces a scan to a coarse grid whose cells each sum the brightness of a 3 x 3 pixel block, and
 * can swap that grid's rows and columns. SymmetricPositions picks the block centres for both axes,
 * and BuildCoarseGrid relies on them staying a pixel clear of the border. Grid rows are filled in
 * parallel, each writing only its own cells.
 */
#include "FrameGrid.h"

#include "ParallelRows.h"

std::vector<std::int32_t> SymmetricPositions(std::int32_t length, std::int32_t step)
{
    if (length < 3 || step < 1)
        return {};
    // Centres lie between 1 and length - 2, so a block reaching one pixel either way stays inside
    // the image.
    const std::int32_t count = (length - 3) / step + 1;
    const std::int32_t start = (length - 1 - (count - 1) * step) / 2;
    std::vector<std::int32_t> positions(std::size_t(count), 0);
    // Filled from both ends inward, so an odd pixel left over falls in the middle: length 13 and
    // step 3 give 1, 4, 8, 11.
    for (std::int32_t k = 0; k < (count + 1) / 2; ++k) {
        positions[std::size_t(k)] = start + k * step;
        positions[std::size_t(count - 1 - k)] = length - 1 - (start + k * step);
    }
    return positions;
}

// A fourth sample is left out of the brightness, and of two samples only the first counts.
std::int32_t BrightnessSamples(std::int32_t samplesPerPixel) { return samplesPerPixel >= 3 ? 3 : 1; }

TCoarseGrid BuildCoarseGrid(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                            std::int32_t samplesPerPixel, std::int32_t step)
{
    TCoarseGrid grid;
    grid.Step = step;
    grid.RowPixel = SymmetricPositions(height, step);
    grid.ColPixel = SymmetricPositions(width, step);
    grid.Rows = std::int32_t(grid.RowPixel.size());
    grid.Cols = std::int32_t(grid.ColPixel.size());
    // The cells must start at zero, as three image rows are added into each.
    grid.Values.assign(std::size_t(grid.Rows) * grid.Cols, 0.0f);
    const std::int32_t colours = BrightnessSamples(samplesPerPixel);
    const std::size_t rowWords = std::size_t(width) * samplesPerPixel;
    // Each grid row reads three image rows of its own, so the cores share the rows.
    ParallelRows(std::size_t(grid.Rows), 3 * rowWords * sizeof(std::uint16_t), [&](std::size_t first, std::size_t end) {
        for (std::size_t r = first; r < end; ++r) {
            float* out = &grid.Values[r * std::size_t(grid.Cols)];
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                const std::uint16_t* row = samples.data() + std::size_t(grid.RowPixel[r] + dy) * rowWords;
                for (std::int32_t c = 0; c < grid.Cols; ++c) {
                    const std::uint16_t* p = row + std::size_t(grid.ColPixel[std::size_t(c)] - 1) * samplesPerPixel;
                    std::int32_t sum = 0;
                    for (std::int32_t dx = 0; dx < 3; ++dx, p += samplesPerPixel)
                        for (std::int32_t s = 0; s < colours; ++s)
                            sum += p[s];
                    out[c] += float(sum);  // exact: at most 27 x 65535
                }
            }
        }
    });
    return grid;
}

TCoarseGrid Transposed(const TCoarseGrid& grid)
{
    TCoarseGrid t;
    t.Rows = grid.Cols;
    t.Cols = grid.Rows;
    t.Step = grid.Step;
    t.RowPixel = grid.ColPixel;
    t.ColPixel = grid.RowPixel;
    t.Values.resize(grid.Values.size());
    // Cell (r, c) moves to (c, r): in a grid of 2 rows and 3 columns, (0, 2) lands at index 2 * 2
    // + 0 = 4.
    for (std::int32_t r = 0; r < grid.Rows; ++r)
        for (std::int32_t c = 0; c < grid.Cols; ++c)
            t.Values[std::size_t(c) * t.Cols + r] = grid.At(r, c);
    return t;
}
