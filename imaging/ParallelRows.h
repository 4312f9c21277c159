#pragma once
// Splits a pass over a large array among the machine's cores by rows.
// Every row belongs to exactly one range and one thread, so a pass whose rows
// do not depend on each other gives the same result on any number of threads.
#include <cstddef>
#include <functional>

// Works on rows [FirstRow, EndRow).
using TRowRangeFn = std::function<void(std::size_t FirstRow, std::size_t EndRow)>;

// Runs Fn over [0, Rows) in contiguous ranges, one per thread, and returns
// when all are done. BytesPerRow (memory the pass touches per row) decides
// whether the pass is large enough to be worth the threads. The first
// exception raised by any range is passed on once all threads have finished.
void ParallelRows(std::size_t Rows, std::size_t BytesPerRow, const TRowRangeFn& Fn);

// 0 (the default): as many threads as the machine has cores, small passes on
// the calling thread. Any other value: exactly that many ranges (no more than
// the rows) whatever the size; tests and benchmarks use it.
void SetParallelThreadCount(unsigned Count);
