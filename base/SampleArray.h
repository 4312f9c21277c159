#pragma once
// The array of 16-bit samples that the whole program passes around: rows from
// the top, pixels left to right, the samples of a pixel adjacent, machine order.
//
// Arrays reach hundreds of megabytes and are always overwritten right after
// allocation, so the memory is not zero-filled; large ones come straight from
// the kernel with transparent huge pages requested, which halves the cost of
// the first touch. Once handed over (TSharedSamples) an array is immutable,
// and a render that still reads it keeps it alive through its own reference.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class TSampleArray {
public:
    TSampleArray() = default;
    // Uninitialised storage for `count` samples; throws std::bad_alloc.
    explicit TSampleArray(std::size_t count);

    TSampleArray(TSampleArray&& other) noexcept;
    TSampleArray& operator=(TSampleArray&& other) noexcept;
    TSampleArray(const TSampleArray&) = delete;
    TSampleArray& operator=(const TSampleArray&) = delete;
    ~TSampleArray();

    std::size_t size() const noexcept { return FCount; }
    bool empty() const noexcept { return FCount == 0; }
    std::uint16_t* data() noexcept { return FData; }
    const std::uint16_t* data() const noexcept { return FData; }
    std::uint16_t& operator[](std::size_t i) noexcept { return FData[i]; }
    const std::uint16_t& operator[](std::size_t i) const noexcept { return FData[i]; }
    std::uint16_t* begin() noexcept { return FData; }
    std::uint16_t* end() noexcept { return FData + FCount; }
    const std::uint16_t* begin() const noexcept { return FData; }
    const std::uint16_t* end() const noexcept { return FData + FCount; }
    std::span<std::uint16_t> span() noexcept { return {FData, FCount}; }
    std::span<const std::uint16_t> span() const noexcept { return {FData, FCount}; }

    // Releases the memory; the array becomes empty.
    void reset() noexcept;

private:
    std::uint16_t* FData = nullptr;
    std::size_t FCount = 0;
    bool FMapped = false;  // true when the memory came from the system's pages
};

using TSharedSamples = std::shared_ptr<const TSampleArray>;

// Allocates raw, uninitialised memory of `bytes` with the same policy
// (huge pages for large blocks); for the display bitmap and scratch arrays.
void* AllocateLarge(std::size_t bytes, bool& mapped);
void FreeLarge(void* p, std::size_t bytes, bool mapped) noexcept;
