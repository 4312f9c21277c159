/*
 * Works out where the crop frame lands on a film frame that was found, and words the outcome in
 * Russian for the status bar. The horizontal and vertical positions are computed independently by
 * the same helper.
 */
#include "FilmFramePlacement.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes 64-bit values so that sums of 32-bit positions and sizes can't overflow. The oversized
// case must come first, since std::clamp needs an upper limit not below the lower one. A frame of
// 1200 on an image of 1000 starts at -100.
std::int32_t PlaceSide(std::int64_t foundStart, std::int64_t foundSize, std::int64_t frameSize, std::int64_t imageSize)
{
    if (frameSize > imageSize)
        return std::int32_t((imageSize - frameSize) / 2);
    // A found side from 100, 3000 long, with a frame of 2800 gives 100 + 1500 - 1400 = 200. On an
    // image of 2900 the last position that fits is 100, so the clamp returns 100.
    const std::int64_t centred = foundStart + foundSize / 2 - frameSize / 2;
    return std::int32_t(std::clamp<std::int64_t>(centred, 0, imageSize - frameSize));
}

}  // namespace

TFramePlace FramePlaceOnFilmFrame(std::int32_t foundLeft, std::int32_t foundTop, std::int32_t foundWidth,
                                  std::int32_t foundHeight, std::int32_t frameWidth, std::int32_t frameHeight,
                                  std::int32_t imageWidth, std::int32_t imageHeight)
{
    return {PlaceSide(foundLeft, foundWidth, frameWidth, imageWidth),
            PlaceSide(foundTop, foundHeight, frameHeight, imageHeight)};
}

std::string FilmFrameFoundText(std::int32_t frameLeft, std::int32_t frameTop, double tiltDegrees, int frameNumber,
                               int frameCount)
{
    std::string text;
    if (frameCount > 1)
        text = "Кадр " + std::to_string(frameNumber) + " из " + std::to_string(frameCount) + ". ";
    text +=
        "Рамка поставлена на кадр плёнки: слева " + std::to_string(frameLeft) + ", сверху " + std::to_string(frameTop);
    if (std::fabs(tiltDegrees) > kTiltWorthTelling) {
        // Tenths with a decimal comma whatever the process's locale says.
        const long long tenths = std::llround(std::fabs(tiltDegrees) * 10);
        text += ", наклон " + std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + "°";
    }
    return text;
}

std::string FilmFrameDeclinedText(const std::string& reason)
{
    return reason.empty() ? std::string("Кадр не найден") : "Кадр не найден: " + reason;
}

std::string FrameDeclineText(TFrameDecline reason)
{
    switch (reason) {
    case TFrameDecline::None:
        return {};
    case TFrameDecline::SizeMismatch:
        return "размеры снимка не совпадают с данными";
    case TFrameDecline::TooSmall:
        return "снимок слишком мал";
    case TFrameDecline::NoEdge:
        return "край кадра не выделяется";
    case TFrameDecline::Ambiguous:
        return "найдено несколько возможных кадров";
    case TFrameDecline::EdgesDisagree:
        return "края кадра не согласуются";
    case TFrameDecline::AlreadyCut:
        return "снимок уже обрезан по кадру";
    case TFrameDecline::OtherFrameSize:
        return "кадр плёнки другого размера, чем рамка";
    }
    // Reached only by a value that none of the cases names; it reads the same as None.
    return {};
}
