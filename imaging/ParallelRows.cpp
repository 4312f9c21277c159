#include "ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this much memory per pass a thread costs more than it saves.
constexpr std::size_t kMinBytesForThreads = std::size_t(2) << 20;
// Enough for any desktop; a pass over memory gains nothing beyond.
constexpr unsigned kMaxThreads = 16;

std::atomic<unsigned> GForcedThreadCount{0};

unsigned ThreadsFor(std::size_t rows, std::size_t bytesPerRow)
{
    unsigned threads = GForcedThreadCount.load(std::memory_order_relaxed);
    if (threads == 0) {
        // rows * bytesPerRow >= kMinBytesForThreads, without the product.
        const bool large = bytesPerRow != 0 && rows >= (kMinBytesForThreads - 1) / bytesPerRow + 1;
        threads = large ? std::max(1u, std::thread::hardware_concurrency()) : 1;
    }
    threads = std::min(threads, kMaxThreads);
    return unsigned(std::min<std::size_t>(threads, rows));
}

void RunGuarded(const TRowRangeFn& fn, std::size_t first, std::size_t end, std::exception_ptr& failure)
{
    try {
        fn(first, end);
    } catch (...) {
        failure = std::current_exception();
    }
}

}  // namespace

void SetParallelThreadCount(unsigned Count) { GForcedThreadCount.store(Count, std::memory_order_relaxed); }

void ParallelRows(std::size_t Rows, std::size_t BytesPerRow, const TRowRangeFn& Fn)
{
    if (Rows == 0)
        return;
    const unsigned threads = ThreadsFor(Rows, BytesPerRow);
    if (threads <= 1) {
        Fn(0, Rows);
        return;
    }

    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    auto rangeStart = [&](unsigned i) { return Rows * i / threads; };

    // Ranges 1.. go to new threads, range 0 to this one. A thread that cannot
    // be started has its range run here instead.
    for (unsigned i = 1; i < threads; ++i) {
        const std::size_t first = rangeStart(i), end = rangeStart(i + 1);
        try {
            workers.emplace_back(RunGuarded, std::cref(Fn), first, end, std::ref(failures[i]));
        } catch (const std::system_error&) {
            RunGuarded(Fn, first, end, failures[i]);
        }
    }
    RunGuarded(Fn, 0, rangeStart(1), failures[0]);
    for (std::thread& worker : workers)
        worker.join();

    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
