#pragma once
// SIGTERM taken on a thread of its own, where it may lock and clean up as
// no signal handler may.
#include <atomic>
#include <functional>
#include <thread>

// Call before any thread starts: the threads inherit the blocked signal, so
// only the watcher ever receives it.
void BlockStopSignal();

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
