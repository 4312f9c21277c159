#include "ReadAhead.h"

#include <atomic>
#include <cstdint>
#include <thread>

#include "PlatformFiles.h"
#include "PlatformProcess.h"

namespace {

std::atomic<bool> ReadingAhead{false};

constexpr std::uint64_t kPiece = 128 * 1024;

}  // namespace

void ReadAheadFile(const std::string& fileName) noexcept
{
    platform::TFileHandle file = platform::kNoFile;
    if (platform::OpenForReading(fileName, file) != 0)
        return;
    platform::TFileInfo info;
    if (platform::InfoOf(file, info) == 0) {
        // One request reads no more than the device's read-ahead window (often
        // 128 KiB), whatever length it names, so the file is asked for piece by
        // piece; each call queues its reads and returns.
        for (std::uint64_t offset = 0; offset < info.Size; offset += kPiece)
            platform::AdviseWillNeed(file, offset, kPiece);
    }
    platform::Close(file);
}

void ReadAheadInBackground(std::string fileName) noexcept
{
    if (fileName.empty() || ReadingAhead.exchange(true))
        return;
    try {
        std::thread([fileName = std::move(fileName)] {
            platform::LowerThisThreadsPriority();
            ReadAheadFile(fileName);
            ReadingAhead = false;
        }).detach();
    } catch (...) {
        ReadingAhead = false;
    }
}
