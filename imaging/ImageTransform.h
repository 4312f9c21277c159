#pragma once
// Lossless transforms of a sample array: quarter and half turns, the mirror
// and the inversion. Samples only move (or, inverted, become their complement).
#include <cstdint>
#include <span>

#include "Point.h"
#include "SampleArray.h"

// The values are what the commands pass; keep the order.
enum TTransformType : std::int32_t {
    tt90CW = 0,   // rotate 90° clockwise
    tt90CCW = 1,  // rotate 90° anticlockwise
    tt180 = 2,    // rotate 180°
    ttFlipH = 3,  // mirror left to right
    ttInvert = 4  // complement the colour samples
};

// How the shown image lies relative to the loaded file: first mirrored
// FlipHCount times, then turned NetRotation degrees clockwise.
struct TImageTransformState {
    std::int32_t NetRotation = 0;  // 0, 90, 180 or 270
    std::int32_t FlipHCount = 0;

    void Reset() noexcept
    {
        NetRotation = 0;
        FlipHCount = 0;
    }
    // Records one successful transform; unknown values change nothing.
    void Apply(TTransformType Transform) noexcept;
    // True when the pixels stand exactly as in the loaded file.
    bool IsOriginalOrientation() const noexcept { return NetRotation == 0 && FlipHCount % 2 == 0; }
};

// Builds the transformed copy of SourceWords (Width x Height pixels of Samples
// words) into NewWords and its size into NewWidth x NewHeight. Throws
// Exception with "Invalid image dimensions or sample count", "SourceWords
// length mismatch", "Unsupported transform type" or "Result too large", in
// that order of checks; std::bad_alloc when memory runs short. On any failure
// NewWords is empty; NewWidth and NewHeight may hold the new size.
void TransformWords(std::span<const std::uint16_t> SourceWords, std::int32_t Width, std::int32_t Height,
                    std::int32_t Samples, TTransformType Transform, TSampleArray& NewWords, std::int32_t& NewWidth,
                    std::int32_t& NewHeight);

// Where the frame (FrameSize at FramePos in an image of ImageWidth x
// ImageHeight) lies after Transform so that it covers the same pixels. No
// clamping: a frame larger than the image may get a negative position.
// For ttInvert (and unknown values) NewSize and NewPos are left as they are.
void TransformFrame(TTransformType Transform, TPoint FrameSize, TPoint FramePos, std::int32_t ImageWidth,
                    std::int32_t ImageHeight, TPoint& NewSize, TPoint& NewPos);
