#pragma once
// Sequential output of a TIFF file in either byte order. Small fields are
// gathered in a bounded buffer; the pixel data of a little-endian file goes
// out in one write, that of a big-endian file through the same buffer,
// swapped chunk by chunk, so no second full-size array is ever made.
#include <cstdint>
#include <span>
#include <vector>

#include "AtomicFile.h"

class TByteWriter {
public:
    TByteWriter(TAtomicFile& file, bool bigEndian);

    void PutWord(std::uint16_t value);
    void PutDWord(std::uint32_t value);
    void PutBytes(std::span<const std::uint8_t> bytes);
    void PutZeros(std::uint64_t count);
    void PutSamples(std::span<const std::uint16_t> samples);

    // Fills with zeros up to a planned offset; a layout that disagrees with
    // what was written is a bug, never a file to keep.
    void PadTo(std::uint64_t offset);

    std::uint64_t Position() const { return FPosition; }
    bool BigEndian() const { return FBigEndian; }
    void Flush();

private:
    void Reserve(std::size_t bytes);

    TAtomicFile& FFile;
    bool FBigEndian;
    std::uint64_t FPosition = 0;
    std::vector<std::uint8_t> FBuffer;
    std::size_t FUsed = 0;
};
