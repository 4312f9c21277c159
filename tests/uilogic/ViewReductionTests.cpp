/*
 * Exercises two ways of turning a 24-bit BGR image into a smaller 32-bit one: averaging each box
 * of source pixels, and picking one pixel per box. Each test paints a small bitmap, runs the
 * reduction and compares whole target pixels, whose top byte is expected to be 0xFF. The images
 * are chosen so that rounding, uneven boxes and thin detail show up as exact values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ViewReduction.h"

namespace {

struct TBitmap {
    int Width, Height;
    std::size_t Stride;
    std::vector<std::uint8_t> Bytes;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, so the stride is 16.
    // Padding and unset pixels start as zero, so a new bitmap is black.
    TBitmap(int width, int height)
        : Width(width), Height(height), Stride((std::size_t(width) * 3 + 3) & ~std::size_t(3)),
          Bytes(Stride * std::size_t(height), 0)
    {
    }
    void Set(int x, int y, std::uint8_t blue, std::uint8_t green, std::uint8_t red)
    {
        std::uint8_t* p = &Bytes[std::size_t(y) * Stride + std::size_t(x) * 3];
        p[0] = blue;
        p[1] = green;
        p[2] = red;
    }
};

std::vector<std::uint32_t> Reduce(const TBitmap& source, int width, int height)
{
    // Target rows are packed at width * 4 bytes, so pixel (x, y) is element y * width + x.
    std::vector<std::uint32_t> target(std::size_t(width) * height, 0);
    ReduceBgr24ToRgb32(source.Bytes.data(), source.Width, source.Height, source.Stride,
                       reinterpret_cast<std::uint8_t*>(target.data()), width, height, std::size_t(width) * 4, 0,
                       height);
    return target;
}

}  // namespace

TEST(ViewReduction, AveragesEachBoxWithRounding)
{
    TBitmap source(4, 2);
    source.Set(0, 0, 10, 0, 255);
    source.Set(1, 0, 11, 0, 255);
    source.Set(0, 1, 10, 0, 0);
    source.Set(1, 1, 10, 3, 0);
    // The other three pixels of this box stay black, so the mean is 200 / 4 = 50, which is 0x32.
    source.Set(2, 0, 200, 200, 200);
    const std::vector<std::uint32_t> target = Reduce(source, 2, 1);
    // Left box: blue (10+11+10+10)/4 = 10.25 -> 10, green 0.75 -> 1, red 127.5 -> 128.
    EXPECT_EQ(target[0], 0xFF80010Au);
    // Right box: one bright pixel of four.
    EXPECT_EQ(target[1], 0xFF323232u);
}

TEST(ViewReduction, ThinLineSurvivesAReductionThatSamplingWouldMiss)
{
    // A one-pixel white column in a black 9 x 9 image, reduced to 3 x 3.
    TBitmap source(9, 9);
    for (int y = 0; y < 9; ++y)
        source.Set(4, y, 255, 255, 255);
    // The middle boxes span columns 3 to 5, so 3 of their 9 pixels are white.
    const std::vector<std::uint32_t> target = Reduce(source, 3, 3);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(target[std::size_t(y) * 3 + 0], 0xFF000000u);
        EXPECT_EQ(target[std::size_t(y) * 3 + 1], 0xFF555555u);  // 255 / 3
        EXPECT_EQ(target[std::size_t(y) * 3 + 2], 0xFF000000u);
    }
}

TEST(ViewReduction, UnevenBoxesCoverEverySourcePixelOnce)
{
    // 5 -> 2: boxes of 2 and 3 columns; a uniform image stays uniform.
    TBitmap source(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source.Set(x, y, 90, 90, 90);
    // 90 is 0x5A. Taking in the zero padding byte at a row's end, or dividing by a count other
    // than the pixels summed, would move a result off it.
    for (std::uint32_t pixel : Reduce(source, 2, 2))
        EXPECT_EQ(pixel, 0xFF5A5A5Au);
}

// The stand-in takes the pixel at each box's centre: 7 columns into 3 boxes
// of 7/3 pixels have their centres at columns 1, 3 and 5.
TEST(ViewReduction, SamplingTakesEachBoxsCentrePixel)
{
    TBitmap source(7, 4);
    // Each pixel encodes its own position, so a wrong result tells which column and row it was
    // read from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            source.Set(x, y, std::uint8_t(x), std::uint8_t(y), std::uint8_t(10 * x + y));
    std::vector<std::uint32_t> target(3 * 2, 0);
    SampleBgr24ToRgb32(source.Bytes.data(), source.Width, source.Height, source.Stride,
                       reinterpret_cast<std::uint8_t*>(target.data()), 3, 2, 3 * 4, 0, 2);
    const auto pixel = [](int x, int y) {
        return 0xFF000000u | std::uint32_t(10 * x + y) << 16 | std::uint32_t(y) << 8 | std::uint32_t(x);
    };
    // Downwards, 4 rows fall into 2 boxes with their centres at rows 1 and 3.
    EXPECT_EQ(target, (std::vector<std::uint32_t>{pixel(1, 1), pixel(3, 1), pixel(5, 1), pixel(1, 3), pixel(3, 3),
                                                  pixel(5, 3)}));
}
