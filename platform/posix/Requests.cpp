// SIGTERM as a stop request that a watching thread takes, and SIGTERM and
// SIGINT as the window's close requests through a self-pipe.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "PlatformProcess.h"

namespace platform {

namespace {

// The wake is a signal of the process's own, taken by the same wait.
int WakeSignal() { return SIGRTMIN; }

sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, WakeSignal());
    return set;
}

std::atomic<bool> gHeld{false};

constexpr int kCloseSignals[] = {SIGTERM, SIGINT};

// The self-pipe: the handler only writes one byte, which is all a handler may safely do.
int gPipe[2] = {-1, -1};

extern "C" void NoteCloseRequest(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

// Blocked in every thread started later, so only sigtimedwait takes it.
void HoldStopRequests()
{
    const sigset_t set = StopSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    gHeld = true;
}

bool WaitForStopRequest(int milliseconds)
{
    const sigset_t set = StopSet();
    const timespec wait{milliseconds / 1000, long(milliseconds % 1000) * 1'000'000};
    return ::sigtimedwait(&set, nullptr, &wait) == SIGTERM;
}

// Every thread holds the wake blocked, so it stays pending for the waiter;
// unheld, its default action would end the process.
void WakeStopWaiter()
{
    if (gHeld)
        ::kill(::getpid(), WakeSignal());
}

std::intptr_t ListenForCloseRequests()
{
    if (gPipe[0] >= 0)
        return gPipe[0];
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return kNoWakeHandle;
    }
    struct sigaction action {};
    action.sa_handler = NoteCloseRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kCloseSignals)
        ::sigaction(signal, &action, nullptr);
    return gPipe[0];
}

bool TakeCloseRequests()
{
    if (gPipe[0] < 0)
        return false;
    bool came = false;
    char bytes[64];
    while (::read(gPipe[0], bytes, sizeof bytes) > 0)
        came = true;
    return came;
}

void StopListeningForCloseRequests()
{
    if (gPipe[0] < 0)
        return;
    // From here on a signal ends the program the usual way; the pipe is not written any more.
    for (const int signal : kCloseSignals)
        std::signal(signal, SIG_DFL);
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

}  // namespace platform
