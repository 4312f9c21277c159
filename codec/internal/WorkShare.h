#pragma once
// Items handed out one at a time to this thread and `threads - 1` others,
// the codec's way of using every core without the imaging layer.
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <vector>

// Calls `work(thread, item)` for the items below `count` until one returns
// false or throws; then no new item starts. The first failure is rethrown
// here once every thread has stopped.
inline void ShareItems(unsigned threads, std::size_t count, const std::function<bool(unsigned, std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    const auto run = [&](unsigned thread) {
        try {
            for (std::size_t item = next++; item < count; item = next++)
                if (!work(thread, item))
                    next = count;
        } catch (...) {
            next = count;
            throw;
        }
    };
    std::vector<std::future<void>> helpers;
    for (unsigned t = 1; t < threads && t < count; ++t)
        helpers.push_back(std::async(std::launch::async, run, t));
    std::exception_ptr failure;
    try {
        run(0);
    } catch (...) {
        failure = std::current_exception();
    }
    for (std::future<void>& helper : helpers) {
        try {
            helper.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}
