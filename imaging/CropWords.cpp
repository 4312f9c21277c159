/*
 * Validates a crop frame against its image, then copies the frame's rows into a new array.
 * CropWords runs CheckCropFrame before any size or offset is computed, so the unsigned arithmetic
 * after it sees only positive sizes and non-negative positions. The copy then works in words, one
 * contiguous run per frame row.
 */
#include "CropWords.h"

#include <cstring>

#include "Exception.h"
#include "ParallelRows.h"

namespace {

// Sums in 64 bits: a frame near the 32-bit limits must fail, not wrap.
bool FrameInsideImage(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t imageWidth,
                      std::int64_t imageHeight)
{
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= imageWidth && y + h <= imageHeight;
}

// The rows are copied straight out of the array, so it must hold the image.
bool ArrayMatchesImage(std::size_t length, std::int32_t width, std::int32_t height, std::int32_t samples)
{
    if (samples <= 0)
        return false;
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    // Dividing the length avoids multiplying pixels by samples, which could overflow 64 bits; the
    // remainder test rejects an array ending in a partial pixel.
    return length % std::uint64_t(samples) == 0 && pixels == length / std::uint64_t(samples);
}

}  // namespace

void CheckCropFrame(std::span<const std::uint16_t> SourceWords, std::int32_t SourceWidth, std::int32_t SourceHeight,
                    std::int32_t Samples, std::int32_t FramePosX, std::int32_t FramePosY, std::int32_t FrameW,
                    std::int32_t FrameH)
{
    if (SourceWords.empty())
        throw Exception("Нет данных исходного изображения");
    if (!FrameInsideImage(FramePosX, FramePosY, FrameW, FrameH, SourceWidth, SourceHeight))
        throw Exception("Рамка выходит за пределы изображения");
    // Must follow the frame check: a frame of positive area inside the image proves both image
    // sizes positive, so their casts to unsigned keep the values.
    if (!ArrayMatchesImage(SourceWords.size(), SourceWidth, SourceHeight, Samples))
        throw Exception("Размеры изображения не соответствуют массиву отсчётов");
}

TSampleArray CropWords(std::span<const std::uint16_t> SourceWords, std::int32_t SourceWidth, std::int32_t SourceHeight,
                       std::int32_t Samples, std::int32_t FramePosX, std::int32_t FramePosY, std::int32_t FrameW,
                       std::int32_t FrameH)
{
    CheckCropFrame(SourceWords, SourceWidth, SourceHeight, Samples, FramePosX, FramePosY, FrameW, FrameH);

    const std::size_t samples = std::size_t(Samples);
    const std::size_t sourceRowWords = std::size_t(SourceWidth) * samples;
    const std::size_t runWords = std::size_t(FrameW) * samples;
    // With a 4-pixel-wide image of 3 samples and a 2x2 frame at (1, 1), rows are 12 words apart,
    // runs are 6 words, and copying starts at words 15 and 27.
    const std::size_t firstWord = std::size_t(FramePosY) * sourceRowWords + std::size_t(FramePosX) * samples;
    TSampleArray result(runWords * std::size_t(FrameH));

    const std::uint16_t* source = SourceWords.data() + firstWord;
    std::uint16_t* dest = result.data();
    const std::size_t runBytes = runWords * sizeof(std::uint16_t);
    // Each row writes its own stretch of dest, so row ranges may run in any order or at once.
    ParallelRows(std::size_t(FrameH), runBytes * 2, [&](std::size_t firstRow, std::size_t endRow) {
        for (std::size_t r = firstRow; r < endRow; ++r)
            std::memcpy(dest + r * runWords, source + r * sourceRowWords, runBytes);  // one run per row
    });
    return result;
}
