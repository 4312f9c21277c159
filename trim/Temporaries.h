#pragma once
// The hidden temporaries the codec names where a file system has no unnamed
// files (NFS, FAT): ".vellora-<pid>-<count>-<random>.tmp" beside the output
// (codec/AtomicFile.cpp). Unnamed ones vanish with their process; named ones
// outlive a killed process and are cleared here.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The writer's process id when `name` is such a temporary.
std::optional<std::int64_t> TemporaryWriter(const std::string& name);

// This process's temporaries in `folder` ("" is the current folder).
void RemoveOwnTemporaries(const std::string& folder);

// Temporaries of processes gone from this machine and untouched for
// `quiet`. A live writer touches its file all the time; the age keeps a
// writer on another machine sharing the folder, whose process id means
// nothing here, from losing its file.
void RemoveAbandonedTemporaries(const std::string& folder, std::chrono::seconds quiet);
