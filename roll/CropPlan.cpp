/*
 * Turns a wanted frame and an image size into a crop rectangle, an output path and the share of
 * the image that remains. The cuts come from found film frames or from centring a single frame;
 * PlanCut then joins a cut with the file and naming settings and hands them to PlanCrop. Positions
 * in a cut are not yet clamped; that happens in PlanCrop.
 */
#include "CropPlan.h"

#include <algorithm>

#include "FilmFramePlacement.h"
#include "FrameSize.h"
#include "OutputPath.h"

TCropRect ClampFrameIntoImage(TPoint framePos, TPoint frameSize, std::int32_t imageWidth, std::int32_t imageHeight)
{
    // 64-bit, so that extreme fields cannot wrap round.
    const auto clampAxis = [](std::int64_t pos, std::int64_t size, std::int64_t limit, std::int32_t& outPos,
                              std::int32_t& outSize) {
        // The frame is moved before it is shortened. With a limit of 1000, size 300 at 900 moves
        // to 700 and keeps its size; size 1200 at 50 moves to 0 and is cut to 1000. The outer max
        // comes last because limit - size is negative for an oversized frame.
        pos = std::max<std::int64_t>(std::min(pos, limit - size), 0);
        size = std::max<std::int64_t>(std::min(size, limit - pos), 1);
        outPos = std::int32_t(pos);
        outSize = std::int32_t(size);
    };
    TCropRect rect;
    clampAxis(framePos.X, frameSize.X, imageWidth, rect.X, rect.Width);
    clampAxis(framePos.Y, frameSize.Y, imageHeight, rect.Y, rect.Height);
    return rect;
}

double RemainingPercent(std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t imageWidth,
                        std::int32_t imageHeight)
{
    // Widened before multiplying: 100000 by 100000 does not fit in 32 bits.
    const std::int64_t imageArea = std::int64_t(imageWidth) * imageHeight;
    // Avoids dividing by zero; an image without area counts as fully kept.
    if (imageArea <= 0)
        return 100.0;
    const std::int64_t frameArea = std::int64_t(frameWidth) * frameHeight;
    // A 500 by 400 frame in a 1000 by 800 image leaves 25 percent.
    return double(frameArea) * 100.0 / double(imageArea);
}

TCropPlan PlanCrop(const TCropPlanInput& input)
{
    TCropPlan plan;
    plan.Rect = input.DoCrop ? ClampFrameIntoImage(input.FramePos, input.FrameSize, input.ImageWidth, input.ImageHeight)
                             : TCropRect{0, 0, input.ImageWidth, input.ImageHeight};
    // Without a chosen folder the result goes beside the input file.
    plan.OutputFolder = input.OutputFolder.empty() ? FolderOf(input.InputFile) : input.OutputFolder;
    plan.CroppedFile = OutputFilePath(input.InputFile, plan.OutputFolder, input.Prefix, input.Postfix,
                                      input.FrameNumber, input.FrameCount);
    // Uses the clamped rectangle, so the percentage describes what is cut, not what was asked for.
    plan.RemainingPercent = RemainingPercent(plan.Rect.Width, plan.Rect.Height, input.ImageWidth, input.ImageHeight);
    return plan;
}

TSaveAllCut CutOnFoundFrame(const TScanFrame& found, int number, int count, TPoint frameSize, std::int32_t imageWidth,
                            std::int32_t imageHeight)
{
    const TFramePlace place = FramePlaceOnFilmFrame(found.Left, found.Top, found.Width, found.Height, frameSize.X,
                                                    frameSize.Y, imageWidth, imageHeight);
    // The cut takes its position from the found frame but keeps the wanted size, so cuts of one
    // run share the same size.
    return {number, count, {place.Left, place.Top}, frameSize};
}

std::vector<TSaveAllCut> CutsOnFoundFrames(const std::vector<TScanFrame>& found, TPoint frameSize,
                                           std::int32_t imageWidth, std::int32_t imageHeight)
{
    std::vector<TSaveAllCut> cuts;
    const int count = int(found.size());
    // Numbers start at 1 and follow the order of found: three frames become 1, 2 and 3 of 3. No
    // found frames give no cuts.
    for (int i = 0; i < count; ++i)
        cuts.push_back(CutOnFoundFrame(found[std::size_t(i)], i + 1, count, frameSize, imageWidth, imageHeight));
    return cuts;
}

TSaveAllCut CentredCut(TPoint frameSize, std::int32_t imageWidth, std::int32_t imageHeight)
{
    // Counts as number 1 of 1, like a single found frame.
    return {1, 1, {CentredPosition(imageWidth, frameSize.X), CentredPosition(imageHeight, frameSize.Y)}, frameSize};
}

TCropPlan PlanCut(const std::string& inputFile, std::int32_t imageWidth, std::int32_t imageHeight,
                  const TSaveAllCut& cut, const TCutNaming& naming)
{
    // DoCrop is not set here, so its default in TCropPlanInput decides whether PlanCrop uses the
    // cut's position and size.
    TCropPlanInput input;
    input.FramePos = cut.Pos;
    input.FrameSize = cut.Size;
    input.ImageWidth = imageWidth;
    input.ImageHeight = imageHeight;
    input.InputFile = inputFile;
    input.OutputFolder = naming.OutputFolder;
    input.Prefix = naming.Prefix;
    input.Postfix = naming.Postfix;
    input.FrameNumber = cut.Number;
    input.FrameCount = cut.Count;
    return PlanCrop(input);
}
