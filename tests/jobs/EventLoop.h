#pragma once
#include <QCoreApplication>

#include <chrono>
#include <thread>

// Serves the main thread's events until the condition holds; false on timeout.
template <class TCondition>
bool ProcessEventsUntil(TCondition done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Lets a thread run on without serving events, long enough to reach a wait.
inline void LetOtherThreadsRun() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
