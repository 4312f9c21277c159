#pragma once
// A small copy of a large image for a quick look (the overview's thumbnail
// and frames): only one row in each band of `step` rows is read, so the work
// and the memory touched shrink with the step.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Point.h"

// Reduced images are at least this long on their longer side, so the film
// frame finder still sees several pixels in each of its grid's cells.
inline constexpr std::int32_t kReducedLongSide = 1000;

struct TReducedImage {
    std::vector<std::uint16_t> Words;  // Width x Height x Samples, the sample-array layout
    std::int32_t Width = 0, Height = 0, Samples = 0;
    std::int32_t Step = 1;  // a reduced pixel stands for Step x Step pixels of the image
};

// The largest power of two that keeps the longer side at kReducedLongSide or more and the copy
// at least least x least (a picture made from it is never blurred); 1 for smaller images.
std::int32_t ReductionStep(std::int32_t width, std::int32_t height, TPoint least = {});

// Gives image row y, width x samples samples; the span may be reused for the next row.
using TRowReader = std::function<std::span<const std::uint16_t>(std::int32_t y)>;

// Pixel (x, y) is the mean of the step pixels from (x * step, y * step + step / 2) along that
// row: only those rows are asked of readRow. The last part-band and part-column are left out.
// Step 1 copies the image. Throws Exception on a bad size, a short row or a step not a power of two.
TReducedImage ReduceImage(const TRowReader& readRow, std::int32_t width, std::int32_t height, std::int32_t samples,
                          std::int32_t step);
// The same of an image in memory.
TReducedImage ReduceImage(std::span<const std::uint16_t> words, std::int32_t width, std::int32_t height,
                          std::int32_t samples, std::int32_t step);
