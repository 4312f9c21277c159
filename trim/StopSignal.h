#pragma once
// Stop requests (SIGTERM; the console's close) taken on a thread of their
// own, where they may lock and clean up as no signal handler may.
// platform::HoldStopRequests must come before any thread starts.
#include <atomic>
#include <functional>
#include <thread>

// How the help and the stop message name what stops a run, in the words of
// the user's system; literals, so that they join the help's text.
#if defined(_WIN32)
#define VELLORA_STOP_REQUEST "Ctrl+C"
#define VELLORA_STOP_AND_KILL "Ctrl+C, снятие задачи"
#define VELLORA_STOPPED_BY "по Ctrl+C, Ctrl+Break или закрытию консоли"
#else
#define VELLORA_STOP_REQUEST "SIGTERM"
#define VELLORA_STOP_AND_KILL "SIGTERM, SIGKILL"
#define VELLORA_STOPPED_BY "сигналом SIGTERM"
#endif

class TStopWatch {
public:
    // `onStop` runs on the watcher's thread and ends the process.
    explicit TStopWatch(std::function<void()> onStop);
    ~TStopWatch();
    TStopWatch(const TStopWatch&) = delete;
    TStopWatch& operator=(const TStopWatch&) = delete;

private:
    std::atomic<bool> FDone{false};
    std::thread FThread;
};
