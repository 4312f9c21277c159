#include "FrameFinder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "FrameRefine.h"
#include "FrameSearch.h"
#include "FrameTuning.h"

namespace {

TFilmFrame Declined(const char* reason)
{
    TFilmFrame frame;
    frame.Reason = reason;
    return frame;
}

}  // namespace

TFilmFrame FindFilmFrame(std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                         std::int32_t samplesPerPixel, std::uint16_t, TPoint frameSize)
{
    // The search needs no photometric: it tries both polarities of picture against base.
    if (width <= 0 || height <= 0 || samplesPerPixel <= 0 ||
        std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(samplesPerPixel) != samples.size())
        return Declined("размеры снимка не совпадают с данными");
    const std::int32_t longSide = std::max(width, height);
    if (std::min(width, height) < 64)
        return Declined("снимок слишком мал");

    const std::int32_t step = std::max(1, (longSide + kFinder.GridLongSide - 1) / kFinder.GridLongSide);
    const TCoarseGrid grid = BuildCoarseGrid(samples, width, height, samplesPerPixel, step);
    const TSideViews views = BuildSideViews(grid, width, height);
    const TCoarseFrame coarse = SearchCoarseFrame(views, frameSize);
    if (!coarse.Found) {
        // A clear frame of another size asks the user to change the crop frame, not to look for an edge.
        if (frameSize.X > 0 && frameSize.Y > 0 && SearchCoarseFrame(views, {}).Found)
            return Declined("кадр плёнки другого размера, чем рамка");
        return Declined(coarse.Reason.c_str());
    }

    const TScanSamples scan{samples, width, height, samplesPerPixel};
    std::array<TRefinedEdge, 4> edges;
    std::array<double, 4> tilts{};
    for (std::int32_t s = 0; s < 4; ++s) {
        edges[std::size_t(s)] = RefineEdge(scan, views, coarse, TFrameSide(s));
        if (!edges[std::size_t(s)].Valid)
            return Declined("края кадра не согласуются");
        tilts[std::size_t(s)] = edges[std::size_t(s)].TiltDegrees;
    }
    std::sort(tilts.begin(), tilts.end());
    if (tilts[3] - tilts[0] > kFinder.TiltSpreadDegrees)
        return Declined("края кадра не согласуются");

    // The middle of the sides' tilts, the same whichever way the scan is turned.
    const double tilt = (tilts[1] + tilts[2]) / 2;
    std::array<std::int32_t, 4> boundary{};
    for (std::int32_t s = 0; s < 4; ++s) {
        const auto placed = PlaceEdge(edges[std::size_t(s)], TFrameSide(s), tilt);
        if (!placed)
            return Declined("края кадра не согласуются");
        boundary[std::size_t(s)] = *placed;
    }

    TFilmFrame frame;
    frame.Left = boundary[fsLeft];
    frame.Top = boundary[fsTop];
    frame.Width = width - boundary[fsRight] - frame.Left;
    frame.Height = height - boundary[fsBottom] - frame.Top;
    if (frame.Width <= 0 || frame.Height <= 0)
        return Declined("края кадра не согласуются");
    std::int32_t touching = 0;
    for (const std::int32_t b : boundary)
        touching += b <= 1;
    if (touching >= 2 || double(frame.Width) * frame.Height > kFinder.MaxCoverage * double(width) * height)
        return Declined("снимок уже обрезан по кадру");
    frame.TiltDegrees = tilt;
    frame.Found = true;
    return frame;
}
