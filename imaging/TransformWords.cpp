/*
 * Applies one turn, mirror or inversion to an interleaved sample array and returns the new array
 * with its size. TransformWords validates the input, sets the new dimensions and calls
 * Transformed, which fills a separate array through the pixel routines. Only the finished array is
 * moved into the caller's. Any failure empties that array and passes the exception on.
 */
#include <cstdint>
#include <optional>

#include "Exception.h"
#include "ImageTransform.h"
#include "PixelMoves.h"

namespace {

// The longest array a transform may produce: 2^30 - 1 words, just under 2 GiB.
constexpr std::uint64_t kMaxResultWords = 1073741823;

// Width x Height x Samples of positive factors, or nothing when it overflows.
std::optional<std::uint64_t> WordCount(std::int32_t width, std::int32_t height, std::int32_t samples)
{
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);  // below 2^62
    // Two sides of 2^31 - 1 and 5 samples no longer fit in 64 bits. The division needs samples
    // above zero, which the caller has checked.
    if (pixels > UINT64_MAX / std::uint64_t(samples))
        return std::nullopt;
    return pixels * std::uint64_t(samples);
}

bool IsQuarterTurn(TTransformType transform) { return transform == tt90CW || transform == tt90CCW; }

// A range test, so it relies on tt90CW being the first enumerator and ttInvert the last. It guards
// the switch in Transformed, which has no default.
bool IsKnown(TTransformType transform) { return transform >= tt90CW && transform <= ttInvert; }

TSampleArray Transformed(std::span<const std::uint16_t> source, std::size_t width, std::size_t height,
                         std::size_t samples, TTransformType transform)
{
    // No transform changes the number of samples; a quarter turn only swaps the sides.
    TSampleArray result(source.size());
    switch (transform) {
    case tt90CW:
        RotateQuarter(source.data(), result.data(), width, height, samples, true);
        break;
    case tt90CCW:
        RotateQuarter(source.data(), result.data(), width, height, samples, false);
        break;
    case tt180:
        MirrorRows(source.data(), result.data(), width, height, samples, true);
        break;
    case ttFlipH:
        MirrorRows(source.data(), result.data(), width, height, samples, false);
        break;
    case ttInvert:
        InvertColours(source.data(), result.data(), width * height, samples);
        break;
    }
    return result;
}

}  // namespace

void TransformWords(std::span<const std::uint16_t> SourceWords, std::int32_t Width, std::int32_t Height,
                    std::int32_t Samples, TTransformType Transform, TSampleArray& NewWords, std::int32_t& NewWidth,
                    std::int32_t& NewHeight)
{
    // NewWords is emptied only once the source has been read, so a caller
    // that passes the array it reads from does not lose it midway.
    try {
        if (Width <= 0 || Height <= 0 || Samples <= 0)
            throw Exception("Invalid image dimensions or sample count");
        const std::optional<std::uint64_t> words = WordCount(Width, Height, Samples);
        // The length must match exactly; spare words at the end are refused too.
        if (!words || *words != SourceWords.size())
            throw Exception("SourceWords length mismatch");
        if (!IsKnown(Transform))
            throw Exception("Unsupported transform type");
        NewWidth = IsQuarterTurn(Transform) ? Height : Width;
        NewHeight = IsQuarterTurn(Transform) ? Width : Height;
        if (*words > kMaxResultWords)
            throw Exception("Result too large");
        NewWords = Transformed(SourceWords, std::size_t(Width), std::size_t(Height), std::size_t(Samples), Transform);
    } catch (...) {
        // Also reached when allocation fails, so no result of an earlier call is left behind.
        NewWords.reset();
        throw;
    }
}
