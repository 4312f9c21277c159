#pragma once
// The 8-bit display bitmap: 24 bits per pixel in the order blue, green, red,
// each row padded to a multiple of 4 bytes. The window wraps it as a QImage
// (Format_BGR888, bytesPerLine = Stride()) over the same memory, without a copy.
#include <cstddef>
#include <cstdint>
#include <memory>

class TDisplayBitmap {
public:
    // Uninitialised pixels; throws std::bad_alloc.
    TDisplayBitmap(int width, int height);
    ~TDisplayBitmap();
    TDisplayBitmap(const TDisplayBitmap&) = delete;
    TDisplayBitmap& operator=(const TDisplayBitmap&) = delete;

    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    std::size_t Stride() const noexcept { return FStride; }
    std::uint8_t* Bits() noexcept { return FBits; }
    const std::uint8_t* Bits() const noexcept { return FBits; }
    std::uint8_t* ScanLine(int y) noexcept { return FBits + std::size_t(y) * FStride; }
    const std::uint8_t* ScanLine(int y) const noexcept { return FBits + std::size_t(y) * FStride; }

    static std::size_t StrideFor(int width) noexcept { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::size_t FStride = 0;
    std::uint8_t* FBits = nullptr;
    bool FMapped = false;
};

using TSharedBitmap = std::shared_ptr<const TDisplayBitmap>;
