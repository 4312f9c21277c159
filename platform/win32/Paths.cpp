// UTF-8 paths: through char8_t, never through the ANSI code page.
#include <algorithm>

#include "PlatformPaths.h"

namespace platform {

std::filesystem::path PathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ShownPath(const std::string& utf8Path)
{
    std::string shown = utf8Path;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

}  // namespace platform
