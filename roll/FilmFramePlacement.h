#pragma once
// Putting the crop frame on a film frame that the finder found, and what the
// status bar says about it.
#include <cstdint>
#include <string>

#include "FrameDecline.h"

struct TFramePlace {
    std::int32_t Left = 0, Top = 0;
    friend bool operator==(const TFramePlace&, const TFramePlace&) = default;
};

// The frame keeps its size and is centred on the found rectangle (halving
// truncates toward zero, as the centring on the image does), then kept inside
// the image; a side larger than the image stays centred on the image.
TFramePlace FramePlaceOnFilmFrame(std::int32_t foundLeft, std::int32_t foundTop, std::int32_t foundWidth,
                                  std::int32_t foundHeight, std::int32_t frameWidth, std::int32_t frameHeight,
                                  std::int32_t imageWidth, std::int32_t imageHeight);

// The tilt is told only above this, in degrees: below it no frame edge is
// straight enough for the user to see it.
inline constexpr double kTiltWorthTelling = 0.2;

// UTF-8, for the status bar. A scan of several frames names which one first: "Кадр 2 из 4. ".
std::string FilmFrameFoundText(std::int32_t frameLeft, std::int32_t frameTop, double tiltDegrees, int frameNumber = 1,
                               int frameCount = 1);
std::string FilmFrameDeclinedText(const std::string& reason);
// The finder's reason as the status bar words it; empty for none.
std::string FrameDeclineText(TFrameDecline reason);
