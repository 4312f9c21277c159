// The process, other processes and the console.
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "PlatformProcess.h"

namespace platform {

namespace {

// The kernel's io-priority interface has no wrapper in the C library.
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;

// Set before the handler is installed; the handler only reads it.
std::string gTruncatedMappingMessage;

void OnBusError(int)
{
    WriteToStandardError(gTruncatedMappingMessage.data(), gTruncatedMappingMessage.size());
    ::_exit(1);
}

}  // namespace

std::int64_t CurrentProcessId() { return ::getpid(); }

bool ProcessIsGone(std::int64_t id)
{
    // An id no process can have must not wrap onto one that runs, or onto a group.
    if (id <= 0 || id > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(id), 0) != 0 && errno == ESRCH;
}

std::uint32_t RandomWord() noexcept
{
    std::uint32_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        return 0;
    return random;
}

bool SystemIs64Bit()
{
    utsname name{};
    if (::uname(&name) != 0)
        return false;
    return std::strstr(name.machine, "64") != nullptr;
}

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

std::vector<std::string> CommandLineArguments(int argc, char* argv[]) { return {argv, argv + argc}; }

void PrepareConsole() {}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void WriteToStandardError(const char* text, std::size_t size) noexcept
{
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text, size);
}

void EndOnTruncatedMapping(const char* message)
{
    gTruncatedMappingMessage = message;
    struct sigaction action {};
    action.sa_handler = OnBusError;
    ::sigaction(SIGBUS, &action, nullptr);
}

}  // namespace platform
