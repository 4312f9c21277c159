/*
 * Picks the frame a crop rectangle belongs to and works out each step through a scan's frames and
 * the batch's files. The free functions depend only on their arguments; TScanFrames keeps the
 * frames, the current index and the place they are shown. Overlap area is the one measure behind
 * both the current frame and a saved crop's number. A file step carries an arrival, the type Found
 * takes to choose the current frame once the new scan's frames are known.
 */
#include "ScanFrames.h"

#include <algorithm>

namespace {

// 64-bit: the sides of two large scans multiplied never wrap round.
std::int64_t OverlapArea(const TScanFrame& frame, std::int64_t left, std::int64_t top, std::int64_t width,
                         std::int64_t height)
{
    const std::int64_t across = std::min<std::int64_t>(std::int64_t(frame.Left) + frame.Width, left + width) -
                                std::max<std::int64_t>(frame.Left, left);
    const std::int64_t down = std::min<std::int64_t>(std::int64_t(frame.Top) + frame.Height, top + height) -
                              std::max<std::int64_t>(frame.Top, top);
    // Both extents are tested before the product, since two negative ones would multiply to a
    // positive area: spans 0 to 10 and 20 to 30 on both axes give -10 and -10, not an overlap of
    // 100.
    return across > 0 && down > 0 ? across * down : 0;
}

}  // namespace

std::optional<int> MostOverlappedFrame(const std::vector<TScanFrame>& frames, std::int32_t left, std::int32_t top,
                                       std::int32_t width, std::int32_t height)
{
    std::optional<int> most;
    std::int64_t mostArea = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::int64_t area = OverlapArea(frames[i], left, top, width, height);
        // Strictly greater keeps the first of equal frames, and the start at 0 leaves the result
        // empty when nothing overlaps.
        if (area > mostArea) {
            mostArea = area;
            most = int(i);
        }
    }
    return most;
}

int ArrivalFrame(const TFrameArrival& arrival, int count)
{
    if (count <= 0)
        return 0;
    switch (arrival.Kind) {
    case TArrivalKind::FirstFrame:
        return 0;
    case TArrivalKind::LastFrame:
        return count - 1;
    case TArrivalKind::FrameOfScan:
        // The count is at least 1 here, so the bounds are in order; frame 5 of 3 found becomes 2.
        return std::clamp(arrival.Frame, 0, count - 1);
    }
    return 0;
}

TBatchStep NextStep(int fileIndex, int fileCount, int frameIndex, int frameCount)
{
    // Frame 1 of 3 steps to frame 2; from frame 2 the step goes on to the next file.
    if (frameCount > 0 && frameIndex + 1 < frameCount)
        return {TStepKind::Frame, frameIndex + 1, {}};
    if (fileIndex + 1 < fileCount)
        return {TStepKind::File, fileIndex + 1, {TArrivalKind::FirstFrame, 0}};
    return {};
}

TBatchStep PreviousStep(int fileIndex, int fileCount, int frameIndex, int frameCount)
{
    if (frameCount > 0 && frameIndex > 0)
        return {TStepKind::Frame, frameIndex - 1, {}};
    if (fileIndex - 1 >= 0 && fileIndex - 1 < fileCount)
        return {TStepKind::File, fileIndex - 1, {TArrivalKind::LastFrame, 0}};
    return {};
}

TStepCounts StepCounts(int fileIndex, int fileCount, int frameIndex, int frameCount)
{
    TStepCounts counts;
    counts.Shown = fileCount > 1 || frameCount > 1;
    const int framesAfter = frameCount > 0 ? std::max(0, frameCount - frameIndex - 1) : 0;
    const int framesBefore = frameCount > 0 ? std::clamp(frameIndex, 0, frameCount - 1) : 0;
    // A file beyond this scan counts as one step, however many frames it holds: file 1 of 4 at
    // frame 0 of 3 gives Next 2 + 2 = 4 and Previous 0 + 1 = 1.
    counts.Next = framesAfter + std::max(0, fileCount - fileIndex - 1);
    counts.Previous = framesBefore + std::clamp(fileIndex, 0, std::max(0, fileCount - 1));
    return counts;
}

void TScanFrames::Found(std::vector<TScanFrame> frames, const TFrameArrival& arrival)
{
    FFrames = std::move(frames);
    // Count() reads FFrames, so the new frames must be stored first.
    FCurrent = ArrivalFrame(arrival, Count());
    FPlace = TFramesPlace::Shown;
}

void TScanFrames::Clear()
{
    FFrames.clear();
    FCurrent = 0;
    FPlace = TFramesPlace::Shown;
}

void TScanFrames::SetCurrent(int index)
{
    if (index >= 0 && index < Count())
        FCurrent = index;
}

void TScanFrames::FollowCropFrame(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    // Behind a saved crop, the rectangle and the frames are in coordinates of different images.
    if (FPlace != TFramesPlace::Shown)
        return;
    if (const std::optional<int> most = MostOverlappedFrame(FFrames, left, top, width, height))
        FCurrent = *most;
}

std::optional<int> TScanFrames::CropNumber(std::int32_t left, std::int32_t top, std::int32_t width,
                                           std::int32_t height) const
{
    if (FPlace != TFramesPlace::Shown || Count() < 2)
        return std::nullopt;
    const std::optional<int> most = MostOverlappedFrame(FFrames, left, top, width, height);
    return most ? std::optional<int>(*most + 1) : std::nullopt;
}
