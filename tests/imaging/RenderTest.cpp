/*
 * Tests turning 16-bit samples into a bitmap of three bytes a pixel. The brightness, contrast and
 * gamma table is checked first, against literal levels, then the rendering of whole images, then
 * that of a window into a caller's buffer. Where no literal result is practical, one rendering
 * serves as the reference for another: a single-threaded run for the threaded ones, and the whole
 * bitmap for its windows. Random input comes from fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DisplayRender.h"
#include "Exception.h"
#include "ImagingTestUtils.h"

namespace {

using TWords = std::vector<std::uint16_t>;

// The defaults are the neutral adjustments, so a test that leaves them out sees the high byte of
// each sample, complemented for photometric 0.
std::unique_ptr<TDisplayBitmap> Render(const TWords& words, int w, int h, int s, int photometric, int brightness = 0,
                                       double contrast = 0, double gamma = 1)
{
    return RenderToBitmap(words, w, h, s, std::uint16_t(photometric), brightness, contrast, gamma);
}

// Blue, green, red of pixel x in row y.
std::vector<int> Pixel(const TDisplayBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

// Results are clamped and rounded: at brightness 100 level 155 gives 255, and 192, which would be
// 292, stays at 255. Gamma is the exponent: 255 * (192 / 255)^10 is about 14.9, shown as 15.
// Positive contrast flattens the middle levels (64 and 192 become 124 and 132), while negative
// contrast spreads them (4 and 252).
TEST(LevelTable, AdjustmentsAtListedLevels)
{
    struct TCase {
        const char* Name;
        int Brightness;
        double Contrast, Gamma;
        std::vector<std::pair<int, int>> Levels;  // level -> shown
    };
    // clang-format off
    const TCase cases[] = {
        {"brightness 255", 255, 0, 1, {{0, 255}, {1, 255}, {128, 255}, {255, 255}}},
        {"brightness -255", -255, 0, 1, {{0, 0}, {128, 0}, {254, 0}, {255, 0}}},
        {"brightness 100", 100, 0, 1, {{0, 100}, {128, 228}, {155, 255}, {192, 255}}},
        {"gamma 10", 0, 0, GammaFromTrackBar(100),
         {{0, 0}, {128, 0}, {192, 15}, {224, 70}, {254, 245}, {255, 255}}},
        {"gamma 0.1", 0, 0, GammaFromTrackBar(-100), {{0, 0}, {1, 147}, {128, 238}, {255, 255}}},
        {"contrast 5", 0, 5.0, 1,
         {{0, 0}, {1, 3}, {32, 84}, {64, 124}, {128, 127}, {192, 132}, {224, 172}, {254, 252}, {255, 255}}},
        {"contrast -5", 0, -5.0, 1, {{0, 0}, {32, 0}, {64, 4}, {128, 129}, {192, 252}, {255, 255}}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        const TLevelTable table = BuildLevelTable(c.Brightness, c.Contrast, c.Gamma);
        for (const auto& [level, shown] : c.Levels)
            EXPECT_EQ(table[level], shown) << c.Name << ", level " << level;
    }
}

TEST(LevelTable, NeutralIsIdentityAndGammaSteps)
{
    EXPECT_TRUE(AdjustmentsAreNeutral(0, 0.0, GammaFromTrackBar(0)));
    // The smallest steps count as adjustments: 0.01 of contrast, one of brightness, one track bar
    // position of gamma.
    EXPECT_FALSE(AdjustmentsAreNeutral(0, 0.01, 1.0));
    EXPECT_FALSE(AdjustmentsAreNeutral(-1, 0.0, 1.0));
    EXPECT_FALSE(AdjustmentsAreNeutral(0, 0.0, GammaFromTrackBar(1)));
    const TLevelTable table = BuildLevelTable(0, 0.0, 1.0);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(table[i], i);

    // The centre position must be exactly 1, while the others may differ by rounding. The values
    // follow 10^(position / 100), so 50 gives the square root of 10.
    EXPECT_EQ(GammaFromTrackBar(0), 1.0);
    EXPECT_DOUBLE_EQ(GammaFromTrackBar(-100), 0.1);
    EXPECT_DOUBLE_EQ(GammaFromTrackBar(100), 10.0);
    EXPECT_NEAR(GammaFromTrackBar(50), 3.16227766016838, 1e-12);
}

TEST(LevelTable, AbsurdInputsStayInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The largest int plus a level does not fit in an int, and converting NaN to an integer is
    // undefined in C++, so both need handling before an entry is written.
    const TLevelTable table = BuildLevelTable(0x7FFFFFFF, nan, -3.0);
    EXPECT_EQ(table[0], 0);  // NaN levels show black
}

TEST(RenderToBitmap, GreyLevelsAndWhiteIsZero)
{
    const TWords grey = {0x1234, 0, 65535, 0x80FF};
    struct TCase {
        int Photometric;
        std::vector<int> Levels;
    };
    // The low byte is dropped, not rounded: 0x80FF shows 0x80. Photometric 0 shows the complement,
    // so 0x12 becomes 255 - 0x12 = 0xED.
    const TCase cases[] = {{1, {0x12, 0, 255, 0x80}}, {0, {0xED, 255, 0, 0x7F}}};
    for (const TCase& c : cases) {
        const auto bitmap = Render(grey, 4, 1, 1, c.Photometric);
        for (int x = 0; x < 4; ++x) {
            const int level = c.Levels[x];
            EXPECT_EQ(Pixel(*bitmap, x, 0), (std::vector<int>{level, level, level}))
                << "photometric " << c.Photometric << ", pixel " << x;
        }
    }
}

TEST(RenderToBitmap, WhiteIsZeroComplementsBeforeTheAdjustments)
{
    // The order matters: adding 100 to 0xFF first would clamp to 255, whose complement is 0 and
    // not 100.
    const auto bitmap = Render({0xFF00, 0x0000}, 2, 1, 1, 0, 100);
    EXPECT_EQ(Pixel(*bitmap, 0, 0)[0], 100);  // 0xFF -> 0 -> +100
    EXPECT_EQ(Pixel(*bitmap, 1, 0)[0], 255);
}

TEST(RenderToBitmap, ColourAndExtraSamples)
{
    // Red, green, blue, alpha: written blue, green, red; the alpha never shows.
    const auto rgba = Render({0x1100, 0x2200, 0x33FF, 0xFFFF}, 1, 1, 4, 2);
    EXPECT_EQ(Pixel(*rgba, 0, 0), (std::vector<int>{0x33, 0x22, 0x11}));
    // Brightness moves each channel alike: 0x33, 0x22 and 0x11 less 0x11 are 0x22, 0x11 and 0.
    const auto rgb = Render({0x1100, 0x2200, 0x33FF}, 1, 1, 3, 2, -0x11);
    EXPECT_EQ(Pixel(*rgb, 0, 0), (std::vector<int>{0x22, 0x11, 0x00}));
    // With two samples only the first is shown, as grey in all three channels.
    const auto greyAlpha = Render({0x4000, 0xFFFF}, 1, 1, 2, 1);
    EXPECT_EQ(Pixel(*greyAlpha, 0, 0), (std::vector<int>{0x40, 0x40, 0x40}));
}

TEST(RenderToBitmap, RefusesOtherColourModels)
{
    const std::string grey = "Неподдерживаемая цветовая модель для одноканального изображения.\r\n"
                             "PhotometricInterpretation = 2 (ожидалось 0=WhiteIsZero или 1=BlackIsZero)";
    struct TCase {
        int Samples, Photometric;
        std::string Message;
    };
    // One and two samples share the single-channel message; the other cases get the general one,
    // which also names the sample count. The text is compared whole, line break included.
    const TCase cases[] = {
        {2, 2, grey},
        {1, 2, grey},
        {3, 1, "Неподдерживаемая цветовая модель.\r\nSamplesPerPixel = 3, PhotometricInterpretation = 1"},
        {4, 0, "Неподдерживаемая цветовая модель.\r\nSamplesPerPixel = 4, PhotometricInterpretation = 0"},
        {5, 2, "Неподдерживаемая цветовая модель.\r\nSamplesPerPixel = 5, PhotometricInterpretation = 2"},
        {0, 1, "Неподдерживаемая цветовая модель.\r\nSamplesPerPixel = 0, PhotometricInterpretation = 1"},
        {-1, 65535, "Неподдерживаемая цветовая модель.\r\nSamplesPerPixel = -1, PhotometricInterpretation = 65535"},
    };
    // Ten words are enough for one pixel of up to five samples, so the array length is not what
    // gets refused.
    const TWords words(10, 0);
    for (const TCase& c : cases) {
        try {
            Render(words, 1, 1, c.Samples, c.Photometric);
            ADD_FAILURE() << c.Samples << "/" << c.Photometric << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST(RenderToBitmap, RefusesAnArrayShorterThanTheImage)
{
    const std::string message = "Размеры изображения не соответствуют массиву отсчётов";
    for (auto [w, h] : {std::pair{3, 2}, std::pair{-1, 1}, std::pair{1, -1}}) {
        try {
            // A 3 x 2 image of three samples needs 18 words, so 17 is one short. A negative side
            // must give the same message.
            Render(TWords(17, 0), w, h, 3, 2);
            ADD_FAILURE() << w << " x " << h << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    EXPECT_NO_THROW(Render(TWords(19, 0), 3, 2, 3, 2));  // longer is fine

    // A side of zero is valid and needs no samples; the other side is kept.
    const auto empty = Render({}, 0, 5, 1, 1);
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_EQ(empty->Height(), 5);
}

TEST(RenderToBitmap, SinglePixelRowIsPaddedToFourBytes)
{
    const auto bitmap = Render({0xAB00}, 1, 1, 1, 1);
    ASSERT_EQ(bitmap->Width(), 1);
    ASSERT_EQ(bitmap->Height(), 1);
    EXPECT_EQ(bitmap->Stride(), 4u);
    const std::uint8_t* row = bitmap->ScanLine(0);
    // Three bytes of pixel round up to a stride of four, and the padding byte must be zero.
    EXPECT_EQ((std::vector<int>{row[0], row[1], row[2], row[3]}), (std::vector<int>{0xAB, 0xAB, 0xAB, 0}));
}

TEST(RenderToBitmap, SameBitmapOnAnyNumberOfThreads)
{
    std::mt19937 rng(11);
    // 97 rows divide evenly by neither 2 nor 5, so the ranges cannot all be equal.
    const int w = 203, h = 97;
    struct TCase {
        int Samples, Photometric, Brightness;
        double Contrast, Gamma;
    };
    const TCase cases[] = {{1, 0, 0, 0, 1}, {2, 1, 20, 1.5, 0.4}, {3, 2, 0, 0, 1}, {4, 2, -30, -2, 3}};
    for (const TCase& c : cases) {
        const TWords words = RandomWords(std::size_t(w) * h * c.Samples, rng);
        auto rendered = [&](unsigned threads) {
            // The forced count ends with each call of the lambda, so the runs do not affect one
            // another.
            TForcedThreads forced(threads);
            const auto b = Render(words, w, h, c.Samples, c.Photometric, c.Brightness, c.Contrast, c.Gamma);
            // Whole rows are compared, padding included: 203 pixels take 609 bytes, padded to 612.
            return std::vector<std::uint8_t>(b->Bits(), b->Bits() + b->Stride() * h);
        };
        const std::vector<std::uint8_t> single = rendered(1);
        EXPECT_EQ(rendered(2), single) << c.Samples << " samples";
        EXPECT_EQ(rendered(5), single) << c.Samples << " samples";
    }
}

// The loupe renders a window of the image; each of its pixels must be the
// whole bitmap's pixel, under every colour model and adjustment.
TEST(RenderWindowInto, EqualsTheSamePixelsOfTheWholeBitmap)
{
    std::mt19937 rng(5);
    const int w = 37, h = 23;
    struct TCase {
        int Samples, Photometric, Brightness;
        double Contrast, Gamma;
        TRenderWindow Window;
    };
    // clang-format off
    const TCase cases[] = {
        {1, 0, 0, 0, 1, {0, 0, w, h}},          // the whole image, WhiteIsZero
        {2, 1, 20, 1.5, 0.4, {5, 7, 9, 4}},
        {3, 2, 0, 0, 1, {w - 1, h - 1, 1, 1}},  // the last pixel
        {4, 2, -30, -2, 3, {30, 0, 7, h}},      // against the right edge
        {3, 2, 10, 0, 1, {3, 3, 0, 0}},         // nothing
    };
    // clang-format on
    for (const TCase& c : cases) {
        const TWords words = RandomWords(std::size_t(w) * h * c.Samples, rng);
        const auto whole = Render(words, w, h, c.Samples, c.Photometric, c.Brightness, c.Contrast, c.Gamma);
        const std::size_t stride = std::size_t(c.Window.Width) * 3 + 5;  // a stride of the caller's own
        // The 0xEE filling shows any write past a row's pixels. The extra byte gives even the
        // empty window one byte to check.
        std::vector<std::uint8_t> target(stride * std::size_t(c.Window.Height) + 1, 0xEE);
        RenderWindowInto(words, w, h, c.Samples, std::uint16_t(c.Photometric), c.Window, c.Brightness, c.Contrast,
                         c.Gamma, target.data(), stride);
        for (int y = 0; y < c.Window.Height; ++y) {
            // The window's row y is the bitmap's row Top + y, starting three bytes for each pixel
            // of Left.
            const std::uint8_t* expected = whole->ScanLine(c.Window.Top + y) + 3 * c.Window.Left;
            const std::uint8_t* row = target.data() + std::size_t(y) * stride;
            EXPECT_TRUE(std::equal(row, row + 3 * c.Window.Width, expected)) << c.Samples << " samples, row " << y;
            EXPECT_EQ(row[3 * c.Window.Width], 0xEE) << "beyond the window";
        }
    }
}

TEST(RenderWindowInto, RefusesAWindowNotWhollyInsideTheImage)
{
    const TWords words(4 * 3, 0);
    std::vector<std::uint8_t> target(64);
    // In a 4 x 3 image these start left of it, are one column too wide, end one row too low (1 + 3
    // = 4), and have a negative width.
    for (const TRenderWindow window : {TRenderWindow{-1, 0, 2, 2}, TRenderWindow{0, 0, 5, 1}, TRenderWindow{2, 1, 2, 3},
                                       TRenderWindow{0, 0, -1, 1}}) {
        EXPECT_THROW(RenderWindowInto(words, 4, 3, 1, 1, window, 0, 0, 1, target.data(), 16), Exception)
            << window.Left << "," << window.Top << " " << window.Width << "x" << window.Height;
    }
    EXPECT_THROW(RenderWindowInto(words, 4, 3, 3, 1, {0, 0, 1, 1}, 0, 0, 1, target.data(), 16), Exception)
        << "colour model";
}

}  // namespace
