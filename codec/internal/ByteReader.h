#pragma once
// The one way the codec reads a file's bytes: a read-only range with its
// length, checked in 64-bit arithmetic before any byte is touched.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "CropTIFFUnit.h"
#include "Refuse.h"

constexpr std::uint16_t SwapWord(std::uint16_t v) { return __builtin_bswap16(v); }
constexpr std::uint32_t SwapCardinal(std::uint32_t v) { return __builtin_bswap32(v); }
inline float SwapSingle(float v) { return std::bit_cast<float>(SwapCardinal(std::bit_cast<std::uint32_t>(v))); }
inline double SwapDouble(double v) { return std::bit_cast<double>(__builtin_bswap64(std::bit_cast<std::uint64_t>(v))); }

// Numbers from bytes in a given byte order (the host is little-endian).
inline std::uint16_t LoadWord(const std::uint8_t* p, bool bigEndian)
{
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return bigEndian ? SwapWord(v) : v;
}

inline std::uint32_t LoadCardinal(const std::uint8_t* p, bool bigEndian)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return bigEndian ? SwapCardinal(v) : v;
}

inline std::uint64_t LoadQuad(const std::uint8_t* p, bool bigEndian)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return bigEndian ? __builtin_bswap64(v) : v;
}

class TByteReader {
public:
    TByteReader(std::span<const std::uint8_t> file, bool bigEndian, bool bigTIFF = false)
        : FData(file.data()), FSize(file.size()), FBigEndian(bigEndian), FBigTIFF(bigTIFF)
    {
    }

    std::uint64_t Size() const { return FSize; }
    bool IsBigEndian() const { return FBigEndian; }
    // BigTIFF: 8-byte entry counts, counts, value fields and offsets.
    bool IsBigTIFF() const { return FBigTIFF; }
    std::uint64_t EntrySize() const { return FBigTIFF ? 20 : 12; }
    std::uint64_t EntryCountSize() const { return FBigTIFF ? 8 : 2; }
    std::uint64_t OffsetSize() const { return FBigTIFF ? 8 : 4; }
    std::uint64_t EntryCount(std::uint64_t offset) const { return FBigTIFF ? Quad(offset) : Word(offset); }
    std::uint64_t Offset(std::uint64_t offset) const { return FBigTIFF ? Quad(offset) : Cardinal(offset); }

    // True when the `length` bytes at `offset` lie wholly inside the file.
    bool Contains(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= FSize && length <= FSize - offset;
    }

    // Callers check with Contains first and raise their own message; these
    // checks only stop a forgotten one from reading outside the range.
    const std::uint8_t* Bytes(std::uint64_t offset, std::uint64_t length) const
    {
        if (!Contains(offset, length))
            Refuse("Чтение за пределами файла");
        return FData + offset;
    }
    std::uint8_t Byte(std::uint64_t offset) const { return *Bytes(offset, 1); }
    std::uint16_t Word(std::uint64_t offset) const { return LoadWord(Bytes(offset, 2), FBigEndian); }
    std::uint32_t Cardinal(std::uint64_t offset) const { return LoadCardinal(Bytes(offset, 4), FBigEndian); }
    std::uint64_t Quad(std::uint64_t offset) const { return LoadQuad(Bytes(offset, 8), FBigEndian); }

private:
    const std::uint8_t* FData;
    std::uint64_t FSize;
    bool FBigEndian;
    bool FBigTIFF;
};
