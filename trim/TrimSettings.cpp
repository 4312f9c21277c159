/*
 * Turns the window's saved settings into the defaults of a trim run: it finds the settings folder
 * by the window's rule, loads the settings there and copies out five of them.
 */
#include "TrimSettings.h"

#include "PlatformFiles.h"
#include "PlatformPaths.h"
#include "SettingsFiles.h"
#include "SettingsPlace.h"

TTrimDefaults ReadTrimDefaults(const std::filesystem::path& programFolder,
                               const std::filesystem::path& userConfigFolder)
{
    const bool writable = platform::FolderIsWritable(platform::Utf8FromPath(programFolder));
    const std::filesystem::path folder = SettingsFolder(programFolder, writable, userConfigFolder);
    const TSettings settings = LoadSettingsFile(folder, std::string());
    // The values fill TTrimDefaults in its declared order, so a field moved there must move here
    // too: two swapped strings would still compile.
    return {settings.Prefix, settings.Postfix, settings.FrameWidth, settings.FrameHeight, settings.SaveUncompressed};
}
