#pragma once
// UTF-8 text and file-system paths. On Windows a std::filesystem::path made
// from a std::string reads it in the ANSI code page, which loses Cyrillic
// names; these conversions never do.
#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);
// A path as the user's system writes it: '\' between names on Windows.
std::string ShownPath(const std::string& utf8Path);

}  // namespace platform
