#include "ByteWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Directories and values are small; the swapped pixel data gets a larger
// buffer, big enough for few system calls, small enough to stay in the cache.
constexpr std::size_t kFieldBufferBytes = std::size_t(64) << 10;
constexpr std::size_t kSwapBufferBytes = std::size_t(4) << 20;

std::uint16_t SwapBytes(std::uint16_t value) { return static_cast<std::uint16_t>((value >> 8) | (value << 8)); }

// Eight samples at a time in a vector register (a compiler extension that
// GCC and Clang share), since the plain loop is not vectorised at -O2.
using TWordVector = std::uint16_t __attribute__((vector_size(16)));

void SwapBytesInto(const std::uint16_t* from, std::uint16_t* to, std::size_t count)
{
    constexpr std::size_t kLanes = sizeof(TWordVector) / sizeof(std::uint16_t);
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        TWordVector words;
        std::memcpy(&words, from + i, sizeof words);
        words = (words >> 8) | (words << 8);
        std::memcpy(to + i, &words, sizeof words);
    }
    for (; i < count; ++i)
        to[i] = SwapBytes(from[i]);
}

}  // namespace

TByteWriter::TByteWriter(TAtomicFile& file, bool bigEndian)
    : FFile(file), FBigEndian(bigEndian), FBuffer(kFieldBufferBytes)
{
}

void TByteWriter::Reserve(std::size_t bytes)
{
    if (FBuffer.size() - FUsed < bytes)
        Flush();
}

void TByteWriter::PutWord(std::uint16_t value)
{
    Reserve(2);
    std::uint8_t* out = FBuffer.data() + FUsed;
    if (FBigEndian) {
        out[0] = static_cast<std::uint8_t>(value >> 8);
        out[1] = static_cast<std::uint8_t>(value);
    } else {
        out[0] = static_cast<std::uint8_t>(value);
        out[1] = static_cast<std::uint8_t>(value >> 8);
    }
    FUsed += 2;
    FPosition += 2;
}

void TByteWriter::PutDWord(std::uint32_t value)
{
    if (FBigEndian) {
        PutWord(static_cast<std::uint16_t>(value >> 16));
        PutWord(static_cast<std::uint16_t>(value));
    } else {
        PutWord(static_cast<std::uint16_t>(value));
        PutWord(static_cast<std::uint16_t>(value >> 16));
    }
}

void TByteWriter::PutBytes(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        Reserve(1);
        const std::size_t part = std::min(bytes.size(), FBuffer.size() - FUsed);
        std::memcpy(FBuffer.data() + FUsed, bytes.data(), part);
        FUsed += part;
        FPosition += part;
        bytes = bytes.subspan(part);
    }
}

void TByteWriter::PutZeros(std::uint64_t count)
{
    while (count > 0) {
        Reserve(1);
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(count, FBuffer.size() - FUsed));
        std::memset(FBuffer.data() + FUsed, 0, part);
        FUsed += part;
        FPosition += part;
        count -= part;
    }
}

void TByteWriter::PutSamples(std::span<const std::uint16_t> samples)
{
    Flush();
    if (!FBigEndian) {
        FFile.Write(samples.data(), samples.size_bytes());
        FPosition += samples.size_bytes();
        return;
    }
    if (FBuffer.size() < kSwapBufferBytes)
        FBuffer.resize(std::min(kSwapBufferBytes, std::max(FBuffer.size(), samples.size_bytes())));
    const std::size_t chunk = FBuffer.size() / sizeof(std::uint16_t);
    while (!samples.empty()) {
        const std::size_t part = std::min(samples.size(), chunk);
        auto* swapped = reinterpret_cast<std::uint16_t*>(FBuffer.data());
        SwapBytesInto(samples.data(), swapped, part);
        FFile.Write(swapped, part * sizeof(std::uint16_t));
        FPosition += part * sizeof(std::uint16_t);
        samples = samples.subspan(part);
    }
}

void TByteWriter::PadTo(std::uint64_t offset)
{
    if (offset < FPosition)
        throw std::logic_error("TIFF layout overlaps what was already written");
    PutZeros(offset - FPosition);
}

void TByteWriter::Flush()
{
    if (FUsed == 0)
        return;
    FFile.Write(FBuffer.data(), FUsed);
    FUsed = 0;
}
