#pragma once
// The preparation of a crop on the user-interface thread: the rectangle to
// save, where the new file goes, and how much of the image it keeps.
#include <cstdint>
#include <string>

#include "Point.h"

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
