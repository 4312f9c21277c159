#include "StripAssembly.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

#include "Refuse.h"
#include "SegmentAssembly.h"
#include "TIFFDisplayText.h"

namespace {

// Big-endian strips are read in pieces this large and swapped while the
// piece is still in the cache.
constexpr std::size_t kSwapChunkBytes = std::size_t(64) << 10;
// Planar files are read this many bytes of one channel at a time.
constexpr std::size_t kPlaneBlockBytes = std::size_t(128) << 10;

struct TPlanarGeometry {
    std::uint64_t RowsPerStrip;
    std::uint64_t StripsPerPlane;
};

TPlanarGeometry PlanarGeometryOf(const TFileStructure& s)
{
    const std::uint64_t rowsPerStrip = s.RowsPerStrip;  // never 0 after the parse
    return {rowsPerStrip, (s.Height + rowsPerStrip - 1) / rowsPerStrip};
}

void CheckStripBounds(std::uint32_t offset, std::uint32_t byteCount, std::uint64_t fileSize)
{
    if (offset >= fileSize)
        Refuse("StripOffset за пределами файла");
    if (byteCount > fileSize - offset)
        Refuse("StripByteCount выходит за пределы файла");
}

// Strips end to end in file order; an odd last byte of a strip is not taken.
void CheckChunkyStrips(const TFileStructure& s, std::uint64_t sampleCount, std::uint64_t fileSize)
{
    std::uint64_t position = 0;
    for (std::size_t i = 0; i < s.StripOffsets.size(); ++i) {
        CheckStripBounds(s.StripOffsets[i], s.StripByteCounts[i], fileSize);
        const std::uint64_t samples = s.StripByteCounts[i] / 2;
        if (position + samples > sampleCount)
            Refuse("Слишком много данных в стрипах");
        position += samples;
    }
    if (position != sampleCount)
        Refuse("Недостаточно данных в стрипах");
}

void CheckPlanarStrips(const TFileStructure& s, std::uint64_t fileSize)
{
    const TPlanarGeometry g = PlanarGeometryOf(s);
    const std::uint64_t expectedStrips = g.StripsPerPlane * s.SamplesPerPixel;
    if (s.StripOffsets.size() != expectedStrips)
        Refuse(FormatText("Несоответствие количества стрипов: ожидалось %llu, получено %zu",
                          static_cast<unsigned long long>(expectedStrips), s.StripOffsets.size()));
    for (std::size_t i = 0; i < s.StripOffsets.size(); ++i) {
        const std::uint64_t firstRow = (i % g.StripsPerPlane) * g.RowsPerStrip;
        const std::uint64_t rows = std::min<std::uint64_t>(g.RowsPerStrip, s.Height - firstRow);
        const std::uint64_t expectedSamples = std::uint64_t(s.Width) * rows;
        CheckStripBounds(s.StripOffsets[i], s.StripByteCounts[i], fileSize);
        if (s.StripByteCounts[i] / 2 != expectedSamples)
            Refuse(FormatText("Несоответствие размера стрипа: ожидалось %llu слов, получено %u",
                              static_cast<unsigned long long>(expectedSamples), s.StripByteCounts[i] / 2));
    }
}

}  // namespace

void ReadExactly(platform::TFileHandle fileHandle, void* target, std::size_t length, std::uint64_t offset)
{
    auto* out = static_cast<std::uint8_t*>(target);
    while (length > 0) {
        std::size_t read = 0;
        if (const int error = platform::ReadAt(fileHandle, out, length, offset, read); error != 0)
            throw std::system_error(error, std::generic_category());
        if (read == 0)
            Refuse("StripByteCount выходит за пределы файла");
        out += read;
        length -= read;
        offset += read;
    }
}

