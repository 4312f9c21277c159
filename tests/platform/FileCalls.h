#pragma once
// A whole file written and read through the layer, as the tests need it.
#include <gtest/gtest.h>

#include <string>

#include "PlatformFiles.h"

inline void CreateWithText(const std::string& path, const std::string& text)
{
    platform::TFileHandle file = platform::kNoFile;
    ASSERT_EQ(platform::CreateNew(path, file), 0) << path;
    std::size_t done = 0;
    EXPECT_EQ(platform::Write(file, text.data(), text.size(), done), 0);
    EXPECT_EQ(done, text.size());
    EXPECT_EQ(platform::Flush(file), 0);
    EXPECT_EQ(platform::Close(file), 0);
}

// "<error N>" when it cannot be opened.
inline std::string TextOf(const std::string& path)
{
    platform::TFileHandle file = platform::kNoFile;
    if (const int error = platform::OpenForReading(path, file); error != 0)
        return "<error " + std::to_string(error) + ">";
    std::string text;
    char buffer[4096];
    std::size_t done = 0;
    while (platform::Read(file, buffer, sizeof buffer, done) == 0 && done > 0)
        text.append(buffer, done);
    platform::Close(file);
    return text;
}
