#include "FrameFinder.h"

TFilmFrame FindFilmFrame(std::span<const std::uint16_t>, std::int32_t, std::int32_t, std::int32_t, std::uint16_t,
                         TPoint)
{
    TFilmFrame result;
    result.Reason = "край кадра не выделяется";
    return result;
}
