#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "FilmScanGenerator.h"
#include "FrameFinder.h"

namespace {

using K = TFilmKind;
using F = TFilmFormat;

// A camera scan of one 35 mm frame in a holder's window a little wider than the frame.
TScanRecipe CameraRecipe(TFilmKind kind, THolder holder, double baseBand, std::uint32_t seed)
{
    TScanRecipe r;
    r.Seed = seed;
    r.Kind = kind;
    r.Format = F::Film35;
    r.Holder = holder;
    r.Scene = TScene::Landscape;
    r.LongSide = 700;
    r.FrameShareX = 0.7, r.FrameShareY = 0.68;
    r.OffsetX = 0.02, r.OffsetY = -0.01;
    r.BaseBand = baseBand;
    return r;
}

TFilmFrame Find(const TFilmScan& s, TPoint frameSize = {})
{
    return FindFilmFrame(s.Samples, s.Width, s.Height, s.SamplesPerPixel, s.Photometric, frameSize);
}

// The largest distance of a found edge from the true one, in pixels.
std::int32_t EdgeError(const TFilmFrame& f, const TFrameTruth& t)
{
    return std::max({std::abs(f.Left - t.Left), std::abs(f.Top - t.Top), std::abs(f.Left + f.Width - t.Left - t.Width),
                     std::abs(f.Top + f.Height - t.Top - t.Height)});
}

std::string Box(const TFilmFrame& f)
{
    return std::to_string(f.Left) + "," + std::to_string(f.Top) + " " + std::to_string(f.Width) + "x" +
           std::to_string(f.Height);
}

// The film's outline against a black holder is the strongest rectangle of the
// scan; the frame lies a thin band of base inside it and is the one returned.
TEST(FrameAnatomy, TakesTheFrameInsideTheFilmsOutline)
{
    const struct {
        const char* Name;
        TFilmKind Kind;
        double BaseBand;  // millimetres: 1 % of the scan's width and a little more
    } cases[] = {{"colour negative", K::ColourNegative, 0.5},
                 {"b&w negative", K::BlackWhiteNegative, 0.8},
                 {"colour negative, a wider band", K::ColourNegative, 1.0}};
    for (const auto& c : cases) {
        const TFilmScan s = GenerateFilmScan(CameraRecipe(c.Kind, THolder::Black, c.BaseBand, 3));
        const TFilmFrame f = Find(s);
        ASSERT_TRUE(f.Found) << c.Name << ": " << int(f.Reason);
        EXPECT_LE(EdgeError(f, s.Frames.front()), 3) << c.Name << ": " << Box(f);
    }
}

// Bare base in the holder's window is a rectangle with nothing inside; so is
// bare film on a light box barely brighter, its level scattered only by noise.
TEST(FrameAnatomy, DeclinesBareBaseInAHolder)
{
    for (const TFilmKind kind : {K::ColourNegative, K::BlackWhiteNegative}) {
        TScanRecipe r = CameraRecipe(kind, THolder::Black, 0.6, 5);
        r.Framed = false;
        const TFilmScan s = GenerateFilmScan(r);
        const TFilmFrame f = Find(s);
        EXPECT_FALSE(f.Found) << int(kind) << ": " << Box(f);
    }
    for (const std::uint32_t seed : {201483u, 201567u}) {
        const TFilmScan s = GenerateFilmScan(RandomCameraRecipe(seed, 1200, false));
        const TFilmFrame f = Find(s);
        EXPECT_FALSE(f.Found) << "seed " << seed << ": " << Box(f);
    }
}

// Camera scans in a black holder as they come (a band of base down to a
// fraction of a percent, sprocket holes, perspective, a side fading into the
// base): every frame returned has each edge within 1 % of the width.
TEST(FrameAnatomy, NeverReturnsTheOutlineOfACameraScan)
{
    for (std::uint32_t seed = 70; seed < 100; ++seed) {
        TScanRecipe r = RandomCameraRecipe(seed, 600, true);
        r.Holder = THolder::Black;
        const TFilmScan s = GenerateFilmScan(r);
        const TFilmFrame f = Find(s);
        if (f.Found) {
            EXPECT_LE(EdgeError(f, s.Frames.front()), s.Width / 100) << "seed " << seed << ": " << Box(f);
        }
    }
}

// Camera scans where the outline once passed for the frame: found, it is the
// frame inside, each edge within 1 % of the width.
TEST(FrameAnatomy, TakesTheFrameInsideAnOutlineOfAnyKind)
{
    const struct {
        std::uint32_t Seed;
        const char* What;
        bool MustFind;
    } cases[] = {
        {201028, "the band of base along one side only, the base itself outside the others", true},
        {201056, "a slide's black rebate on a light box beside a dark picture: a small step but several stops", true},
        {201134, "a band of base inside some sides, the others stepping from outside straight into the picture", true},
        {201001, "a night negative whose picture by one side steps weakly from the band, at the others' level", true},
        {201073, "a night slide in a dim holder brighter than its rebate: the rebate half a stop under the picture",
         true},
        {201140, "another, its outline placed a pixel or two inside the holder's edge", true},
        {201042, "a night slide on a light box: the picture flat against the light, the rebate black within it", true},
        {201012, "a band of base three pixels wide between sprocket holes and the picture, at the others' level", true},
        {201138, "a slide's black rebate three pixels wide inside a side, at the others' level", true},
        {201050,
         "the frame's own edge with base outside one side, bands inside the others, one fading into the picture", true},
        {201116, "base outside one side, inside the others bands too thin to be found alone", true},
        {201408, "a thin night negative on a light box: under a stop from its band on all sides but one", true},
        {201448, "a slide's picture darkening toward one side in a ramp from the black rebate", false},
        {201085,
         "a slide's black rebate between white sprocket holes and the picture, the holes where the base was read",
         true},
    };
    for (const auto& c : cases) {
        const TFilmScan s = GenerateFilmScan(RandomCameraRecipe(c.Seed, 1200, true));
        const TFilmFrame f = Find(s);
        EXPECT_TRUE(f.Found || !c.MustFind) << c.What << ": " << int(f.Reason);
        if (f.Found) {
            EXPECT_LE(EdgeError(f, s.Frames.front()), s.Width / 100) << c.What << ": " << Box(f);
        }
    }
}

// A holder's bar far out of focus: one side of the outline ramps slowly from
// the holder into the picture, hiding its band of base, and half way up the
// ramp lies well outside the frame. The frame is declined rather than cut there.
TEST(FrameAnatomy, DeclinesASideWhoseHolderEdgeRampsSlowlyIntoThePicture)
{
    TFilmScan s = GenerateFilmScan(CameraRecipe(K::ColourNegative, THolder::Black, 0.8, 3));
    const TFrameTruth& t = s.Frames.front();
    const std::int32_t right = t.Left + t.Width, ramp = s.Width * 3 / 100;
    const std::int32_t n = s.SamplesPerPixel;
    for (std::int32_t y = 0; y < s.Height; ++y) {
        std::uint16_t* row = s.Samples.data() + std::size_t(y) * s.Width * n;
        for (std::int32_t x = right; x < right + ramp; ++x)
            for (std::int32_t c = 0; c < n; ++c) {
                const double share = double(x - right + 1) / (ramp + 1);
                const double picture = row[(right - 1) * n + c], holder = row[(s.Width - 1) * n + c];
                row[x * n + c] = std::uint16_t(std::lround(picture + share * (holder - picture)));
            }
    }
    const TFilmFrame f = Find(s);
    if (f.Found) {
        EXPECT_LE(EdgeError(f, t), s.Width / 100) << Box(f);
    }
}

// A rectangle the user's crop frame does not fit in is not the frame sought:
// declined, never returned smaller than the user's frame.
TEST(FrameAnatomy, NeverReturnsAFrameSmallerThanTheUsersFrame)
{
    TScanRecipe r = CameraRecipe(K::Slide, THolder::OpenGate, 0, 9);
    const TFilmScan s = GenerateFilmScan(r);
    const TFrameTruth& t = s.Frames.front();
    for (const double share : {1.02, 1.04}) {
        const TPoint user{std::int32_t(t.Width * share), std::int32_t(t.Height * share)};
        const TFilmFrame f = Find(s, user);
        if (f.Found) {
            EXPECT_TRUE(f.Width >= user.X && f.Height >= user.Y) << share << ": " << Box(f);
        }
    }
}

// One side's picture fades into the base over half its length: the side is
// placed from the half that shows.
TEST(FrameAnatomy, PlacesASideFadingIntoTheBaseFromTheRest)
{
    for (std::int32_t side = 0; side < 4; ++side) {
        TScanRecipe r = CameraRecipe(K::ColourNegative, THolder::Black, 0, 13);
        r.FadeSide = side;
        const TFilmScan s = GenerateFilmScan(r);
        const TFilmFrame f = Find(s);
        ASSERT_TRUE(f.Found) << "side " << side << ": " << int(f.Reason);
        EXPECT_LE(EdgeError(f, s.Frames.front()), 3) << "side " << side << ": " << Box(f);
    }
}

// A phone's photograph of a strip on a light box: the sides of the strip are
// out of parallel by 0.3 % of the width; every whole frame is found in order.
TEST(FrameAnatomy, FindsTheFramesOfAStripInPerspective)
{
    TScanRecipe r;
    r.Seed = 21;
    r.Kind = K::ColourNegative;
    r.Format = F::Film35;
    r.Holder = THolder::OpenGate;
    r.StripFrames = 4;
    r.LongSide = 900;
    for (const double keystone : {0.003, -0.003}) {
        r.Keystone = keystone;
        const TFilmScan s = GenerateFilmScan(r);
        const std::vector<TFilmFrame> found =
            FindFilmFrames(s.Samples, s.Width, s.Height, s.SamplesPerPixel, s.Photometric, {});
        ASSERT_EQ(found.size(), s.Frames.size()) << keystone;
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_LE(EdgeError(found[i], s.Frames[i]), s.Width / 100) << keystone << " frame " << i;
    }
}

}  // namespace
