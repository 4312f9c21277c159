/*
 * Shared helpers for the imaging tests: a scope guard that fixes the thread count, a copy of a
 * sample array into a vector, and random sample words that repeat for the same generator state.
 */
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "ParallelRows.h"
#include "SampleArray.h"

// Forces the number of threads of every pass for one scope.
class TForcedThreads {
public:
    explicit TForcedThreads(unsigned count) { SetParallelThreadCount(count); }
    // Sets 0 rather than the earlier count, so the end of an inner scope also ends the outer one's
    // setting.
    ~TForcedThreads() { SetParallelThreadCount(0); }
    TForcedThreads(const TForcedThreads&) = delete;
    TForcedThreads& operator=(const TForcedThreads&) = delete;
};

inline std::vector<std::uint16_t> ToVector(const TSampleArray& a) { return {a.begin(), a.end()}; }

inline std::vector<std::uint16_t> RandomWords(std::size_t count, std::mt19937& rng)
{
    std::uniform_int_distribution<int> word(0, 65535);
    std::vector<std::uint16_t> words(count);
    for (std::uint16_t& w : words)
        w = std::uint16_t(word(rng));
    return words;
}
