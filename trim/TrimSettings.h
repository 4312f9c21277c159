#pragma once
// The window's settings that a trim run takes as its defaults, read from
// "Vellora.ini" where the window keeps it. The file is never written here.
#include <cstdint>
#include <filesystem>
#include <string>

struct TTrimDefaults {
    std::string Prefix = "[] ";
    std::string Postfix;
    std::int32_t FrameWidth = 1650, FrameHeight = 1100;
    bool Uncompressed = false;  // "Сохранять без сжатия"
};

// The settings folder of a program in `programFolder`: the window's rule,
// so a portable copy and an installed one each find the window's file.
TTrimDefaults ReadTrimDefaults(const std::filesystem::path& programFolder,
                               const std::filesystem::path& userConfigFolder);
