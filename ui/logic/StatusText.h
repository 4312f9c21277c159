#pragma once
// The status bar's two texts: the margins a crop will cut off while the image
// has the focus, the place in the batch otherwise.
#include <cstdint>
#include <string>
#include <string_view>

struct TCropMargins {
    std::int64_t Left = 0, Top = 0, Bottom = 0, Right = 0;
};

// Not clamped: a frame that overhangs the image shows a negative margin.
TCropMargins CropMargins(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t frameLeft,
                         std::int32_t frameTop, std::int32_t frameWidth, std::int32_t frameHeight);

std::string CropMarginsStatusText(const TCropMargins& margins, std::int32_t arrowStep);

// fileName is the name without its folder, UTF-8.
std::string FilePositionStatusText(std::int32_t currentIndex, std::int32_t fileCount, std::string_view fileName);
