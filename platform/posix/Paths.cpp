// Paths are bytes on POSIX and UTF-8 by convention: nothing to convert.
#include <cstdlib>
#include <system_error>

#include "PlatformPaths.h"
#include "PlatformProcess.h"

namespace platform {

// Passes path text through unchanged and works out the program's folder and the user's settings
// folder from /proc and the environment.
std::filesystem::path PathFromUtf8(const std::string& text) { return std::filesystem::path(text); }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }

std::string ShownPath(const std::string& utf8Path) { return utf8Path; }

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

std::filesystem::path UserConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls through to HOME.
    if (config && *config == '/')
        return std::filesystem::path(config) / "vellora";
    const char* home = std::getenv("HOME");
    // Without HOME the result is the relative path .config/vellora.
    return std::filesystem::path(home ? home : "") / ".config" / "vellora";
}

}  // namespace platform
