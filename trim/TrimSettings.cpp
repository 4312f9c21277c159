#include "TrimSettings.h"

#include <unistd.h>

#include <cstdlib>

#include "SettingsFiles.h"
#include "SettingsPlace.h"

std::filesystem::path UserConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::filesystem::path(config) / "vellora";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".config" / "vellora";
}

TTrimDefaults ReadTrimDefaults(const std::filesystem::path& programFolder,
                               const std::filesystem::path& userConfigFolder)
{
    const bool writable = ::access(programFolder.c_str(), W_OK) == 0;
    const std::filesystem::path folder = SettingsFolder(programFolder, writable, userConfigFolder);
    const TSettings settings = LoadSettingsFile(folder, std::string());
    return {settings.Prefix, settings.Postfix, settings.FrameWidth, settings.FrameHeight, settings.SaveUncompressed};
}
