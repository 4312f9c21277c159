#pragma once
// Which way the crop frame stands against an image: the window turns the
// frame when it shows an image, and the frame finder looks for a frame of
// the same turn.
#include <cstdint>

// Whether the frame must be turned to match a new image's orientation.
// A square image or a square frame is left as it is.
inline bool FrameNeedsTurning(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t frameWidth,
                              std::int32_t frameHeight)
{
    return (imageWidth < imageHeight && frameHeight < frameWidth) ||
           (imageWidth > imageHeight && frameWidth < frameHeight);
}
