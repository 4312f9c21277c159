// The passes that keep the image's size: the mirror, the half turn and the
// inversion. Each reads and writes the arrays front to back.
#include <algorithm>
#include <cstring>

#include "ParallelRows.h"
#include "PixelCopy.h"
#include "PixelMoves.h"

namespace {

// Passed to WithPixelSize, which picks the S its call operator runs with. Rows are independent:
// each destination row is written from one source row, so ranges of rows can be handled in any
// order.
struct TMirror {
    const std::uint16_t* Source;
    std::uint16_t* Dest;
    std::size_t Width;
    std::size_t Height;
    std::size_t Samples;
    bool UpsideDown;

    template <std::size_t S>
    void operator()() const
    {
        // An S of 0 means the pixel size is known only at run time, so Samples is used instead.
        const std::size_t ps = S ? S : Samples;
        const std::size_t rowWords = Width * ps;
        ParallelRows(Height, rowWords * sizeof(std::uint16_t) * 2, [&](std::size_t firstRow, std::size_t endRow) {
            for (std::size_t y = firstRow; y < endRow; ++y) {
                // Reading the rows bottom to top as well as each row backwards makes a half turn:
                // with Height 4, row 0 comes from row 3.
                const std::size_t sourceY = UpsideDown ? Height - 1 - y : y;
                // Starts one past the row's last word; the step back before each copy makes the
                // last pixel land first. Samples keep their order within the pixel.
                const std::uint16_t* from = Source + sourceY * rowWords + rowWords;
                std::uint16_t* to = Dest + y * rowWords;
                for (std::size_t x = 0; x < Width; ++x, to += ps) {
                    from -= ps;
                    CopyPixel<S>(to, from, ps);
                }
            }
        });
    }
};

// Inversion as an XOR: all ones on colour samples, zero on extra ones. For 1,
// 2, 3 and 4 samples the pattern repeats every 4 words (3 samples are all
// colour), so whole 64-bit blocks take one mask from any multiple of 4 on.
constexpr std::size_t kPatternWords = 4;
constexpr std::size_t kBlockWords = 8;
constexpr std::size_t kWordsPerRange = std::size_t(1) << 14;  // keeps ranges on pattern boundaries

std::size_t ColourSamples(std::size_t samples) { return samples <= 2 ? 1 : 3; }

// first must be a multiple of 4, because the block loop lays masks[0] on word first, while the
// tail loop picks its mask by absolute index.
void InvertFlat(const std::uint16_t* source, std::uint16_t* dest, std::size_t first, std::size_t end,
                const std::uint16_t (&masks)[kPatternWords])
{
    std::uint64_t mask;
    // Copying bytes keeps the words in memory order, so each mask word meets its own sample on
    // either byte order.
    std::memcpy(&mask, masks, sizeof mask);
    std::size_t i = first;
    for (; i + kBlockWords <= end; i += kBlockWords) {
        std::uint64_t block[2];
        std::memcpy(block, source + i, sizeof block);
        block[0] ^= mask;
        block[1] ^= mask;
        std::memcpy(dest + i, block, sizeof block);
    }
    // At most 7 words remain here.
    for (; i < end; ++i)
        dest[i] = std::uint16_t(source[i] ^ masks[i % kPatternWords]);
}

void InvertPixels(const std::uint16_t* source, std::uint16_t* dest, std::size_t firstPixel, std::size_t endPixel,
                  std::size_t samples)
{
    const std::size_t colour = ColourSamples(samples);
    for (std::size_t p = firstPixel; p < endPixel; ++p) {
        const std::uint16_t* from = source + p * samples;
        std::uint16_t* to = dest + p * samples;
        for (std::size_t s = 0; s < colour; ++s)
            to[s] = std::uint16_t(~from[s]);
        std::memcpy(to + colour, from + colour, (samples - colour) * sizeof(std::uint16_t));
    }
}

}  // namespace

// Dest must not overlap Source: a row mirrored in place would overwrite pixels still to be read.
void MirrorRows(const std::uint16_t* Source, std::uint16_t* Dest, std::size_t Width, std::size_t Height,
                std::size_t Samples, bool UpsideDown)
{
    WithPixelSize(Samples, TMirror{Source, Dest, Width, Height, Samples, UpsideDown});
}

void InvertColours(const std::uint16_t* Source, std::uint16_t* Dest, std::size_t PixelCount, std::size_t Samples)
{
    // Samples must be at least 1, since it is a divisor below.
    if (Samples <= kPatternWords) {
        std::uint16_t masks[kPatternWords];
        // 2 samples give FFFF, 0, FFFF, 0; 4 give three FFFF and a 0.
        for (std::size_t i = 0; i < kPatternWords; ++i)
            masks[i] = i % Samples < ColourSamples(Samples) ? 0xFFFF : 0;
        const std::size_t words = PixelCount * Samples;
        // Rounded up, so 20000 words make 2 ranges; the min below cuts the second off at 20000.
        const std::size_t ranges = (words + kWordsPerRange - 1) / kWordsPerRange;
        ParallelRows(ranges, kWordsPerRange * sizeof(std::uint16_t) * 2, [&](std::size_t first, std::size_t end) {
            InvertFlat(Source, Dest, first * kWordsPerRange, std::min(end * kWordsPerRange, words), masks);
        });
        return;
    }
    // Here a range counts pixels, not words, so no pixel is split between ranges whatever its
    // size.
    const std::size_t pixelsPerRange = kWordsPerRange;
    const std::size_t ranges = (PixelCount + pixelsPerRange - 1) / pixelsPerRange;
    ParallelRows(ranges, pixelsPerRange * Samples * sizeof(std::uint16_t) * 2, [&](std::size_t first, std::size_t end) {
        InvertPixels(Source, Dest, first * pixelsPerRange, std::min(end * pixelsPerRange, PixelCount), Samples);
    });
}
