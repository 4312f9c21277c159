#pragma once
// The frame's colour lists start with the platform's custom entry only; the
// first time a list opens, that entry takes its Russian caption and the
// named colours go in behind it.
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kPlatformCustomCaption = "Custom...";
inline constexpr std::string_view kOwnColourCaption = "Свой цвет...";

// Renames the first entry captioned exactly "Custom..." and returns the
// index after it; without one, returns the number of entries.
int RenameCustomColorItem(std::vector<std::string>& captions);
