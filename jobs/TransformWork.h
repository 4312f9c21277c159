#pragma once
// The background part of a lossless transform: the new sample array and its
// first display bitmap, as one value that the window installs whole.
#include <cstdint>
#include <vector>

#include "Adjustments.h"
#include "CropTIFFUnit.h"
#include "DisplayBitmap.h"
#include "ImageTransform.h"
#include "SampleArray.h"

struct TTransformRequest {
    TSharedSamples Words;
    std::int32_t Width = 0, Height = 0, Samples = 0;
    std::uint16_t Photometric = 0;
    TTransformType Transform = tt90CW;
    std::vector<TTIFFPage> Pages;  // the image's size, to go with it
};

struct TTransformResult {
    TSharedSamples Words;
    std::int32_t Width = 0, Height = 0;
    std::vector<TTIFFPage> Pages;
    TAdjustments Adjustments;  // what the bitmap was rendered with
    TSharedBitmap Bitmap;
};

// Throws what TransformWords and RenderToBitmap throw ("Result too large"
// for a result beyond 1073741823 samples).
TTransformResult TransformImage(const TTransformRequest& request, const TPublishedAdjustments& adjustments);
