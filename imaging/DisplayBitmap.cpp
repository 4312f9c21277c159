/*
 * Holds one pixel buffer from construction to destruction, releasing it with the same byte count
 * it was allocated with.
 */
#include "DisplayBitmap.h"

#include "SampleArray.h"

#include <new>

// FStride is computed from the clamped FWidth, so FWidth must stay declared before it.
TDisplayBitmap::TDisplayBitmap(int width, int height)
    : FWidth(width < 0 ? 0 : width), FHeight(height < 0 ? 0 : height), FStride(StrideFor(FWidth))
{
    const std::size_t bytes = FStride * std::size_t(FHeight);
    FBits = static_cast<std::uint8_t*>(AllocateLarge(bytes, FMapped));
}

TDisplayBitmap::~TDisplayBitmap() { FreeLarge(FBits, FStride * std::size_t(FHeight), FMapped); }
