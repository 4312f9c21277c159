#include "ReadAhead.h"

#include <atomic>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> ReadingAhead{false};

// The kernel's io-priority interface has no wrapper in the C library.
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;

// Every step may fail (a container may forbid it); the read ahead then just
// runs at the normal priority of a background thread.
void LowerThisThreadsPriority() noexcept
{
    const pid_t thread = pid_t(::syscall(SYS_gettid));
    sched_param idle{};
    ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle);
    ::setpriority(PRIO_PROCESS, id_t(thread), 19);
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, thread, kIoprioClassIdle << kIoprioClassShift);
}

}  // namespace

int ScanToReadAhead(int fileCount, int currentIndex, int direction)
{
    if (fileCount < 2 || currentIndex < 0 || currentIndex >= fileCount || (direction != 1 && direction != -1))
        return -1;
    const int next = currentIndex + direction;
    return next >= 0 && next < fileCount ? next : -1;
}

void ReadAheadFile(const std::string& fileName) noexcept
{
    const int file = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    // Length 0: to the end of the file. The kernel queues the reads and returns.
    ::posix_fadvise(file, 0, 0, POSIX_FADV_WILLNEED);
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
