// This process, the others, the random source and the machine.
#include <windows.h>
#include <bcrypt.h>

#include "PlatformProcess.h"

namespace platform {

std::int64_t CurrentProcessId() { return static_cast<std::int64_t>(::GetCurrentProcessId()); }

// A process that may not be opened still runs; one whose handle outlives it
// has an exit code. A process that ended with STILL_ACTIVE (259) as its
// status counts as running: its temporaries then wait, never get lost.
bool ProcessIsGone(std::int64_t id)
{
    if (id <= 0 || id > static_cast<std::int64_t>(MAXDWORD))
        return false;
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD status = 0;
    const bool ended = ::GetExitCodeProcess(process, &status) && status != STILL_ACTIVE;
    ::CloseHandle(process);
    return ended;
}

std::uint32_t RandomWord() noexcept
{
    std::uint32_t word = 0;
    if (!BCRYPT_SUCCESS(
            ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&word), sizeof word, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return 0;
    return word;
}

bool SystemIs64Bit()
{
#if defined(_WIN64)
    return true;
#else
    BOOL emulated = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &emulated) && emulated;
#endif
}

// Background mode lowers the thread's disk and memory priority too.
void LowerThisThreadsPriority() noexcept { ::SetThreadPriority(::GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN); }

}  // namespace platform