namespace {

// One copy for AVX2 machines, chosen at load time: it halves the cost of
// the swap, which is most of what a big-endian file costs beyond a copy.
// Not under ThreadSanitizer: the resolver that picks the copy runs before
// the sanitizer's runtime is up, and the program would crash at start.
// Windows programs have no load-time resolver at all.
#if defined(__SANITIZE_THREAD__) || defined(_WIN32)
#define VELLORA_SWAP_CLONES
#else
#define VELLORA_SWAP_CLONES __attribute__((target_clones("avx2", "default")))
#endif
VELLORA_SWAP_CLONES void SwapSampleBytes(std::uint16_t* samples, std::size_t count)
{
    // Fixed blocks of 16 let the compiler vectorise even at -O2.
    constexpr std::size_t kBlock = 16;
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (std::size_t k = 0; k < kBlock; ++k)
            samples[i + k] = __builtin_bswap16(samples[i + k]);
    for (; i < count; ++i)
        samples[i] = __builtin_bswap16(samples[i]);
}

void ReadSamples(platform::TFileHandle fileHandle, std::uint16_t* target, std::uint64_t count, std::uint64_t offset,
                 bool bigEndian)
{
    if (!bigEndian) {
        ReadExactly(fileHandle, target, count * 2, offset);
        return;
    }
    const std::uint64_t chunk = kSwapChunkBytes / 2;
    for (std::uint64_t done = 0; done < count; done += chunk) {
        const std::uint64_t n = std::min(chunk, count - done);
        ReadExactly(fileHandle, target + done, n * 2, offset + done * 2);
        SwapSampleBytes(target + done, n);
    }
}

void AssembleChunky(platform::TFileHandle fileHandle, const TFileStructure& s, std::uint16_t* samples)
{
    std::uint64_t position = 0;
    for (std::size_t i = 0; i < s.StripOffsets.size(); ++i) {
        const std::uint64_t count = s.StripByteCounts[i] / 2;
        ReadSamples(fileHandle, samples + position, count, s.StripOffsets[i], s.IsBigEndian);
        position += count;
    }
}

// Puts one channel's run of samples into every `stride`-th place.
void ScatterChannel(const std::uint16_t* source, std::size_t count, std::uint16_t* target, std::size_t stride,
                    bool bigEndian)
{
    if (bigEndian) {
        for (std::size_t i = 0; i < count; ++i)
            target[i * stride] = __builtin_bswap16(source[i]);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            target[i * stride] = source[i];
    }
}

// Four samples in one 64-bit word, the first in the low bits.
std::uint64_t LoadFour(const std::uint16_t* p, bool bigEndian)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if (bigEndian)
        v = ((v >> 8) & 0x00FF00FF00FF00FFull) | ((v & 0x00FF00FF00FF00FFull) << 8);
    return v;
}

void StoreFour(std::uint16_t* p, std::uint64_t v) { std::memcpy(p, &v, sizeof v); }

std::uint64_t Lane(std::uint64_t v, int i) { return (v >> (16 * i)) & 0xFFFF; }

std::uint16_t Sample(std::uint16_t v, bool bigEndian) { return bigEndian ? __builtin_bswap16(v) : v; }

// RGB and RGBA planes are interleaved four pixels at a time in 64-bit words:
// far fewer loads and stores than one channel after the other.
void InterleaveThree(const std::uint16_t* planes, std::size_t count, std::uint16_t* target, bool bigEndian)
{
    const std::uint16_t* r = planes;
    const std::uint16_t* g = planes + count;
    const std::uint16_t* b = planes + 2 * count;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, target += 12) {
        const std::uint64_t R = LoadFour(r + i, bigEndian), G = LoadFour(g + i, bigEndian),
                            B = LoadFour(b + i, bigEndian);
        StoreFour(target, Lane(R, 0) | Lane(G, 0) << 16 | Lane(B, 0) << 32 | Lane(R, 1) << 48);
        StoreFour(target + 4, Lane(G, 1) | Lane(B, 1) << 16 | Lane(R, 2) << 32 | Lane(G, 2) << 48);
        StoreFour(target + 8, Lane(B, 2) | Lane(R, 3) << 16 | Lane(G, 3) << 32 | Lane(B, 3) << 48);
    }
    for (; i < count; ++i, target += 3) {
        target[0] = Sample(r[i], bigEndian);
        target[1] = Sample(g[i], bigEndian);
        target[2] = Sample(b[i], bigEndian);
    }
}

