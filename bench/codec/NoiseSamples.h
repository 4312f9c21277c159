#pragma once
// Samples that use every bit, so nothing on the way can take a short cut.
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<std::uint16_t> NoiseSamples(std::size_t count)
{
    std::vector<std::uint16_t> samples(count);
    std::uint32_t state = 12345;
    for (auto& sample : samples) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<std::uint16_t>(state >> 16);
    }
    return samples;
}
