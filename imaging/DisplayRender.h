#pragma once
// The 8-bit display bitmap of a sample array under the display adjustments
// (brightness, S-curve contrast, gamma). The adjustments reach the bitmap
// only, never the samples.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "DisplayBitmap.h"

// Maps each 8-bit level (the high byte of a sample) to the level shown.
using TLevelTable = std::array<std::uint8_t, 256>;

// 10 to the power Position / 100: -100 gives 0.1, 0 exactly 1, 100 gives 10.
double GammaFromTrackBar(int Position);

// True when the adjustments leave every level as it is, so the table is skipped.
bool AdjustmentsAreNeutral(std::int32_t Brightness, double SContrast, double Gamma);

// Gamma first, then the S-curve around the middle, then the brightness in
// levels; clamped to 0..255 and rounded half to even.
TLevelTable BuildLevelTable(std::int32_t Brightness, double SContrast, double Gamma);

// Renders Width x Height pixels of Samples words each: 1 or 2 samples as grey
// from the first (Photometric 0 WhiteIsZero or 1 BlackIsZero), 3 or 4 as RGB
// from the first three (Photometric 2). Throws Exception for any other colour
// model and when Words is shorter than the image; std::bad_alloc when memory
// runs short. Keeps no state: calls may run on several threads at once.
std::unique_ptr<TDisplayBitmap> RenderToBitmap(std::span<const std::uint16_t> Words, std::int32_t Width,
                                               std::int32_t Height, std::int32_t Samples, std::uint16_t Photometric,
                                               std::int32_t Brightness, double SContrast, double Gamma);

// Columns Left..Left+Width-1 and rows Top..Top+Height-1 of an image.
struct TRenderWindow {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Renders only Window of the image, each pixel exactly as RenderToBitmap
// renders it, into Target: Window.Height rows of Window.Width pixels (blue,
// green, red), TargetStride bytes apart; padding is left as it is. Costs the
// window's pixels, not the image's. Throws as RenderToBitmap does, and when
// Window does not lie wholly inside the image.
void RenderWindowInto(std::span<const std::uint16_t> Words, std::int32_t Width, std::int32_t Height,
                      std::int32_t Samples, std::uint16_t Photometric, const TRenderWindow& Window,
                      std::int32_t Brightness, double SContrast, double Gamma, std::uint8_t* Target,
                      std::size_t TargetStride);