void InterleaveFour(const std::uint16_t* planes, std::size_t count, std::uint16_t* target, bool bigEndian)
{
    const std::uint16_t* p[4] = {planes, planes + count, planes + 2 * count, planes + 3 * count};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, target += 16) {
        const std::uint64_t R = LoadFour(p[0] + i, bigEndian), G = LoadFour(p[1] + i, bigEndian);
        const std::uint64_t B = LoadFour(p[2] + i, bigEndian), A = LoadFour(p[3] + i, bigEndian);
        for (int k = 0; k < 4; ++k)
            StoreFour(target + 4 * k, Lane(R, k) | Lane(G, k) << 16 | Lane(B, k) << 32 | Lane(A, k) << 48);
    }
    for (; i < count; ++i, target += 4)
        for (int c = 0; c < 4; ++c)
            target[c] = Sample(p[c][i], bigEndian);
}

// Rows are taken in blocks that stay inside one strip; each channel's rows
// are read into a small buffer and interleaved while they are in the cache.
void AssemblePlanar(platform::TFileHandle fileHandle, const TFileStructure& s, std::uint16_t* samples)
{
    const std::size_t channels = s.SamplesPerPixel;
    if (channels == 1) {  // one plane is laid out like a chunky image
        AssembleChunky(fileHandle, s, samples);
        return;
    }
    const TPlanarGeometry g = PlanarGeometryOf(s);
    const std::size_t width = s.Width;
    const bool allChannelsAtOnce = channels == 3 || channels == 4;
    const std::uint64_t rowsPerBlock = std::max<std::uint64_t>(1, kPlaneBlockBytes / (width * 2));
    const std::uint64_t blockRows = std::min<std::uint64_t>(rowsPerBlock, s.Height);
    std::vector<std::uint16_t> block((allChannelsAtOnce ? channels : 1) * blockRows * width);

    for (std::uint64_t row = 0; row < s.Height;) {
        const std::uint64_t strip = row / g.RowsPerStrip;
        const std::uint64_t stripEnd = std::min<std::uint64_t>((strip + 1) * g.RowsPerStrip, s.Height);
        const std::uint64_t rows = std::min(rowsPerBlock, stripEnd - row);
        const std::uint64_t rowInStrip = row - strip * g.RowsPerStrip;
        const std::size_t count = rows * width;
        std::uint16_t* target = samples + row * width * channels;
        for (std::size_t c = 0; c < channels; ++c) {
            const std::uint64_t offset = s.StripOffsets[c * g.StripsPerPlane + strip] + rowInStrip * width * 2;
            std::uint16_t* plane = block.data() + (allChannelsAtOnce ? c * count : 0);
            ReadExactly(fileHandle, plane, count * 2, offset);
            if (!allChannelsAtOnce)
                ScatterChannel(plane, count, target + c, channels, s.IsBigEndian);
        }
        if (channels == 3)
            InterleaveThree(block.data(), count, target, s.IsBigEndian);
        else if (channels == 4)
            InterleaveFour(block.data(), count, target, s.IsBigEndian);
        row += rows;
    }
}

}  // namespace

void CheckStripLayout(const TFileStructure& structure, std::uint64_t sampleCount, std::uint64_t fileSize)
{
    if (!structure.HasPlainStrips())
        CheckSegmentLayout(structure, fileSize);
    else if (structure.PlanarConfiguration == 1)
        CheckChunkyStrips(structure, sampleCount, fileSize);
    else if (structure.PlanarConfiguration == 2)
        CheckPlanarStrips(structure, fileSize);
    else
        Refuse("Неподдерживаемая PlanarConfiguration");
}

void AssembleStrips(platform::TFileHandle fileHandle, const TFileStructure& structure, TSampleArray& samples)
{
    if (!structure.HasPlainStrips())
        AssembleSegments(fileHandle, structure, samples);
    else if (structure.PlanarConfiguration == 1)
        AssembleChunky(fileHandle, structure, samples.data());
    else
        AssemblePlanar(fileHandle, structure, samples.data());
}
