#pragma once
// Stop requests (SIGTERM; the console's close) taken on a thread of their
// own, where they may lock and clean up as no signal handler may.
// platform::HoldStopRequests must come before any thread starts.
#include <atomic>
#include <functional>
#include <thread>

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
