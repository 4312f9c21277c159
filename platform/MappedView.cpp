// The mapped view's moves, the same on every system; its making and its
// end are the system's own (posix/Memory.cpp, win32/Memory.cpp).
#include <utility>

#include "PlatformFiles.h"

namespace platform {

TMappedView::TMappedView(TMappedView&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FSize(std::exchange(other.FSize, 0)),
      FMapping(std::exchange(other.FMapping, 0))
{
}

TMappedView& TMappedView::operator=(TMappedView&& other) noexcept
{
    if (this != &other) {
        TMappedView previous(std::move(*this));  // unmapped as it goes
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FMapping = std::exchange(other.FMapping, 0);
    }
    return *this;
}

}  // namespace platform
