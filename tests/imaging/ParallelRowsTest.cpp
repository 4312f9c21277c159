/*
 * Checks that ParallelRows gives out each row exactly once, whatever the thread count, and that an
 * exception thrown in one range reaches the caller only after the other ranges have run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "ImagingTestUtils.h"

namespace {

TEST(ParallelRows, EveryRowExactlyOnce)
{
    for (unsigned threads : {0u, 1u, 2u, 3u, 16u, 40u}) {
        for (std::size_t rows : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(1000)}) {
            TForcedThreads forced(threads);
            // Counters are atomic so that a row wrongly given to two threads is counted as 2 and
            // not lost in a race.
            std::vector<std::atomic<int>> seen(rows);
            ParallelRows(rows, std::size_t(1) << 20, [&](std::size_t first, std::size_t end) {
                for (std::size_t r = first; r < end; ++r)
                    ++seen[r];
            });
            for (std::size_t r = 0; r < rows; ++r)
                EXPECT_EQ(seen[r].load(), 1) << threads << " threads, " << rows << " rows, row " << r;
        }
    }
}

TEST(ParallelRows, FailureOfOneRangeReachesTheCallerAfterAllFinish)
{
    TForcedThreads forced(4);
    std::atomic<std::size_t> done{0};
    EXPECT_THROW(ParallelRows(8, 1,
                              [&](std::size_t first, std::size_t end) {
                                  if (first == 4)
                                      throw std::runtime_error("range failed");
                                  done += end - first;
                              }),
                 std::runtime_error);
    // Eight rows on four threads are ranges of two; the one starting at 4 throws before adding, so
    // 3 x 2 = 6.
    EXPECT_EQ(done.load(), 6u);
}

}  // namespace
