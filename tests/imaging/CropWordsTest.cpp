/*
 * Cuts rectangles out of 16-bit images with interleaved samples and compares the whole result with
 * the expected words. Sources numbered by position show exactly which words were taken, a random
 * image cropped to its full size must come back unchanged on several thread counts, and bad
 * arguments must raise an Exception with the exact message.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "CropWords.h"
#include "Exception.h"
#include "ImagingTestUtils.h"

namespace {

using TWords = std::vector<std::uint16_t>;

// Each word equals its own index, so an expected result can be worked out as (y * W + x) * S.
TWords Numbered(std::size_t count)
{
    TWords words(count);
    std::iota(words.begin(), words.end(), std::uint16_t(0));
    return words;
}

TEST(CropWords, CutsTheRectangle)
{
    struct TCase {
        const char* Name;
        int W, H, S, X, Y, FW, FH;
        TWords Expected;
    };
    // In the first case the frame starts at 1 * 4 + 1 = 5 and takes 5 and 6, then 9 and 10 one row
    // down. In the RGB case the pixel starts at (2 * 4 + 3) * 3 = 33.
    const TCase cases[] = {
        {"inner 2 x 2 of a 4 x 3 grey image", 4, 3, 1, 1, 1, 2, 2, {5, 6, 9, 10}},
        {"bottom-right pixel of an RGB image", 4, 3, 3, 3, 2, 1, 1, {33, 34, 35}},
        {"touching the right and bottom edges", 4, 3, 1, 2, 1, 2, 2, {6, 7, 10, 11}},
        {"one row of two-sample pixels", 3, 2, 2, 0, 1, 3, 1, {6, 7, 8, 9, 10, 11}},
    };
    for (const TCase& c : cases) {
        // The cast comes first so that the product is computed in std::size_t, not int.
        const TWords source = Numbered(std::size_t(c.W) * c.H * c.S);
        EXPECT_EQ(ToVector(CropWords(source, c.W, c.H, c.S, c.X, c.Y, c.FW, c.FH)), c.Expected) << c.Name;
    }
}

TEST(CropWords, WholeFrameGivesTheSourceOnAnyNumberOfThreads)
{
    std::mt19937 rng(5);
    const TWords source = RandomWords(std::size_t(131) * 77 * 3, rng);
    for (unsigned threads : {1u, 2u, 5u}) {
        TForcedThreads forced(threads);
        EXPECT_EQ(ToVector(CropWords(source, 131, 77, 3, 0, 0, 131, 77)), source) << threads << " threads";
    }
}

TEST(CropWords, Refusals)
{
    const std::string outside = "Рамка выходит за пределы изображения";
    struct TCase {
        const char* Name;
        // Kept apart from W, H and S so that it can disagree with them: 11 words against 4 * 3 * 1
        // = 12.
        std::size_t Length;
        int W, H, S, X, Y, FW, FH;
        std::string Message;
    };
    // clang-format off
    const TCase cases[] = {
        {"no data, bad frame too", 0, 4, 3, 1, -1, 0, 0, 0, "Нет данных исходного изображения"},
        {"one column beyond the right edge", 12, 4, 3, 1, 3, 0, 2, 1, outside},
        {"one row beyond the bottom edge", 12, 4, 3, 1, 0, 1, 1, 3, outside},
        {"negative column", 12, 4, 3, 1, -1, 0, 1, 1, outside},
        {"negative row", 12, 4, 3, 1, 0, -1, 1, 1, outside},
        {"zero width", 12, 4, 3, 1, 0, 0, 0, 1, outside},
        {"negative height", 12, 4, 3, 1, 0, 0, 1, -1, outside},
        {"sum past 32 bits", 12, 4, 3, 1, 0x7FFFFFFF, 0, 0x7FFFFFFF, 1, outside},
        {"image with no columns", 12, 0, 3, 1, 0, 0, 1, 1, outside},
        {"array shorter than the image", 11, 4, 3, 1, 0, 0, 1, 1,
         "Размеры изображения не соответствуют массиву отсчётов"},
        {"no samples per pixel", 12, 4, 3, 0, 0, 0, 1, 1,
         "Размеры изображения не соответствуют массиву отсчётов"},
    };
    // clang-format on
    for (const TCase& c : cases) {
        const TWords source(c.Length, 1);
        try {
            CropWords(source, c.W, c.H, c.S, c.X, c.Y, c.FW, c.FH);
            // Reached only if CropWords returned. The first case breaks two rules at once, so its
            // message also fixes the order of the checks: missing data before a bad frame.
            ADD_FAILURE() << c.Name << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.Name;
        }
    }
}

}  // namespace
