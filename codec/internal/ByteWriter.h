#pragma once
// Sequential output of a TIFF file in either byte order. Small fields are
// gathered in a bounded buffer. The pixel data goes out straight from the
// caller's rows: those of a little-endian file as they lie, many rows per
// system call; those of a big-endian file through two small buffers, one
// being swapped while the other is written, so no copy of the image is made.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "AtomicFile.h"

// Samples lying in equal runs at a fixed distance: the rows of a rectangle
// inside a larger image, or one run for a whole image.
struct TSampleRuns {
    const std::uint16_t* First = nullptr;
    std::size_t RunWords = 0;
    std::size_t StrideWords = 0;  // from the start of one run to the next
    std::size_t Count = 0;

    std::uint64_t Bytes() const { return std::uint64_t(RunWords) * Count * sizeof(std::uint16_t); }
};

// Rows of bytes in another open file, already in the output's byte order:
// a rectangle's rows as they lie in its source file.
struct TFileRows {
    platform::TFileHandle Handle = platform::kNoFile;
    std::span<const std::uint64_t> Offsets;  // where each row starts
    std::size_t RowBytes = 0;

    std::uint64_t Bytes() const { return std::uint64_t(RowBytes) * Offsets.size(); }
};

class TByteWriter {
public:
    TByteWriter(TAtomicFile& file, bool bigEndian);

    void PutWord(std::uint16_t value);
    void PutDWord(std::uint32_t value);
    void PutQuad(std::uint64_t value);
    void PutBytes(std::span<const std::uint8_t> bytes);
    void PutZeros(std::uint64_t count);
    void PutSamples(const TSampleRuns& samples);
    // Copied as they are, whatever the writer's byte order.
    void PutFileRows(const TFileRows& rows);

    // Fills with zeros up to a planned offset; a layout that disagrees with
    // what was written is a bug, never a file to keep.
    void PadTo(std::uint64_t offset);

    // Told how many bytes the system holds after every write, so a reader can
    // follow the writer closely, while what was written is still in the cache.
    void OnWritten(std::function<void(std::uint64_t bytes)> written) { FOnWritten = std::move(written); }

    std::uint64_t Position() const { return FPosition; }
    bool BigEndian() const { return FBigEndian; }
    void Flush();

private:
    void Reserve(std::size_t bytes);
    void PutRunsAsTheyAre(const TSampleRuns& samples);
    void PutRunsSwapped(const TSampleRuns& samples);
    void Write(const void* data, std::size_t size);
    void WriteGathered(platform::TWritePart* parts, int count, std::size_t size);

    TAtomicFile& FFile;
    bool FBigEndian;
    std::uint64_t FPosition = 0;
    std::vector<std::uint8_t> FBuffer;
    std::size_t FUsed = 0;
    std::uint64_t FWritten = 0;
    std::function<void(std::uint64_t)> FOnWritten;
};
