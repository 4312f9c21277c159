// The console's Ctrl+C, Ctrl+Break and close, which Windows hands to a
// thread of its own: stop requests for a waiting thread, and the window's
// close requests, polled, since Windows has no descriptor a notifier could
// watch for them.
#include <windows.h>

#include <atomic>

#include "PlatformProcess.h"

namespace platform {

namespace {

bool IsStopEvent(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT;
}

// After the handler returns from a close, Windows ends the process within
// seconds: the handler waits, so that whoever took the request may clean up
// and end it first.
void WaitIfClosing(DWORD event)
{
    constexpr DWORD kCloseGrace = 4000;  // Windows allows about five seconds
    if (event == CTRL_CLOSE_EVENT)
        ::Sleep(kCloseGrace);
}

HANDLE stopRequested = nullptr;
HANDLE waiterWoken = nullptr;
std::atomic<bool> closeRequested{false};

BOOL WINAPI TakeStopEvent(DWORD event)
{
    if (!IsStopEvent(event))
        return FALSE;
    ::SetEvent(stopRequested);
    WaitIfClosing(event);
    return TRUE;
}

BOOL WINAPI TakeCloseEvent(DWORD event)
{
    if (!IsStopEvent(event))
        return FALSE;
    closeRequested = true;
    WaitIfClosing(event);
    return TRUE;
}

}  // namespace

void HoldStopRequests()
{
    if (stopRequested != nullptr)
        return;
    // Auto-reset: one wait takes one request.
    stopRequested = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    waiterWoken = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(TakeStopEvent, TRUE);
}

bool WaitForStopRequest(int milliseconds)
{
    if (stopRequested == nullptr) {
        ::Sleep(static_cast<DWORD>(milliseconds));
        return false;
    }
    const HANDLE events[] = {stopRequested, waiterWoken};
    return ::WaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

void WakeStopWaiter()
{
    if (waiterWoken != nullptr)
        ::SetEvent(waiterWoken);
}

std::intptr_t ListenForCloseRequests()
{
    ::SetConsoleCtrlHandler(TakeCloseEvent, TRUE);
    return kNoWakeHandle;
}

bool TakeCloseRequests() { return closeRequested.exchange(false); }

void StopListeningForCloseRequests() { ::SetConsoleCtrlHandler(TakeCloseEvent, FALSE); }

}  // namespace platform
