/*
 * Shrinks 16-bit interleaved images by a power-of-two step, averaging runs of pixels along one row
 * taken from the middle of each band. The in-memory overload checks its array and wraps it in a
 * row reader, so both forms share one loop. That loop asks for rows from top to bottom, picks a
 * row routine by sample count and step, and finishes with a row before requesting the next.
 * ReductionStep is separate: it only suggests a step for a given size.
 */
#include "ReducedImage.h"

#include <algorithm>
#include <bit>

#include "Exception.h"

std::int32_t ReductionStep(std::int32_t width, std::int32_t height, TPoint least)
{
    // The condition tests the next doubling, so the loop stops at the last step that still passes.
    // For 6000 x 4000 with no least size: 3000 and 1500 pass, 750 is under 1000, and the result is
    // 4.
    std::int32_t step = 1;
    while (std::max(width, height) / (2 * step) >= kReducedLongSide && width / (2 * step) >= least.X &&
           height / (2 * step) >= least.Y)
        step *= 2;
    return step;
}

namespace {

const char* const kNoSamples = "Нет данных исходного изображения";

// One reduced row: each output sample the mean of 2^shift neighbours of the same channel. A shift,
// not a division, and the common packings (Channels, and Step where not 0) fixed so the compiler
// unrolls them: this loop is most of the overview's time.
template <std::int32_t Channels, std::int32_t Step>
void ReduceRow(const std::uint16_t* in, std::uint16_t* out, std::int32_t outWidth, std::int32_t shift)
{
    const std::int32_t step = Step > 0 ? Step : 1 << shift;
    // Half a step added before the shift rounds to nearest: 10, 11, 11, 11 sum to 43, and (43 + 2)
    // >> 2 is 11 where plain truncation gives 10.
    const std::uint32_t half = std::uint32_t(step) / 2;
    for (std::int32_t x = 0; x < outWidth; ++x, in += std::int64_t(step) * Channels, out += Channels) {
        std::uint32_t sum[Channels] = {};
        // Channels inner: each pixel's samples are added where they lie, one pass along the row.
        for (std::int32_t i = 0; i < step; ++i)
            for (std::int32_t s = 0; s < Channels; ++s)
                sum[s] += in[std::int64_t(i) * Channels + s];
        for (std::int32_t s = 0; s < Channels; ++s)
            out[s] = std::uint16_t((sum[s] + half) >> shift);
    }
}

// Any other number of samples a pixel, channel by channel.
void ReduceRowAnyChannels(const std::uint16_t* in, std::uint16_t* out, std::int32_t outWidth, std::int32_t samples,
                          std::int32_t shift)
{
    const std::int32_t step = 1 << shift;
    const std::uint32_t half = std::uint32_t(step) / 2;
    for (std::int32_t x = 0; x < outWidth; ++x)
        for (std::int32_t s = 0; s < samples; ++s) {
            // With step 4 and 5 samples, x = 2 and s = 1 add up words 41, 46, 51 and 56.
            std::uint32_t sum = 0;
            for (std::int32_t i = 0; i < step; ++i)
                sum += in[(std::int64_t(x) * step + i) * samples + s];
            out[std::int64_t(x) * samples + s] = std::uint16_t((sum + half) >> shift);
        }
}

}  // namespace

TReducedImage ReduceImage(const TRowReader& readRow, std::int32_t width, std::int32_t height, std::int32_t samples,
                          std::int32_t step)
{
    // A step longer than either side would leave no output pixels, and the shift replaces a
    // division only for a power of two.
    if (width <= 0 || height <= 0 || samples <= 0 || step <= 0 || !std::has_single_bit(std::uint32_t(step)) ||
        step > width || step > height)
        throw Exception(kNoSamples);
    TReducedImage reduced;
    reduced.Width = width / step;
    reduced.Height = height / step;
    reduced.Samples = samples;
    reduced.Step = step;
    const std::int64_t outRow = std::int64_t(reduced.Width) * samples;
    reduced.Words.resize(std::size_t(outRow * reduced.Height));
    const auto inRow = std::uint64_t(width) * std::uint64_t(samples);
    const auto shift = std::int32_t(std::countr_zero(std::uint32_t(step)));
    for (std::int32_t y = 0; y < reduced.Height; ++y) {
        // Height 10 at step 4 reads rows 2 and 6.
        const std::span<const std::uint16_t> row = readRow(y * step + step / 2);
        // The row routines take a bare pointer and cannot notice a short row themselves.
        if (row.size() < inRow)
            throw Exception(kNoSamples);
        std::uint16_t* out = reduced.Words.data() + y * outRow;
        if (samples == 3 && step == 8)
            ReduceRow<3, 8>(row.data(), out, reduced.Width, shift);
        else if (samples == 3 && step == 4)
            ReduceRow<3, 4>(row.data(), out, reduced.Width, shift);
        else if (samples == 3)
            ReduceRow<3, 0>(row.data(), out, reduced.Width, shift);
        else if (samples == 1)
            ReduceRow<1, 0>(row.data(), out, reduced.Width, shift);
        else
            ReduceRowAnyChannels(row.data(), out, reduced.Width, samples, shift);
    }
    return reduced;
}

TReducedImage ReduceImage(std::span<const std::uint16_t> words, std::int32_t width, std::int32_t height,
                          std::int32_t samples, std::int32_t step)
{
    // Clamping keeps a negative size from turning into a huge unsigned one; such sizes pass here
    // and are rejected by the other overload before any row is read.
    const auto inRow = std::uint64_t(std::max(0, width)) * std::uint64_t(std::max(0, samples));
    if (std::uint64_t(words.size()) < inRow * std::uint64_t(std::max(0, height)))
        throw Exception(kNoSamples);
    return ReduceImage([&](std::int32_t y) { return words.subspan(std::size_t(y * inRow), std::size_t(inRow)); }, width,
                       height, samples, step);
}
