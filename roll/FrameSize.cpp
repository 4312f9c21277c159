/*
 * Computes the values behind the crop frame's size and position fields. The locked sides share one
 * rounding and clamping helper, while the positions are worked out in 64 bits so that 32-bit sums
 * can't overflow.
 */
#include "FrameSize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::int32_t ClampToField(long double value)
{
    // Far outside the int64 range llrint is undefined; clamp before rounding.
    const long double max = std::numeric_limits<std::int32_t>::max();
    // Both tests are negated so that NaN, which fails every comparison, leaves here with the
    // maximum instead of reaching llrint.
    if (!(value < max))
        return std::numeric_limits<std::int32_t>::max();
    if (!(value > 1))
        return 1;
    return static_cast<std::int32_t>(std::llrint(value));
}

}  // namespace

bool IsInexactRatio(long double ratio, std::int64_t scale)
{
    // With a scale of 100, a ratio of 1.5 comes back exactly, while 4/3 becomes 1.33 and counts as
    // inexact.
    const long double rounded = static_cast<long double>(std::llrint(ratio * scale)) / scale;
    return std::fabs(ratio - rounded) > 1e-10L;
}

std::string RatioText(long double ratio, std::string_view decimalSeparator)
{
    // 4/3 becomes 133333 / 100000 and prints as "1.33333"; %.15g drops trailing zeros, so 1.5
    // stays "1.5" and 2 has no point to replace.
    const double rounded = double(static_cast<long double>(std::llrint(ratio * 100000)) / 100000);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", rounded);
    std::string text = buffer;
    const auto point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, decimalSeparator);
    return text;
}

std::int32_t LockedHeightForWidth(std::int32_t width, long double ratio)
{
    return ClampToField(static_cast<long double>(width) / ratio);
}

std::int32_t LockedWidthForHeight(std::int32_t height, long double ratio)
{
    return ClampToField(static_cast<long double>(height) * ratio);
}

std::int32_t PositionAfterResize(std::int32_t oldPosition, std::int32_t oldSize, std::int32_t newSize,
                                 std::int32_t imageSize)
{
    if (imageSize <= 0)
        return oldPosition;
    const std::int64_t centre = std::int64_t(oldPosition) + oldSize / 2;
    // Position 100 with size 50 has its centre at 125; a new size of 80 moves the position to 85.
    std::int64_t position = centre - newSize / 2;
    position = std::min<std::int64_t>(position, std::int64_t(imageSize) - newSize);
    // Must follow the upper limit: for a side of 120 on an image of 100 that limit is -20, and
    // this step brings it to 0. So an oversized frame starts at the image's edge here, whereas
    // CentredPosition would give -10.
    position = std::max<std::int64_t>(position, 0);
    return static_cast<std::int32_t>(position);
}

std::int32_t CentredPosition(std::int32_t imageSize, std::int32_t frameSize)
{
    return static_cast<std::int32_t>((std::int64_t(imageSize) - frameSize) / 2);
}

TFieldSizes TemplateFieldSizes(std::int32_t templateWidth, std::int32_t templateHeight, std::int32_t imageWidth,
                               std::int32_t imageHeight)
{
    // A square image is not upright, and neither is one without a positive width, so the template
    // then keeps its orientation.
    const bool uprightImage = imageWidth > 0 && imageHeight > imageWidth;
    if (uprightImage && templateWidth > templateHeight)
        return {templateHeight, templateWidth};
    return {templateWidth, templateHeight};
}

bool FieldsHoldTemplate(std::int32_t fieldWidth, std::int32_t fieldHeight, std::int32_t templateWidth,
                        std::int32_t templateHeight)
{
    return (fieldHeight == templateHeight && fieldWidth == templateWidth) ||
           (fieldHeight == templateWidth && fieldWidth == templateHeight);
}
