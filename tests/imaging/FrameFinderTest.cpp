/*
 * Generates film scans whose true frame is known, runs the frame search on them and compares the
 * answer with that truth. A table row becomes a recipe, the recipe a scan, and the scan goes to
 * FindFilmFrame with or without a user's frame size. Framed scans must be located within a few
 * pixels; scans without a frame, with one cut by the border or with one of another shape must be
 * declined. Further tests demand identical answers after turning, mirroring or repeating the
 * samples.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "FilmScanGenerator.h"
#include "FrameFinder.h"
#include "ImageTransform.h"

namespace {

// Rows of the tables fill these fields by position, so a new field belongs at the end, with a
// default, or the existing rows change meaning.
struct TCase {
    const char* Name;
    TFilmKind Kind;
    TFilmFormat Format;
    THolder Holder;
    TScene Scene;
    // In degrees, positive for clockwise.
    double Tilt = 0;
    std::int32_t Samples = 3;
    bool Portrait = false;
    bool NeighbourRight = true;
};

// GoogleTest finds this by argument type and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

// The seed is passed in, so a test can repeat a scan or vary it while the row stays the same.
// Callers may still change the returned recipe before generating, as the tests for unframed and
// closely cropped scans do.
TScanRecipe RecipeOf(const TCase& c, std::uint32_t seed)
{
    TScanRecipe r;
    r.Seed = seed;
    r.Kind = c.Kind;
    r.Format = c.Format;
    r.Holder = c.Holder;
    r.Scene = c.Scene;
    r.TiltDegrees = c.Tilt;
    r.Samples = c.Samples;
    r.Portrait = c.Portrait;
    r.NeighbourRight = c.NeighbourRight;
    r.LongSide = 600;
    r.FrameShareX = 0.78, r.FrameShareY = 0.8;
    r.OffsetX = 0.06, r.OffsetY = -0.04;  // off the centre, where today's centring misses it
    return r;
}

// The default size of zero by zero means that no user's frame is given to go by.
TFilmFrame Find(const TFilmScan& s, TPoint frameSize = {})
{
    return FindFilmFrame(s.Samples, s.Width, s.Height, s.SamplesPerPixel, s.Photometric, frameSize);
}

using K = TFilmKind;
using F = TFilmFormat;
using H = THolder;
using S = TScene;

// clang-format off
const TCase kFramed[] = {
    {"colour negative, 35 mm, black holder", K::ColourNegative, F::Film35, H::Black, S::Landscape},
    {"b&w negative, 35 mm, open gate, one sample", K::BlackWhiteNegative, F::Film35, H::OpenGate, S::City, 0, 1},
    {"slide, 35 mm, black rebate in a black holder", K::Slide, F::Film35, H::Black, S::Texture},
    {"slide in an open gate", K::Slide, F::Film35, H::OpenGate, S::Landscape},
    {"half frame", K::ColourNegative, F::HalfFrame, H::Black, S::Texture},
    {"panoramic", K::BlackWhiteNegative, F::Panoramic, H::OpenGate, S::Landscape, 0, 1},
    {"6x4.5", K::Slide, F::Medium645, H::Black, S::Landscape},
    {"6x6 with buildings", K::ColourNegative, F::Medium66, H::OpenGate, S::City},
    {"6x7", K::BlackWhiteNegative, F::Medium67, H::Black, S::Texture, 0, 1},
    {"6x9", K::ColourNegative, F::Medium69, H::Black, S::Landscape},
    {"night frame on colour negative", K::ColourNegative, F::Film35, H::Black, S::Night},
    {"thin negative fading out on one side", K::BlackWhiteNegative, F::Film35, H::Black, S::Thin},
    {"tilted a degree clockwise", K::ColourNegative, F::Film35, H::Black, S::Texture, 1.0},
    {"tilted anticlockwise, neighbour on one side only", K::Slide, F::Film35, H::Black, S::City, -0.7, 3, false,
     false},
    {"infrared fourth sample", K::ColourNegative, F::Film35, H::OpenGate, S::Landscape, 0, 4},
    {"portrait 6x7", K::ColourNegative, F::Medium67, H::Black, S::Texture, 0.4, 3, true},
};
// clang-format on

class FramedScan : public ::testing::TestWithParam<TCase> {};

// Each edge within a few pixels of the axis-aligned rectangle inside the
// exposed frame, with and without the user's frame size to go by.
TEST_P(FramedScan, FindsTheExposedFrame)
{
    const TFilmScan s = GenerateFilmScan(RecipeOf(GetParam(), 11));
    // A little smaller than the exposed frame, as a crop frame set inside it would be. For an
    // exposed frame of 500 x 400 this gives 460 x 380.
    const TPoint userFrame{std::int32_t(s.SizeX * 0.92), std::int32_t(s.SizeY * 0.95)};
    for (const TPoint size : {userFrame, TPoint{}}) {
        const TFilmFrame f = Find(s, size);
        ASSERT_TRUE(f.Found) << int(f.Reason);
        EXPECT_NEAR(f.Left, s.Left, 3);
        EXPECT_NEAR(f.Top, s.Top, 3);
        // Right and bottom are compared as edges, not as width and height: a left edge 3 pixels
        // off one way and a right edge 3 off the other pass, though the width is then 6 out.
        EXPECT_NEAR(f.Left + f.Width, s.Left + s.FrameWidth, 3);
        EXPECT_NEAR(f.Top + f.Height, s.Top + s.FrameHeight, 3);
        EXPECT_NEAR(f.TiltDegrees, s.Tilt, 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FramedScan, ::testing::ValuesIn(kFramed), [](const auto& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in a test name, so "6x4.5" becomes
    // "6x4_5". Two rows whose names differ only in punctuation would clash. The cast is needed
    // because isalnum is undefined for negative char values.
    for (const char ch : std::string(info.param.Name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// Scans already cut to the picture, with long straight lines, dark or faint
// content, or a window in a flat wall: nothing may be taken for a frame.
TEST(FrameFinder, DeclinesScansWithoutAFrame)
{
    const struct {
        TFilmKind Kind;
        TScene Scene;
    } cases[] = {{K::ColourNegative, S::Landscape},
                 {K::Slide, S::City},
                 {K::BlackWhiteNegative, S::Texture},
                 {K::ColourNegative, S::Night},
                 {K::Slide, S::Thin},
                 {K::ColourNegative, S::City},
                 {K::ColourNegative, S::Window},
                 {K::BlackWhiteNegative, S::Window}};
    std::uint32_t seed = 40;
    for (const auto& c : cases) {
        // Raised before use, so the cases run with seeds 41 to 48 and a failure message names the
        // seed to repeat. Fields left out of the braces keep their defaults: no tilt, three
        // samples.
        TScanRecipe r = RecipeOf({"", c.Kind, F::Film35, H::Black, c.Scene}, ++seed);
        r.Framed = false;
        const TFilmScan s = GenerateFilmScan(r);
        // A user's frame of nine tenths of the scan, 540 for a side of 600, must not tempt the
        // search into an answer, nor must having no size at all.
        for (const TPoint size : {TPoint{s.Width * 9 / 10, s.Height * 9 / 10}, TPoint{}}) {
            const TFilmFrame f = Find(s, size);
            EXPECT_FALSE(f.Found) << KindName(r) << " seed " << seed << ": " << f.Left << "," << f.Top << " " << f.Width
                                  << "x" << f.Height;
            // A refusal must carry a reason; None together with Found false would leave the caller
            // nothing to report.
            EXPECT_NE(f.Reason, TFrameDecline::None);
        }
    }
}

// A scanner's output cropped close: the frame covers most of the scan, a thin rebate on every
// side. Found; the same frame pushed over one side of the scan is the picture cut out already.
TEST(FrameFinder, TakesAFrameCroppedCloseButNotOneTheBorderCuts)
{
    // Rows are picked by index, here and in the tests below, so inserting or reordering rows in
    // kFramed silently changes which films are tested.
    const TCase cases[] = {kFramed[7], kFramed[6], kFramed[8]};  // 6x6 colour negative, 6x4.5 slide, 6x7 b&w
    for (const TCase& c : cases) {
        TScanRecipe r = RecipeOf(c, 23);
        // Replaces the looser shares set by RecipeOf: 3 % of the width and 2.5 % of the height are
        // left for the rebate of both sides together.
        r.FrameShareX = 0.97, r.FrameShareY = 0.975;
        r.OffsetX = 0.002, r.OffsetY = -0.002;
        const TFilmScan close = GenerateFilmScan(r);
        const TFilmFrame f = Find(close);
        ASSERT_TRUE(f.Found) << c.Name << ": " << int(f.Reason);
        EXPECT_NEAR(f.Left, close.Left, 3) << c.Name;
        EXPECT_NEAR(f.Top, close.Top, 3) << c.Name;
        EXPECT_NEAR(f.Left + f.Width, close.Left + close.FrameWidth, 3) << c.Name;
        EXPECT_NEAR(f.Top + f.Height, close.Top + close.FrameHeight, 3) << c.Name;

        // Only the horizontal values change; the vertical ones stay as above. A share of 0.985
        // leaves 0.015 of the width free, less than the shift of 0.02, so one side of the frame
        // falls outside the scan.
        r.FrameShareX = 0.985, r.OffsetX = -0.02;
        const TFilmScan cut = GenerateFilmScan(r);
        const TFilmFrame g = Find(cut);
        EXPECT_FALSE(g.Found) << c.Name << ": " << g.Left << "," << g.Top << " " << g.Width << "x" << g.Height;
    }
}

// Turning or mirroring the samples turns or mirrors the answer exactly.
TEST(FrameFinder, FollowsTurnsAndMirrorsExactly)
{
    // Tilted either way, panoramic, 6x7.
    const TCase cases[] = {kFramed[12], kFramed[13], kFramed[5], kFramed[8]};
    for (const TCase& c : cases) {
        const TFilmScan s = GenerateFilmScan(RecipeOf(c, 5));
        // This answer, not the generator's truth, is the reference below: the test asks for
        // consistency, and accuracy is checked elsewhere.
        const TFilmFrame base = Find(s);
        ASSERT_TRUE(base.Found) << c.Name << ": " << int(base.Reason);
        for (const TTransformType t : {tt90CW, tt90CCW, tt180, ttFlipH}) {
            TSampleArray turned;
            std::int32_t w = 0, h = 0;
            // Fills w and h with the size after the transform; a quarter turn swaps them, so the
            // search must be given these and not the scan's own.
            TransformWords(s.Samples, s.Width, s.Height, s.SamplesPerPixel, t, turned, w, h);
            const TFilmFrame f = FindFilmFrame(turned.span(), w, h, s.SamplesPerPixel, s.Photometric, {});
            TPoint size, pos;
            // Carries the first answer through the same transform to get the expected one. It
            // takes the size of the scan before turning, since the frame's position is given in
            // that scan.
            TransformFrame(t, {base.Width, base.Height}, {base.Left, base.Top}, s.Width, s.Height, size, pos);
            ASSERT_TRUE(f.Found) << c.Name << " after " << int(t) << ": " << int(f.Reason);
            EXPECT_EQ((TPoint{f.Left, f.Top}), pos) << c.Name << " after " << int(t);
            EXPECT_EQ((TPoint{f.Width, f.Height}), size) << c.Name << " after " << int(t);
            // A turn keeps the sense of the tilt, while a mirror reverses it: 1 degree clockwise
            // becomes -1. The comparison is exact, so the search may not favour a direction even
            // in rounding.
            EXPECT_EQ(f.TiltDegrees, t == ttFlipH ? -base.TiltDegrees : base.TiltDegrees)
                << c.Name << " after " << int(t);
        }
    }
}

// Grey as one sample, as three equal ones and with an infrared fourth: one answer.
TEST(FrameFinder, GivesOneAnswerForOneThreeAndFourSamples)
{
    const TFilmScan grey = GenerateFilmScan(RecipeOf(kFramed[1], 7));
    const std::size_t pixels = std::size_t(grey.Width) * grey.Height;
    std::vector<std::uint16_t> three(pixels * 3), four(pixels * 4);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t c = 0; c < 4; ++c) {
            // Unsigned arithmetic wraps at 32 bits, which this kind of generator relies on. The
            // upper 16 bits are used because its low bits repeat after short periods.
            noise = noise * 1664525u + 1013904223u;
            // The first three samples copy the grey value and the fourth is noise unrelated to the
            // picture, so a search that let it weigh in would give a different frame.
            const std::uint16_t v = c < 3 ? grey.Samples[i] : std::uint16_t(noise >> 16);
            if (c < 3)
                three[i * 3 + c] = v;
            four[i * 4 + c] = v;
        }
    const TFilmFrame one = Find(grey);
    ASSERT_TRUE(one.Found) << int(one.Reason);
    for (const auto* samples : {&three, &four}) {
        // Recovers the number of samples per pixel from the length: 3 for the first array, 4 for
        // the second.
        const std::int32_t spp = std::int32_t(samples->size() / pixels);
        const TFilmFrame f = FindFilmFrame(*samples, grey.Width, grey.Height, spp, 2, {});
        ASSERT_TRUE(f.Found) << spp;
        // No tolerance here: the picture is the same in each layout, so the frame must match to
        // the pixel.
        EXPECT_EQ((std::vector{f.Left, f.Top, f.Width, f.Height}),
                  (std::vector{one.Left, one.Top, one.Width, one.Height}))
            << spp;
    }
}

// A square 6x6 frame and a 3:2 crop frame: declined, and the reason says why.
TEST(FrameFinder, DeclinesAFrameOfAnotherSizeSayingSo)
{
    const TFilmScan s = GenerateFilmScan(RecipeOf(kFramed[7], 11));
    const std::int32_t width = std::int32_t(s.SizeX * 0.92);
    // With a width of 460 the height is 460 * 2 / 3 = 306, rounded down. That fits inside the
    // square frame, so the refusal has to come from the differing proportions.
    const TFilmFrame f = Find(s, {width, width * 2 / 3});
    EXPECT_FALSE(f.Found);
    EXPECT_EQ(f.Reason, TFrameDecline::OtherFrameSize);
}

TEST(FrameFinder, DeclinesSamplesThatDoNotFitTheSize)
{
    // Holds 24000 words. A height of 81 would need 24300, so that call must be refused rather than
    // read past the end; a width of zero is refused as well.
    const std::vector<std::uint16_t> samples(100 * 80 * 3, 1000);
    EXPECT_FALSE(FindFilmFrame(samples, 100, 81, 3, 2, {}).Found);
    EXPECT_FALSE(FindFilmFrame(samples, 0, 80, 3, 2, {}).Found);
    // Takes the first 1200 words of the same array, exactly 40 x 30 x 1, so the length is right
    // and the small size alone is the reason to decline.
    const TFilmFrame tiny = FindFilmFrame({samples.data(), 40 * 30}, 40, 30, 1, 1, {});
    EXPECT_FALSE(tiny.Found);
    EXPECT_EQ(tiny.Reason, TFrameDecline::TooSmall);
}

}  // namespace
