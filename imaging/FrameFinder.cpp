/*
 * Turns a scan's samples into verified film frames, or one reason for having none.
 * FindFilmFramesOrDecline checks the sizes, sums the samples into a coarse grid and tries a strip
 * of several frames, then one frame around the middle, then a strip again with a minimum of one.
 * The grid only proposes a single frame; its edges are then measured on the exact samples.
 * Whichever search proposes a frame, it must pass Verified before it is returned. Failure travels
 * as a TFilmFrame with Found false and a Reason, and the last two functions only reshape the
 * result.
 */
#include "FrameFinder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "FrameAnatomy.h"
#include "FrameRefine.h"
#include "FrameSearch.h"
#include "FrameStrips.h"
#include "FrameTuning.h"

namespace {

// Found keeps its default of false, so callers test it before reading the rectangle, which stays 0
// x 0.
TFilmFrame Declined(TFrameDecline reason)
{
    TFilmFrame frame;
    frame.Reason = reason;
    return frame;
}

// The one frame of a scan, enclosing its middle.
TFilmFrame FindSingleFrame(const TScanSamples& scan, const TCoarseGrid& grid, TPoint frameSize)
{
    const std::int32_t width = scan.Width, height = scan.Height;
    const TSideViews views = BuildSideViews(grid, width, height);
    const TCoarseFrame coarse = SearchCoarseFrame(views, frameSize);
    // An empty size switches the size test off, so the second search tells a frame of the wrong
    // size from no frame at all. It runs only when a size was given, as otherwise it would repeat
    // the first.
    if (!coarse.Found) {
        // A clear frame of another size asks the user to change the crop frame, not to look for an edge.
        if (frameSize.X > 0 && frameSize.Y > 0 && SearchCoarseFrame(views, {}).Found)
            return Declined(TFrameDecline::OtherFrameSize);
        return Declined(coarse.Reason);
    }

    std::array<TRefinedEdge, 4> edges;
    std::array<double, 4> tilts{};
    for (std::int32_t s = 0; s < 4; ++s) {
        edges[std::size_t(s)] = RefineEdge(scan, views, coarse, TFrameSide(s));
        if (!edges[std::size_t(s)].Valid)
            return Declined(TFrameDecline::EdgesDisagree);
        tilts[std::size_t(s)] = edges[std::size_t(s)].TiltDegrees;
    }
    // Once sorted, an index no longer names a side: the ends give the spread, the middle two the
    // median. Tilts of 0.1, 0.2, 0.3 and 0.9 spread by 0.8 and would give 0.25.
    std::sort(tilts.begin(), tilts.end());
    if (tilts[3] - tilts[0] > kFinder.TiltSpreadDegrees)
        return Declined(TFrameDecline::EdgesDisagree);

    // The middle of the sides' tilts, the same whichever way the scan is turned.
    const double tilt = (tilts[1] + tilts[2]) / 2;
    std::array<std::int32_t, 4> boundary{};
    for (std::int32_t s = 0; s < 4; ++s) {
        // Each side was fitted with a slope of its own, so it is placed anew with the shared tilt.
        // Too few pieces near that line leave it without a value.
        const auto placed = PlaceEdge(edges[std::size_t(s)], TFrameSide(s), tilt);
        if (!placed)
            return Declined(TFrameDecline::EdgesDisagree);
        boundary[std::size_t(s)] = *placed;
    }

    TFilmFrame frame;
    frame.Left = boundary[fsLeft];
    frame.Top = boundary[fsTop];
    // Each boundary counts inward from its own border, so the right one comes off the scan's
    // width: 1000 wide with 40 left and 60 right leaves 900.
    frame.Width = width - boundary[fsRight] - frame.Left;
    frame.Height = height - boundary[fsBottom] - frame.Top;
    if (frame.Width <= 0 || frame.Height <= 0)
        return Declined(TFrameDecline::EdgesDisagree);
    // A side within BorderPixels of the scan's border counts as lying on it. With SidesOnBorder
    // such sides the scan itself is taken as already cropped.
    std::int32_t onBorder = 0;
    for (const std::int32_t b : boundary)
        onBorder += b <= kFinder.BorderPixels;
    if (onBorder >= kFinder.SidesOnBorder)
        return Declined(TFrameDecline::AlreadyCut);
    frame.TiltDegrees = tilt;
    frame.Found = true;
    return frame;
}

// The frame as checked against the film's anatomy: itself, the frame inside
// when it is the film's outline, or declined.
TFilmFrame Verified(const TScanSamples& scan, const TFilmFrame& frame, TPoint frameSize, bool inStrip)
{
    const TAnatomyVerdict verdict =
        CheckFrameAnatomy(scan, frame, frameSize, inStrip ? TAnatomyContext::InStrip : TAnatomyContext::Lone);
    if (verdict.Kind == TAnatomyVerdict::Frame)
        return frame;
    if (verdict.Kind == TAnatomyVerdict::Wrong)
        return Declined(verdict.Reason);
    // Within the outline the band of base must frame a picture that fits the user's frame.
    const TAnatomyVerdict inner = CheckFrameAnatomy(scan, verdict.Inner, frameSize, TAnatomyContext::InsideOutline);
    // Inner takes the outline's place, and VerifiedFrames keeps it only if its Found is set. The
    // check goes one level deep: an outline inside the outline is declined below.
    if (inner.Kind == TAnatomyVerdict::Frame)
        return verdict.Inner;
    return Declined(inner.Kind == TAnatomyVerdict::Wrong ? inner.Reason : TFrameDecline::EdgesDisagree);
}

// The strip context follows from the number of candidates, not of those kept, so declining one
// does not change how the next is checked. Order is kept, while the reasons for declined frames
// are dropped.
std::vector<TFilmFrame> VerifiedFrames(const TScanSamples& scan, const std::vector<TFilmFrame>& frames,
                                       TPoint frameSize)
{
    std::vector<TFilmFrame> kept;
    for (const TFilmFrame& f : frames)
        if (const TFilmFrame v = Verified(scan, f, frameSize, frames.size() > 1); v.Found)
            kept.push_back(v);
    return kept;
}

}  // namespace

