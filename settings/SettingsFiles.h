#pragma once
// The two files beside the executable: where they are, reading them at start
// and replacing them safely at shut-down.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Settings.h"

inline constexpr std::string_view kSettingsFileName = "Vellora.ini";

std::filesystem::path SettingsFilePath(const std::filesystem::path& executableFolder);
std::filesystem::path FrameTemplatesFilePath(const std::filesystem::path& executableFolder);

// The whole file, or nullopt when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
// Writes a temporary file beside the target and renames it over the target, so a failure
// leaves the old file whole. Throws std::runtime_error with a Russian message.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// The settings from "Vellora.ini"; a missing file gives all defaults.
TSettings LoadSettingsFile(const std::filesystem::path& executableFolder, const std::string& documentsFolder);
// Rewrites "Vellora.ini" as it is on disk now, with the settings' keys updated. Throws on failure.
void SaveSettingsFile(const std::filesystem::path& executableFolder, const TSettings& settings);

// The lines of "VelloraFrames.txt", or nullopt when there is no such file.
std::optional<std::vector<std::string>> LoadFrameTemplates(const std::filesystem::path& executableFolder);
// Replaces "VelloraFrames.txt" with the items. Throws on failure.
void SaveFrameTemplates(const std::filesystem::path& executableFolder, const std::vector<std::string>& items);
