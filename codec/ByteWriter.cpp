#include "ByteWriter.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <stdexcept>

#include "StripAssembly.h"

namespace {

// Directories and values are small; the swapped pixel data gets two larger
// buffers, big enough for few system calls, small enough to stay in the cache.
constexpr std::size_t kFieldBufferBytes = std::size_t(64) << 10;
constexpr std::size_t kSwapBufferBytes = std::size_t(4) << 20;
// Rows copied from a source file: measured best at 1 MiB, above 4 MiB the
// buffer falls out of the cache.
constexpr std::size_t kCopyBufferBytes = std::size_t(1) << 20;
// Rows handed to one gathered write: as many as Linux takes in one call
// (IOV_MAX); more would come back as a short write.
constexpr std::size_t kRunsPerCall = 1024;
// Samples go to the system in stretches of about this size: as cheap as one
// large write, and the read-back proof finds each one still in the cache.
constexpr std::size_t kStretchBytes = std::size_t(4) << 20;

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

// Walks the runs front to back, handing out their samples swapped.
class TSwappedRunReader {
public:
    explicit TSwappedRunReader(const TSampleRuns& runs) : FRuns(runs) {}

    // Fills `to` with up to `capacity` samples; returns how many.
    std::size_t ReadInto(std::uint16_t* to, std::size_t capacity)
    {
        std::size_t filled = 0;
        while (filled < capacity && FRun < FRuns.Count) {
            const std::size_t part = std::min(capacity - filled, FRuns.RunWords - FInRun);
            SwapBytesInto(FRuns.First + FRun * FRuns.StrideWords + FInRun, to + filled, part);
            filled += part;
            FInRun += part;
            if (FInRun == FRuns.RunWords) {
                FInRun = 0;
                ++FRun;
            }
        }
        return filled;
    }

private:
    TSampleRuns FRuns;
    std::size_t FRun = 0;
    std::size_t FInRun = 0;
};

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

void TByteWriter::PutQuad(std::uint64_t value)
{
    const auto high = static_cast<std::uint32_t>(value >> 32), low = static_cast<std::uint32_t>(value);
    PutDWord(FBigEndian ? high : low);
    PutDWord(FBigEndian ? low : high);
}

void TByteWriter::PutBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= FBuffer.size()) {  // a strip: straight out, without the copy
        Flush();
        Write(bytes.data(), bytes.size());
        FPosition += bytes.size();
        return;
    }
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

void TByteWriter::PutSamples(const TSampleRuns& samples)
{
    Flush();
    if (samples.RunWords == 0 || samples.Count == 0)
        return;
    if (FBigEndian)
        PutRunsSwapped(samples);
    else
        PutRunsAsTheyAre(samples);
    FPosition += samples.Bytes();
}

void TByteWriter::PutRunsAsTheyAre(const TSampleRuns& samples)
{
    const std::size_t runBytes = samples.RunWords * sizeof(std::uint16_t);
    if (samples.StrideWords == samples.RunWords) {  // rows follow each other: one run
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.First);
        const std::uint64_t total = samples.Bytes();
        for (std::uint64_t done = 0; done < total; done += kStretchBytes)
            Write(bytes + done, std::size_t(std::min<std::uint64_t>(kStretchBytes, total - done)));
        return;
    }
    const std::size_t runsPerCall = std::clamp<std::size_t>(kStretchBytes / runBytes, 1, kRunsPerCall);
    std::vector<platform::TWritePart> parts;
    parts.reserve(std::min(samples.Count, runsPerCall));
    for (std::size_t first = 0; first < samples.Count; first += runsPerCall) {
        parts.clear();
        for (std::size_t run = first; run < std::min(samples.Count, first + runsPerCall); ++run)
            parts.push_back({samples.First + run * samples.StrideWords, runBytes});
        WriteGathered(parts.data(), static_cast<int>(parts.size()), parts.size() * runBytes);
    }
}

// Read into one buffer that stays in the cache and written from it: less
// work for the system than a gathered write from a mapping of the source.
void TByteWriter::PutFileRows(const TFileRows& rows)
{
    Flush();
    std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(kCopyBufferBytes, rows.Bytes())));
    std::size_t used = 0;
    for (const std::uint64_t offset : rows.Offsets) {
        for (std::size_t done = 0; done < rows.RowBytes;) {
            if (used == buffer.size()) {
                Write(buffer.data(), used);
                used = 0;
            }
            const std::size_t part = std::min(rows.RowBytes - done, buffer.size() - used);
            ReadExactly(rows.Handle, buffer.data() + used, part, offset + done);
            used += part;
            done += part;
        }
    }
    if (used > 0)
        Write(buffer.data(), used);
    FPosition += rows.Bytes();
}

// The next buffer is swapped on a helper thread while this one is written,
// so the swap costs next to nothing beside the write.
void TByteWriter::PutRunsSwapped(const TSampleRuns& samples)
{
    const std::size_t chunkWords =
        static_cast<std::size_t>(std::min<std::uint64_t>(kSwapBufferBytes, samples.Bytes())) / sizeof(std::uint16_t);
    std::vector<std::uint16_t> buffers[2] = {std::vector<std::uint16_t>(chunkWords),
                                             std::vector<std::uint16_t>(chunkWords)};
    TSwappedRunReader reader(samples);
    std::size_t current = 0;
    std::size_t filled = reader.ReadInto(buffers[current].data(), chunkWords);
    while (filled > 0) {
        std::uint16_t* next = buffers[1 - current].data();
        // The future's destructor waits for the swap, also when the write throws.
        std::future<std::size_t> swapped =
            std::async(std::launch::async, [&reader, next, chunkWords] { return reader.ReadInto(next, chunkWords); });
        Write(buffers[current].data(), filled * sizeof(std::uint16_t));
        filled = swapped.get();
        current = 1 - current;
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
    Write(FBuffer.data(), FUsed);
    FUsed = 0;
}

void TByteWriter::Write(const void* data, std::size_t size)
{
    FFile.Write(data, size);
    FWritten += size;
    if (FOnWritten)
        FOnWritten(FWritten);
}

void TByteWriter::WriteGathered(platform::TWritePart* parts, int count, std::size_t size)
{
    FFile.WriteGathered(parts, count);
    FWritten += size;
    if (FOnWritten)
        FOnWritten(FWritten);
}
