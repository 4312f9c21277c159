#pragma once
// Arithmetic of the crop frame's size controls: the ratio label, the locked
// side, growing about the centre, turning the frame to an image and the
// template list's selection.
#include <cstdint>
#include <string>
#include <string_view>

#include "FrameOrientation.h"

// True when the ratio rounded to 1/scale differs from it (|r - round(r*s)/s| > 1e-10).
bool IsInexactRatio(long double ratio, std::int64_t scale);

// The ratio rounded to five decimals as its shortest text (at most 15
// significant digits, no trailing zeros) with the given decimal separator.
std::string RatioText(long double ratio, std::string_view decimalSeparator);

// The other side of a locked frame, rounded halves to even and kept within
// 1 to 2147483647 as the size fields keep it.
std::int32_t LockedHeightForWidth(std::int32_t width, long double ratio);
std::int32_t LockedWidthForHeight(std::int32_t height, long double ratio);

// The new left column (or top row) when the frame's side changes from
// oldSize to newSize about its centre, kept inside an image of imageSize as
// far as it fits. Without an image (imageSize <= 0) the position stays.
std::int32_t PositionAfterResize(std::int32_t oldPosition, std::int32_t oldSize, std::int32_t newSize,
                                 std::int32_t imageSize);

// The centred position of a side; negative when the frame overhangs.
std::int32_t CentredPosition(std::int32_t imageSize, std::int32_t frameSize);

// The size fields' values for a chosen template: an upright image turns a
// landscape template; a landscape image keeps an upright one as it is.
struct TFieldSizes {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const TFieldSizes&, const TFieldSizes&) = default;
};
TFieldSizes TemplateFieldSizes(std::int32_t templateWidth, std::int32_t templateHeight, std::int32_t imageWidth,
                               std::int32_t imageHeight);

// The template list keeps its selection while the fields hold the template,
// turned or not.
bool FieldsHoldTemplate(std::int32_t fieldWidth, std::int32_t fieldHeight, std::int32_t templateWidth,
                        std::int32_t templateHeight);