TFilmFrames FindFilmFramesOrDecline(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                                    std::int32_t samplesPerPixel, std::uint16_t, TPoint frameSize)
{
    TFilmFrames found;
    // The signs are tested before the casts, which would turn a negative size into a huge one. The
    // product is taken in 64 bits because 50000 x 50000 pixels already overflow a 32-bit int.
    if (width <= 0 || height <= 0 || samplesPerPixel <= 0 ||
        std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(samplesPerPixel) != samples.size()) {
        found.Decline = TFrameDecline::SizeMismatch;
        return found;
    }
    if (std::min(width, height) < kFinder.MinShortSide) {
        found.Decline = TFrameDecline::TooSmall;
        return found;
    }
    // Rounded up so that the longer side never needs more than GridLongSide cells: were that 1000,
    // 2500 pixels would give a step of 3, not 2.
    const std::int32_t step = std::max(1, (std::max(width, height) + kFinder.GridLongSide - 1) / kFinder.GridLongSide);
    const TCoarseGrid grid = BuildCoarseGrid(samples, width, height, samplesPerPixel, step);
    const TScanSamples scan{samples, width, height, samplesPerPixel};
    // Several frames in strips; one frame enclosing the middle; else one frame of a strip.
    TStripSearch strips(scan, grid, frameSize);
    found.Frames = VerifiedFrames(scan, strips.Frames(kStrips.MinFrames), frameSize);
    if (found.Frames.size() >= kStrips.MinFrames)
        return found;
    TFilmFrame frame = FindSingleFrame(scan, grid, frameSize);
    if (frame.Found)
        frame = Verified(scan, frame, frameSize, false);
    if (frame.Found) {
        found.Frames.push_back(frame);
        return found;
    }
    // A clear frame of another size is the user's to settle.
    if (frame.Reason != TFrameDecline::OtherFrameSize)
        found.Frames = VerifiedFrames(scan, strips.Frames(1), frameSize);
    // The reason is the single frame's even when the strip search ran last, since that search
    // reports none here.
    if (found.Frames.empty())
        found.Decline = frame.Reason;
    return found;
}

std::vector<TFilmFrame> FindFilmFrames(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                                       std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize)
{
    return FindFilmFramesOrDecline(samples, width, height, samplesPerPixel, photometric, frameSize).Frames;
}

TFilmFrame FindFilmFrame(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                         std::int32_t samplesPerPixel, std::uint16_t photometric, TPoint frameSize)
{
    const TFilmFrames found = FindFilmFramesOrDecline(samples, width, height, samplesPerPixel, photometric, frameSize);
    return found.Frames.empty() ? Declined(found.Decline) : found.Frames.front();
}
