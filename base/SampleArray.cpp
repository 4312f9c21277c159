/*
 * Sample storage comes from the heap when small and from the platform's pages when large. The flag
 * AllocateLarge sets travels with the pointer and count through moves, so that FreeLarge returns
 * the block to its own source.
 */
#include "SampleArray.h"

#include <new>
#include <utility>

#include "PlatformFiles.h"

namespace {
// Below this size the ordinary heap is cheaper than a fresh mapping.
constexpr std::size_t kMapThreshold = std::size_t(4) << 20;
}  // namespace

void* AllocateLarge(std::size_t bytes, bool& mapped)
{
    mapped = false;
    if (bytes == 0)
        return nullptr;
    // 2,097,151 samples (4,194,302 bytes) still use the heap; one more reaches the threshold and
    // gets pages.
    if (bytes < kMapThreshold)
        return ::operator new(bytes);
    void* p = platform::AllocatePages(bytes);
    if (!p)
        throw std::bad_alloc();
    mapped = true;
    return p;
}

void FreeLarge(void* p, std::size_t bytes, bool mapped) noexcept
{
    if (!p)
        return;
    if (mapped)
        platform::FreePages(p, bytes);
    else
        ::operator delete(p);
}

TSampleArray::TSampleArray(std::size_t count)
{
    // Without this check the byte count could wrap: with a 64-bit size_t, 2^63 samples would
    // become 0 bytes, a null block with a huge FCount.
    if (count > SIZE_MAX / sizeof(std::uint16_t))
        throw std::bad_alloc();
    FData = static_cast<std::uint16_t*>(AllocateLarge(count * sizeof(std::uint16_t), FMapped));
    FCount = count;
}

TSampleArray::TSampleArray(TSampleArray&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FCount(std::exchange(other.FCount, 0)),
      FMapped(std::exchange(other.FMapped, false))
{
}

TSampleArray& TSampleArray::operator=(TSampleArray&& other) noexcept
{
    if (this != &other) {
        reset();
        FData = std::exchange(other.FData, nullptr);
        FCount = std::exchange(other.FCount, 0);
        FMapped = std::exchange(other.FMapped, false);
    }
    return *this;
}

TSampleArray::~TSampleArray() { reset(); }

void TSampleArray::reset() noexcept
{
    // Needs the old count and flag, so the fields are cleared afterwards; a second call then frees
    // nothing.
    FreeLarge(FData, FCount * sizeof(std::uint16_t), FMapped);
    FData = nullptr;
    FCount = 0;
    FMapped = false;
}
