#include "ReadAhead.h"

#include <atomic>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> ReadingAhead{false};

// The kernel's io-priority interface has no wrapper in the C library.
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;

constexpr off_t kPiece = 128 * 1024;

}  // namespace

// Every step may fail (a container may forbid it); the thread then just runs
// at the normal priority of a background thread.
void LowerThisThreadsPriority() noexcept
{
    const pid_t thread = pid_t(::syscall(SYS_gettid));
    sched_param idle{};
    ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle);
    ::setpriority(PRIO_PROCESS, id_t(thread), 19);
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, thread, kIoprioClassIdle << kIoprioClassShift);
}

void ReadAheadFile(const std::string& fileName) noexcept
{
    const int file = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    struct stat status {};
    if (::fstat(file, &status) == 0) {
        // One request reads no more than the device's read-ahead window (often
        // 128 KiB), whatever length it names, so the file is asked for piece by
        // piece; each call queues its reads and returns.
        for (off_t offset = 0; offset < status.st_size; offset += kPiece)
            ::posix_fadvise(file, offset, kPiece, POSIX_FADV_WILLNEED);
    }
    ::close(file);
}

void ReadAheadInBackground(std::string fileName) noexcept
{
    if (fileName.empty() || ReadingAhead.exchange(true))
        return;
    try {
        std::thread([fileName = std::move(fileName)] {
            LowerThisThreadsPriority();
            ReadAheadFile(fileName);
            ReadingAhead = false;
        }).detach();
    } catch (...) {
        ReadingAhead = false;
    }
}
