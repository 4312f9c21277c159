#pragma once
// The tag list counts as open from 30 pixels up; lower than that it snaps shut.
#include <algorithm>
#include <cstdint>

#include "Settings.h"

inline bool TagListIsOpen(std::int32_t height) { return height >= kTagListOpenHeight; }

// The height a drag of the splitter leaves the list with.
inline std::int32_t SnappedTagListHeight(std::int32_t height) { return TagListIsOpen(height) ? height : 0; }

// The height the list opens with: the remembered one, but never so low that it would count as closed.
inline std::int32_t TagListOpeningHeight(std::int32_t remembered) { return std::max(remembered, kTagListOpenHeight); }
