#pragma once
// Copies one pixel; Samples is a compile-time count for the common layouts
// (grey, grey + alpha, RGB, RGBA) and 0 for any other, taken at run time.
#include <cstddef>
#include <cstdint>
#include <cstring>

template <std::size_t Samples>
inline void CopyPixel(std::uint16_t* dest, const std::uint16_t* source, std::size_t runtimeSamples)
{
    // A fixed size lets the compiler use a few wide moves (4 + 2 bytes for RGB).
    if constexpr (Samples == 0)
        std::memcpy(dest, source, runtimeSamples * sizeof(std::uint16_t));
    else
        std::memcpy(dest, source, Samples * sizeof(std::uint16_t));
}

// Calls Pass.template operator()<N>() with N the compile-time sample count
// for Samples (1 to 4), or 0 for the run-time path.
template <typename TPass>
inline void WithPixelSize(std::size_t samples, TPass&& pass)
{
    switch (samples) {
    case 1:
        pass.template operator()<1>();
        break;
    case 2:
        pass.template operator()<2>();
        break;
    case 3:
        pass.template operator()<3>();
        break;
    case 4:
        pass.template operator()<4>();
        break;
    default:
        pass.template operator()<0>();
        break;
    }
}
