/*
 * Decides from the program's folder whether the copy is installed or portable, and from that where
 * its files live. Apart from the look for a desktop entry, the decision works on the path's text
 * and on the writable flag passed in.
 */
#include "SettingsPlace.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace {

// Whatever lies here belongs to the system, even when root may write into it.
constexpr std::array<std::string_view, 5> kSystemFolders{"/usr", "/opt", "/bin", "/sbin", "/snap"};

// Compares whole path components, so "/usr/local/bin" lies under "/usr" but "/usrdata" does not. A
// folder also lies under itself.
bool LiesUnder(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const auto [mismatch, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return mismatch == folder.end();
}

bool HoldsDesktopEntry(const std::filesystem::path& programFolder)
{
    if (programFolder.filename() != "bin")
        return false;
    // For "/srv/app/bin" this is looked for in "/srv/app/share/applications".
    const std::filesystem::path entry =
        programFolder.parent_path() / "share" / "applications" / (std::string(kDesktopId) + ".desktop");
    // With an error code, a folder that can't be examined counts as having no entry instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(entry, error);
}

}  // namespace

bool IsInstalledProgram(const std::filesystem::path& programFolder, bool programFolderWritable)
{
    // Resolves "." and ".." in the text alone, since LiesUnder compares components literally;
    // symbolic links are not followed.
    std::filesystem::path folder = programFolder.lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();  // "/usr/bin/" is "/usr/bin"
    const bool inSystemFolder = std::any_of(kSystemFolders.begin(), kSystemFolders.end(), [&](std::string_view system) {
        return LiesUnder(folder, std::filesystem::path(system));
    });
    return inSystemFolder || !programFolderWritable || HoldsDesktopEntry(folder);
}

std::filesystem::path SettingsFolder(const std::filesystem::path& programFolder, bool programFolderWritable,
                                     const std::filesystem::path& userConfigFolder)
{
    return IsInstalledProgram(programFolder, programFolderWritable) ? userConfigFolder : programFolder;
}
