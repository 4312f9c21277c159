#pragma once
// What the test program does when it is started as a child.
#include <optional>
#include <string>
#include <vector>

// Writes part of `kWriterTarget` in the folder through the codec's atomic
// file, then waits to be killed; it tells that it got so far by creating
// `kWriterReady`.
inline constexpr const char* kKilledWriterRole = "--killed-writer";
inline constexpr const char* kWriterReady = "ready";
inline constexpr const char* kWriterTarget = "scan.tif";
// Writes the arguments after the file's name into that file, one a line.
inline constexpr const char* kEchoRole = "--echo-arguments";

// The role's exit status when `arguments` (the whole command line) name
// one; nothing when the program runs its tests.
std::optional<int> RunChildRole(const std::vector<std::string>& arguments);
