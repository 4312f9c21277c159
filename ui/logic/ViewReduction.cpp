/*
 * Shrinks a 24-bit bitmap to 32-bit pixels, either by averaging every source pixel in a box or by
 * reading one pixel per box. Both functions first work out the column mapping, which is the same
 * for every row, then walk the requested target rows. Their working buffers are local, so calls on
 * separate row ranges of one target share nothing they write.
 */
#include "ViewReduction.h"

#include <algorithm>
#include <vector>

namespace {

// Box [Begin, End) in source pixels for target index i.
std::int32_t BoxStart(std::int32_t i, std::int32_t sourceSize, std::int32_t targetSize)
{
    // Each box ends where the next begins, so the boxes cover the source without gaps or overlap:
    // 10 pixels to 4 start at 0, 2, 5, 7 and end at 10. The product is taken in 64 bits because
    // two 32-bit sizes can overflow.
    return static_cast<std::int32_t>(std::int64_t(i) * sourceSize / targetSize);
}

}  // namespace

void ReduceBgr24ToRgb32(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                        std::size_t sourceStride, std::uint8_t* target, std::int32_t targetWidth,
                        std::int32_t targetHeight, std::size_t targetStride, std::int32_t firstRow, std::int32_t endRow)
{
    // Which target column each source column adds to, and each column's box width.
    std::vector<std::int32_t> columnOf(static_cast<std::size_t>(sourceWidth));
    // A target no wider than the source keeps every width at 1 or more; a zero here would become a
    // division by zero below.
    std::vector<std::uint32_t> boxWidth(static_cast<std::size_t>(targetWidth));
    for (std::int32_t x = 0; x < targetWidth; ++x) {
        const std::int32_t begin = BoxStart(x, sourceWidth, targetWidth);
        const std::int32_t end = BoxStart(x + 1, sourceWidth, targetWidth);
        boxWidth[x] = static_cast<std::uint32_t>(end - begin);
        for (std::int32_t sx = begin; sx < end; ++sx)
            columnOf[sx] = x;
    }

    // Three running sums per target column, in blue, green, red order. They are 64-bit because a
    // very large box could overflow 32 bits.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(targetWidth) * 3);
    for (std::int32_t y = firstRow; y < endRow; ++y) {
        const std::int32_t rowBegin = BoxStart(y, sourceHeight, targetHeight);
        const std::int32_t rowEnd = BoxStart(y + 1, sourceHeight, targetHeight);
        // The buffer is reused, so the previous row's sums must go first.
        std::fill(sums.begin(), sums.end(), 0);
        for (std::int32_t sy = rowBegin; sy < rowEnd; ++sy) {
            // Source rows are read front to back, adding each pixel to its column's sums, rather
            // than box by box.
            const std::uint8_t* pixel = source + std::size_t(sy) * sourceStride;
            for (std::int32_t sx = 0; sx < sourceWidth; ++sx, pixel += 3) {
                std::uint64_t* sum = &sums[std::size_t(columnOf[sx]) * 3];
                sum[0] += pixel[0];
                sum[1] += pixel[1];
                sum[2] += pixel[2];
            }
        }
        const std::uint32_t boxHeight = static_cast<std::uint32_t>(rowEnd - rowBegin);
        auto* out = reinterpret_cast<std::uint32_t*>(target + std::size_t(y) * targetStride);
        for (std::int32_t x = 0; x < targetWidth; ++x) {
            // Boxes differ in size by up to one pixel per axis, so the divisor is computed for
            // each pixel.
            const std::uint64_t count = std::uint64_t(boxWidth[x]) * boxHeight;
            const std::uint64_t* sum = &sums[std::size_t(x) * 3];
            // Adding half the divisor rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) /
            // 4 = 2, not 1.
            const auto blue = std::uint32_t((sum[0] + count / 2) / count);
            const auto green = std::uint32_t((sum[1] + count / 2) / count);
            const auto red = std::uint32_t((sum[2] + count / 2) / count);
            out[x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
        }
    }
}

void SampleBgr24ToRgb32(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                        std::size_t sourceStride, std::uint8_t* target, std::int32_t targetWidth,
                        std::int32_t targetHeight, std::size_t targetStride, std::int32_t firstRow, std::int32_t endRow)
{
    const auto centre = [](std::int32_t i, std::int32_t sourceSize, std::int32_t targetSize) {
        // The middle (i + 0.5) * source / target in whole numbers, doubled to avoid the fraction.
        // From 10 to 4 it picks 1, 3, 6, 8, each inside its averaging box and below the source
        // size.
        return static_cast<std::int32_t>((2 * std::int64_t(i) + 1) * sourceSize / (2 * std::int64_t(targetSize)));
    };
    // Byte offsets are worked out once, leaving no division in the pixel loop.
    std::vector<std::size_t> offsetOf(static_cast<std::size_t>(targetWidth));
    for (std::int32_t x = 0; x < targetWidth; ++x)
        offsetOf[x] = std::size_t(centre(x, sourceWidth, targetWidth)) * 3;
    for (std::int32_t y = firstRow; y < endRow; ++y) {
        const std::uint8_t* row = source + std::size_t(centre(y, sourceHeight, targetHeight)) * sourceStride;
        auto* out = reinterpret_cast<std::uint32_t*>(target + std::size_t(y) * targetStride);
        for (std::int32_t x = 0; x < targetWidth; ++x) {
            const std::uint8_t* pixel = row + offsetOf[x];
            out[x] = 0xFF000000u | (std::uint32_t(pixel[2]) << 16) | (std::uint32_t(pixel[1]) << 8) | pixel[0];
        }
    }
}
