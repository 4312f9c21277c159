#pragma once
// The cut pipeline's planning, the same for the crop key, save all and
// vellora-trim: where the crop frame goes on a scan, the rectangle it cuts
// (clamped into the image), the frame's number and the new file's name.
#include <cstdint>
#include <string>
#include <vector>

#include "Point.h"
#include "ScanFrames.h"

struct TCropRect {
    std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
    friend bool operator==(const TCropRect&, const TCropRect&) = default;
};

// Pushes a frame that sticks out back inside; a frame larger than the image
// shrinks to it. Never narrower or lower than 1.
TCropRect ClampFrameIntoImage(TPoint framePos, TPoint frameSize, std::int32_t imageWidth, std::int32_t imageHeight);

// The share of the image's area that the rectangle keeps, in percent; 100
// for an image without area.
double RemainingPercent(std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t imageWidth,
                        std::int32_t imageHeight);

struct TCropPlanInput {
    TPoint FramePos, FrameSize;
    std::int32_t ImageWidth = 0, ImageHeight = 0;
    bool DoCrop = true;  // false: the whole image
    std::string InputFile;
    std::string OutputFolder;  // empty: the source's folder
    std::string Prefix, Postfix;
    // A frame of a scan of several: its number from 1 and the count; a count of 1 keeps the scan's name.
    int FrameNumber = 1, FrameCount = 1;
};

struct TCropPlan {
    TCropRect Rect;
    std::string OutputFolder;  // the input's, or the source's folder when it was empty
    std::string CroppedFile;
    double RemainingPercent = 100.0;
};

TCropPlan PlanCrop(const TCropPlanInput& input);

// One file a cut writes: the frame's number from 1 among count (a count of 1
// keeps the scan's own name) and the crop frame in the scan's pixels.
struct TSaveAllCut {
    int Number = 1, Count = 1;
    TPoint Pos, Size;
    friend bool operator==(const TSaveAllCut&, const TSaveAllCut&) = default;
};

// The crop frame put on a found frame as the window puts it; frameSize is turned to the scan already.
TSaveAllCut CutOnFoundFrame(const TScanFrame& found, int number, int count, TPoint frameSize, std::int32_t imageWidth,
                            std::int32_t imageHeight);
// Every found frame's cut, in order along the film.
std::vector<TSaveAllCut> CutsOnFoundFrames(const std::vector<TScanFrame>& found, TPoint frameSize,
                                           std::int32_t imageWidth, std::int32_t imageHeight);
// The crop frame centred on the scan, under the scan's own name.
TSaveAllCut CentredCut(TPoint frameSize, std::int32_t imageWidth, std::int32_t imageHeight);

// Where the new files go and what their names add, as the settings say.
struct TCutNaming {
    std::string OutputFolder;  // empty: the source's folder
    std::string Prefix, Postfix;
};

// The plan of one cut of an image of this size read from inputFile.
TCropPlan PlanCut(const std::string& inputFile, std::int32_t imageWidth, std::int32_t imageHeight,
                  const TSaveAllCut& cut, const TCutNaming& naming);
