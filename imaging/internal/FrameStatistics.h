#pragma once
// Robust statistics of the frame finder: medians and quantiles that reorder
// the values they are given.
#include <algorithm>
#include <cmath>
#include <vector>

// A median absolute deviation times this estimates the spread of normal noise.
inline constexpr float kDeviationToSigma = 1.4826f;

// Median of the values (the mean of the middle two for an even count).
template <typename T>
T MedianOf(std::vector<T>& values)
{
    if (values.empty())
        return 0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(mid), values.end());
    const T upper = values[mid];
    if (values.size() % 2)
        return upper;
    const T lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(mid));
    return (lower + upper) / 2;
}

// The value a quarter of the way up.
template <typename T>
T LowQuantileOf(std::vector<T>& values)
{
    if (values.empty())
        return 0;
    const std::size_t at = (values.size() - 1) / 4;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

// Median absolute deviation from the median.
template <typename T>
T MedianDeviation(std::vector<T>& values)
{
    const T median = MedianOf(values);
    for (T& v : values)
        v = std::abs(v - median);
    return MedianOf(values);
}
