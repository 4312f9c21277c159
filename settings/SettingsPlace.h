#pragma once
// Where "Vellora.ini" and "VelloraFrames.txt" live: beside a portable copy of
// the program, in the user's configuration folder for an installed one.
#include <filesystem>
#include <string_view>

// The name of the desktop entry (without ".desktop") and of the icon.
inline constexpr std::string_view kDesktopId = "org.vellora.Vellora";

// Installed: the program's folder lies under one of the system's folders
// (/usr, /opt, /bin, /sbin, /snap), or is a "bin" folder whose prefix holds
// the program's desktop entry (an installation into any prefix), or the user
// may not write into it. A build tree or an unpacked copy is portable.
bool IsInstalledProgram(const std::filesystem::path& programFolder, bool programFolderWritable);

// The folder of the two files: the program's folder when portable, else the
// user's configuration folder of the program.
std::filesystem::path SettingsFolder(const std::filesystem::path& programFolder, bool programFolderWritable,
                                     const std::filesystem::path& userConfigFolder);
