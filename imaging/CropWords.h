#pragma once
// Cuts the frame's rectangle out of a sample array, bit for bit.
#include <cstdint>
#include <span>

#include "SampleArray.h"

// Returns the FrameW x FrameH pixels from column FramePosX and row FramePosY
// of the SourceWidth x SourceHeight image of Samples words per pixel.
// Throws Exception: "Нет данных исходного изображения" for an empty source,
// "Рамка выходит за пределы изображения" for a frame not wholly inside the
// image or of no area, and "Размеры изображения не соответствуют массиву
// отсчётов" when the array is not as long as the image; std::bad_alloc when
// memory runs short.
// The checks of CropWords alone, in the same order and with the same
// messages, for callers that read the rectangle in place.
void CheckCropFrame(std::span<const std::uint16_t> SourceWords, std::int32_t SourceWidth, std::int32_t SourceHeight,
                    std::int32_t Samples, std::int32_t FramePosX, std::int32_t FramePosY, std::int32_t FrameW,
                    std::int32_t FrameH);

TSampleArray CropWords(std::span<const std::uint16_t> SourceWords, std::int32_t SourceWidth, std::int32_t SourceHeight,
                       std::int32_t Samples, std::int32_t FramePosX, std::int32_t FramePosY, std::int32_t FrameW,
                       std::int32_t FrameH);
