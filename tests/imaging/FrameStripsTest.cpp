#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "FilmScanGenerator.h"
#include "FrameFinder.h"
#include "ImageTransform.h"

namespace {

using K = TFilmKind;
using F = TFilmFormat;

struct TStripCase {
    const char* Name;
    TFilmKind Kind;
    TFilmFormat Format;
    std::int32_t Frames = 4, Strips = 1;
    bool Portrait = false, Inverted = false, EdgePrint = false;
    std::int32_t BlankFrame = -1;
    double GapJitter = 0;
    bool MixedExposure = false;
    THolder Holder = THolder::Black;
    TScene Scene = TScene::Texture;
};

void PrintTo(const TStripCase& c, std::ostream* out) { *out << c.Name; }

TScanRecipe RecipeOf(const TStripCase& c, std::uint32_t seed)
{
    TScanRecipe r;
    r.Seed = seed;
    r.Kind = c.Kind;
    r.Format = c.Format;
    r.Holder = c.Holder;
    r.Scene = c.Scene;
    r.StripFrames = c.Frames;
    r.Strips = c.Strips;
    r.Portrait = c.Portrait;
    r.Inverted = c.Inverted;
    r.EdgePrint = c.EdgePrint;
    r.BlankFrame = c.BlankFrame;
    r.GapJitter = c.GapJitter;
    r.MixedExposure = c.MixedExposure;
    r.LongSide = 900;
    return r;
}

std::vector<TFilmFrame> FindAll(const TFilmScan& s, TPoint frameSize = {})
{
    return FindFilmFrames(s.Samples, s.Width, s.Height, s.SamplesPerPixel, s.Photometric, frameSize);
}

// clang-format off
const TStripCase kStrips[] = {
    {"35 mm strip of six, colour negative", K::ColourNegative, F::Film35, 6},
    {"35 mm strip of two, b&w negative, open gate", K::BlackWhiteNegative, F::Film35, 2, 1, false, false, false, -1, 0,
     false, THolder::OpenGate, TScene::Landscape},
    {"120 strip of 6x4.5", K::ColourNegative, F::Medium645, 4},
    {"120 strip of 6x6, upright", K::BlackWhiteNegative, F::Medium66, 3, 1, true},
    {"120 strip of 6x7", K::ColourNegative, F::Medium67, 3, 1, false, true},
    {"120 strip of 6x9", K::ColourNegative, F::Medium69, 2},
    {"half-frame pairs", K::ColourNegative, F::HalfFrame, 4},
    {"panoramic frames", K::BlackWhiteNegative, F::Panoramic, 2},
    {"two strips side by side, inverted positive, edge print", K::ColourNegative, F::Film35, 3, 2, true, true, true},
    {"three strips in a flatbed holder", K::ColourNegative, F::Film35, 4, 3},
    {"irregular spacing", K::ColourNegative, F::Film35, 5, 1, false, false, false, -1, 0.5},
    {"a blank frame in the middle", K::BlackWhiteNegative, F::Film35, 5, 1, false, false, false, 2},
    {"under- and over-exposed frames", K::ColourNegative, F::Film35, 5, 1, false, false, false, -1, 0, true},
    {"dark pictures at a black rebate", K::ColourNegative, F::Film35, 4, 2, true, true, true, -1, 0, false,
     THolder::Black, TScene::Night},
    {"slides with a black rebate", K::Slide, F::Film35, 4, 1, false, false, false, -1, 0, false, THolder::OpenGate,
     TScene::Landscape},
    {"night slides whose ends vanish into the rebate", K::Slide, F::Film35, 5, 1, false, false, false, 2, 0, false,
     THolder::Black, TScene::Night},
    {"night slides of 6x7 beside a blank frame, the one step seen spanning two", K::Slide, F::Medium67, 4, 1, false,
     false, false, 1, 0, false, THolder::Black, TScene::Night},
};
// clang-format on

class StripScan : public ::testing::TestWithParam<TStripCase> {};

// Every whole frame, each edge within a few pixels, in order along the film;
// the frames the border cuts are never among them.
TEST_P(StripScan, FindsEveryWholeFrameInOrder)
{
    const TFilmScan s = GenerateFilmScan(RecipeOf(GetParam(), 3));
    ASSERT_GE(s.Frames.size(), 2u);
    const std::vector<TFilmFrame> found = FindAll(s);
    ASSERT_EQ(found.size(), s.Frames.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const TFrameTruth& t = s.Frames[i];
        EXPECT_NEAR(found[i].Left, t.Left, 3) << i;
        EXPECT_NEAR(found[i].Top, t.Top, 3) << i;
        EXPECT_NEAR(found[i].Left + found[i].Width, t.Left + t.Width, 3) << i;
        EXPECT_NEAR(found[i].Top + found[i].Height, t.Top + t.Height, 3) << i;
    }
    // FindFilmFrame gives the first along the film.
    const TFilmFrame first = FindFilmFrame(s.Samples, s.Width, s.Height, s.SamplesPerPixel, s.Photometric, {});
    ASSERT_TRUE(first.Found);
    EXPECT_EQ((std::vector{first.Left, first.Top, first.Width, first.Height}),
              (std::vector{found[0].Left, found[0].Top, found[0].Width, found[0].Height}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, StripScan, ::testing::ValuesIn(kStrips), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.Name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// Turning or mirroring the scan turns or mirrors every frame exactly; only
// the order may change, as the order along the film is read anew.
TEST(FrameStrips, FollowTurnsAndMirrorsForEveryFrame)
{
    for (const TStripCase& c : {kStrips[0], kStrips[8], kStrips[11]}) {
        const TFilmScan s = GenerateFilmScan(RecipeOf(c, 5));
        const std::vector<TFilmFrame> base = FindAll(s);
        ASSERT_GE(base.size(), 2u) << c.Name;
        for (const TTransformType t : {tt90CW, tt90CCW, tt180, ttFlipH}) {
            TSampleArray turned;
            std::int32_t w = 0, h = 0;
            TransformWords(s.Samples, s.Width, s.Height, s.SamplesPerPixel, t, turned, w, h);
            const std::vector<TFilmFrame> found =
                FindFilmFrames(turned.span(), w, h, s.SamplesPerPixel, s.Photometric, {});
            std::vector<std::vector<std::int32_t>> expected, got;
            for (const TFilmFrame& f : base) {
                TPoint size, pos;
                TransformFrame(t, {f.Width, f.Height}, {f.Left, f.Top}, s.Width, s.Height, size, pos);
                expected.push_back({pos.X, pos.Y, size.X, size.Y});
            }
            for (const TFilmFrame& f : found)
                got.push_back({f.Left, f.Top, f.Width, f.Height});
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected) << c.Name << " after " << int(t);
        }
    }
}

// Vertical strips side by side read left strip first, each top to bottom;
// horizontal ones top strip first, each left to right.
TEST(FrameStrips, OrderFollowsTheFilm)
{
    for (const bool upright : {true, false}) {
        TStripCase c = kStrips[9];
        c.Portrait = upright;
        const TFilmScan s = GenerateFilmScan(RecipeOf(c, 7));
        const std::vector<TFilmFrame> found = FindAll(s);
        ASSERT_EQ(found.size(), s.Frames.size()) << upright;
        for (std::size_t i = 1; i < found.size(); ++i) {
            const TFilmFrame &a = found[i - 1], &b = found[i];
            const bool sameStrip = s.Frames[i - 1].Strip == s.Frames[i].Strip;
            const std::int32_t alongA = upright ? a.Top : a.Left, alongB = upright ? b.Top : b.Left;
            const std::int32_t acrossA = upright ? a.Left : a.Top, acrossB = upright ? b.Left : b.Top;
            if (sameStrip)
                EXPECT_LT(alongA, alongB) << upright << " " << i;
            else
                EXPECT_LT(acrossA + (upright ? a.Width : a.Height), acrossB) << upright << " " << i;
        }
    }
}

// A strip whose frames are all cut by the border, and a scan cut to the
// picture: nothing is a whole frame.
TEST(FrameStrips, ReturnsNoFrameTheBorderCuts)
{
    TStripCase c = kStrips[0];
    c.Frames = 1;  // one whole frame and two cut ones
    const TFilmScan one = GenerateFilmScan(RecipeOf(c, 9));
    for (const TFilmFrame& f : FindAll(one)) {
        ASSERT_EQ(one.Frames.size(), 1u);
        EXPECT_NEAR(f.Left, one.Frames[0].Left, 3);
        EXPECT_NEAR(f.Width, one.Frames[0].Width, 6);
    }
    // Crop the strip inside its first and last whole frames: every frame left is cut.
    const TFilmScan s = GenerateFilmScan(RecipeOf(kStrips[0], 3));
    const std::int32_t left = s.Frames.front().Left + s.Frames.front().Width / 2;
    const std::int32_t right = s.Frames.back().Left + s.Frames.back().Width / 2;
    const std::int32_t width = right - left, spp = s.SamplesPerPixel;
    std::vector<std::uint16_t> cut(std::size_t(width) * s.Height * spp);
    for (std::int32_t y = 0; y < s.Height; ++y)
        std::copy_n(&s.Samples[(std::size_t(y) * s.Width + left) * spp], std::size_t(width) * spp,
                    &cut[std::size_t(y) * width * spp]);
    for (const TFilmFrame& f : FindFilmFrames(cut, width, s.Height, spp, s.Photometric, {})) {
        // Only the whole frames between the two cut ones may be found.
        EXPECT_GT(f.Left, 0);
        EXPECT_LT(f.Left + f.Width, width);
        EXPECT_GE(f.Left + left, s.Frames[1].Left - 3);
    }
}

// A 120 strip with one whole frame between two cut ones gives that frame.
// Between frames the border cuts, alone or beside a blank frame.
TEST(FrameStrips, FindTheOneWholeFrameOfAStrip)
{
    for (const std::int32_t blank : {-1, 0}) {
        TStripCase c = kStrips[4];
        c.Frames = blank < 0 ? 1 : 2;
        c.BlankFrame = blank;
        const TFilmScan s = GenerateFilmScan(RecipeOf(c, 3));
        ASSERT_EQ(s.Frames.size(), 1u) << blank;
        const std::vector<TFilmFrame> found = FindAll(s);
        ASSERT_EQ(found.size(), 1u) << blank;
        EXPECT_NEAR(found[0].Left, s.Frames[0].Left, 3) << blank;
        EXPECT_NEAR(found[0].Left + found[0].Width, s.Frames[0].Left + s.Frames[0].Width, 3) << blank;
    }
}

// A night slide crossed top to bottom by a tower as black as the holder: the two
// parts beside it, of different widths, are not two strips of one frame each.
TEST(FrameStrips, NeverSplitOneFrameAtADarkStretchAcrossIt)
{
    const TFilmScan s = GenerateFilmScan(RandomCameraRecipe(201297, 1200, true));
    const std::vector<TFilmFrame> found = FindAll(s);
    ASSERT_LE(found.size(), 1u);
    if (!found.empty()) {
        EXPECT_NEAR(found[0].Left, s.Frames[0].Left, s.Width / 100);
        EXPECT_NEAR(found[0].Left + found[0].Width, s.Frames[0].Left + s.Frames[0].Width, s.Width / 100);
    }
}

// Two slides beside each other, one near black, the rebate between them black too: no frame
// returned spans both, whatever else is found.
TEST(FrameStrips, NoFrameSpansTheGapBetweenTwoSlides)
{
    for (const std::uint32_t seed : {301308u, 301685u, 301710u}) {
        const TFilmScan s = GenerateFilmScan(RandomStripRecipe(seed, 1200));
        for (const TFilmFrame& f : FindAll(s)) {
            const bool onAFrame = std::any_of(s.Frames.begin(), s.Frames.end(), [&](const TFrameTruth& t) {
                return std::abs(f.Left - t.Left) <= s.Width / 100 && std::abs(f.Top - t.Top) <= s.Width / 100 &&
                       std::abs(f.Width - t.Width) <= s.Width / 50 && std::abs(f.Height - t.Height) <= s.Width / 50;
            });
            EXPECT_TRUE(onAFrame) << seed << ": " << f.Left << "," << f.Top << " " << f.Width << "x" << f.Height;
        }
    }
}

// Frames smaller than the user's crop frame are not the frames the user means.
TEST(FrameStrips, KeepToTheUsersFrameSize)
{
    const TFilmScan s = GenerateFilmScan(RecipeOf(kStrips[0], 3));
    const TFrameTruth& t = s.Frames.front();
    EXPECT_EQ(FindAll(s, {t.Width * 9 / 10, t.Height * 9 / 10}).size(), s.Frames.size());
    for (const TFilmFrame& f : FindAll(s, {t.Width * 2, t.Height}))
        EXPECT_GE(f.Width, t.Width * 2 * 9 / 10);
}

}  // namespace
