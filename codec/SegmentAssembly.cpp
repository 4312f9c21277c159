/*
 * Decodes the strips or tiles of a TIFF into one array of 16-bit samples with the channels of a
 * pixel side by side. GridOf reduces the structure to a grid, PlaceOf turns a segment's index into
 * its rectangle, and TSegmentReader reads, decompresses and finishes one segment at a time.
 * AssembleSegments then decodes whole-width strips straight into the image and sends tiles and
 * separate planes through a buffer. It repeats none of the tests of CheckSegmentLayout, so that
 * check has to come first.
 */
#include "SegmentAssembly.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "Decompress.h"
#include "Refuse.h"
#include "StripAssembly.h"
#include "TIFFDisplayText.h"

namespace {

// A tile may be larger than a small image (a 256 × 256 tile around a
// 100 × 100 scan), but never beyond this and the image's own size.
constexpr std::uint64_t kMaxTileBytes = std::uint64_t(64) << 20;
// Two sides within this limit multiply to at most 2^32, which leaves room in 64 bits for the
// channels and sample bytes.
constexpr std::uint64_t kMaxTileSide = 65536;
// Fewer strips than this are decoded before a thread would be started.
constexpr std::uint64_t kStripsWorthASecondThread = 8;

// Tiles count with their padding: a 256 × 256 tile of three 16-bit channels is 393,216 bytes,
// however little of it lies inside the image.
std::uint64_t DecodedBytes(const TSegmentPlace& p, const TSegmentGrid& g)
{
    return p.DecodedRows * p.DecodedColumns * g.Channels * g.SampleBytes;
}

// RGB rows, the common case: the three running sums stay in registers
// instead of being read back from the row just written.
void SumDifferencesOfThree(std::uint16_t* row, std::uint64_t rowSamples)
{
    // A row without one whole pixel has no starting values to read.
    if (rowSamples < 3)
        return;
    // The first pixel is stored as it is; later ones are differences that wrap at 65536, so 65535
    // plus 2 gives 1.
    std::uint16_t r = row[0], g = row[1], b = row[2];
    for (std::uint64_t i = 3; i + 3 <= rowSamples; i += 3) {
        row[i] = r = std::uint16_t(r + row[i]);
        row[i + 1] = g = std::uint16_t(g + row[i + 1]);
        row[i + 2] = b = std::uint16_t(b + row[i + 2]);
    }
}

}  // namespace

// Three samples per pixel become three planes of one channel when planar, or one plane of three
// channels otherwise. TileWidth and TileLength must not be 0, as they are divisors here. Strips
// leave Across at its initial value, on which PlaceOf relies when it divides by it.
TSegmentGrid GridOf(const TFileStructure& s)
{
    TSegmentGrid g;
    const bool planar = s.PlanarConfiguration == 2;
    g.Planes = planar ? s.SamplesPerPixel : 1;
    g.Channels = planar ? 1 : s.SamplesPerPixel;
    g.SampleBytes = s.BytesPerSample();
    if (s.IsTiled) {
        g.Width = s.TileWidth;
        g.Length = s.TileLength;
        // Rounded up so that a partly filled last tile counts: a width of 1000 in tiles of 256
        // needs 4.
        g.Across = (s.Width + g.Width - 1) / g.Width;
    } else {
        g.Width = s.Width;
        g.Length = s.RowsPerStrip;  // never 0 after the parse
    }
    g.Down = (s.Height + g.Length - 1) / g.Length;
    return g;
}

// Segments are numbered left to right, then down, then plane by plane. In a 600 × 500 image with
// 256 × 256 tiles (3 across, 2 down), index 5 lies at row 256, column 512 and covers 244 rows and
// 88 columns of the image, though 256 × 256 are decoded.
TSegmentPlace PlaceOf(const TFileStructure& s, const TSegmentGrid& g, std::uint64_t index)
{
    TSegmentPlace p;
    p.Plane = index / g.PerPlane();
    const std::uint64_t inPlane = index % g.PerPlane();
    p.Row = inPlane / g.Across * g.Length;
    p.Column = inPlane % g.Across * g.Width;
    p.Rows = std::min<std::uint64_t>(g.Length, s.Height - p.Row);
    p.Columns = std::min<std::uint64_t>(g.Width, s.Width - p.Column);
    p.DecodedRows = s.IsTiled ? g.Length : p.Rows;  // the last strip holds only its own rows
    p.DecodedColumns = g.Width;
    return p;
}

void FinishWordRows(std::uint16_t* samples, std::uint64_t rows, std::uint64_t rowSamples, std::uint64_t channels,
                    bool bigEndian, std::uint16_t predictor)
{
    const std::uint64_t count = rows * rowSamples;
    // The swap has to come before the sums: differences added with their bytes reversed would
    // carry into the wrong byte. It assumes a little-endian machine.
    if (bigEndian)
        for (std::uint64_t i = 0; i < count; ++i)
            samples[i] = __builtin_bswap16(samples[i]);
    if (predictor != 2)
        return;
    // The sums start afresh in each row, and each sample builds on the same channel of the pixel
    // to its left, hence the distance of `channels`.
    for (std::uint64_t r = 0; r < rows; ++r) {
        std::uint16_t* row = samples + r * rowSamples;
        if (channels == 3)
            SumDifferencesOfThree(row, rowSamples);
        else
            for (std::uint64_t i = channels; i < rowSamples; ++i)
                row[i] = std::uint16_t(row[i] + row[i - channels]);
    }
}

void FinishByteRows(std::uint8_t* bytes, std::uint64_t rows, std::uint64_t rowSamples, std::uint64_t channels,
                    std::uint16_t predictor)
{
    if (predictor != 2)
        return;
    for (std::uint64_t r = 0; r < rows; ++r) {
        std::uint8_t* row = bytes + r * rowSamples;
        // Sums wrap at 256: stored 10, 5, 250 in one channel become 10, 15, 9.
        for (std::uint64_t i = channels; i < rowSamples; ++i)
            row[i] = std::uint8_t(row[i] + row[i - channels]);
    }
}

namespace {

// Each 8-bit value v widened to the word v * 257, which every transform keeps exact.
void WidenBytes(const std::uint8_t* bytes, std::uint64_t count, std::uint16_t* words)
{
    for (std::uint64_t i = 0; i < count; ++i)
        words[i] = std::uint16_t(bytes[i] * 257u);
}

}  // namespace

// rows and rowSamples describe the segment as stored, tile padding included, and words must have
// room for their product. A reader keeps its buffers between calls, so two threads must not share
// one.
void TSegmentReader::DecodeWords(std::size_t index, std::uint16_t* words, std::uint64_t rows, std::uint64_t rowSamples,
                                 std::uint64_t channels)
{
    const std::uint64_t count = rows * rowSamples;
    if (FStructure.BitsPerSample == 8) {
        // The predictor is undone while the samples are still bytes, because its sums wrap at 256:
        // 200 + 100 must give 44 before widening, not 300.
        FBytes.resize(count);
        Decode(index, FBytes);
        FinishByteRows(FBytes.data(), rows, rowSamples, channels, FStructure.Predictor);
        WidenBytes(FBytes.data(), count, words);
        return;
    }
    // Any depth other than 8 is taken as 16 bits and decompressed directly into the caller's
    // words, without a second buffer.
    Decode(index, {reinterpret_cast<std::uint8_t*>(words), count * 2});
    FinishWordRows(words, rows, rowSamples, channels, FStructure.IsBigEndian, FStructure.Predictor);
}

void TSegmentReader::Decode(std::size_t index, std::span<std::uint8_t> output)
{
    const std::uint32_t byteCount = FStructure.StripByteCounts[index];
    FInput.resize(byteCount);
    ReadExactly(FHandle, FInput.data(), byteCount, FStructure.StripOffsets[index]);
    Decompress(FStructure.Compression, FInput, output);
}

namespace {

// Whole-width strips of all channels: decoded straight into their rows,
// every `step`-th strip from `first` on.
void AssembleInPlace(TSegmentReader& reader, const TFileStructure& s, const TSegmentGrid& g, std::uint16_t* samples,
                     std::uint64_t first, std::uint64_t step)
{
    const std::uint64_t rowSamples = std::uint64_t(s.Width) * g.Channels;
    for (std::uint64_t i = first; i < g.Count(); i += step) {
        // Different strips fill different rows, so threads with different `first` values write to
        // the same array without a lock.
        const TSegmentPlace p = PlaceOf(s, g, i);
        reader.DecodeWords(i, samples + p.Row * rowSamples, p.Rows, rowSamples, g.Channels);
    }
}

// Strips are independent, so two threads decode every other one each: a
// compressed scan decodes in about half the time on two cores.
void AssembleInPlaceOnTwoThreads(platform::TFileHandle fileHandle, const TFileStructure& s, const TSegmentGrid& g,
                                 std::uint16_t* samples)
{
    if (g.Count() < kStripsWorthASecondThread) {
        TSegmentReader reader(fileHandle, s);
        AssembleInPlace(reader, s, g, samples, 0, 1);
        return;
    }
    // An exception that leaves a thread's function ends the program, so it is carried over here
    // and thrown again after the join.
    std::exception_ptr secondFailure;
    std::thread second([&] {
        try {
            TSegmentReader reader(fileHandle, s);
            AssembleInPlace(reader, s, g, samples, 1, 2);
        } catch (...) {
            secondFailure = std::current_exception();
        }
    });
    try {
        TSegmentReader reader(fileHandle, s);
        AssembleInPlace(reader, s, g, samples, 0, 2);
    } catch (...) {
        // Destroying a thread that was not joined ends the program too, and the second one still
        // uses this function's variables.
        second.join();
        throw;
    }
    // secondFailure may be read only after the join. If both halves fail, the caller gets the
    // first one's error.
    second.join();
    if (secondFailure)
        std::rethrow_exception(secondFailure);
}

// Tiles and planes: decoded into a buffer, then copied row by row into
// their rectangle, one channel into every SamplesPerPixel-th place.
void AssembleThroughBuffer(TSegmentReader& reader, const TFileStructure& s, const TSegmentGrid& g,
                           std::uint16_t* samples)
{
    const std::uint64_t spp = s.SamplesPerPixel;
    const std::uint64_t decodedRowSamples = g.Width * g.Channels;
    // Sized for a full segment, so a shorter last strip of a plane fits as well.
    std::vector<std::uint16_t> buffer(std::max<std::uint64_t>(1, g.Length * decodedRowSamples));
    for (std::uint64_t i = 0; i < g.Count(); ++i) {
        const TSegmentPlace p = PlaceOf(s, g, i);
        reader.DecodeWords(i, buffer.data(), p.DecodedRows, decodedRowSamples, g.Channels);
        // Only the part inside the image is copied; the padding of edge tiles stays in the buffer.
        for (std::uint64_t r = 0; r < p.Rows; ++r) {
            const std::uint16_t* from = buffer.data() + r * decodedRowSamples;
            // For plane 1 of a 600-pixel-wide RGB image, row 256 and column 512 give (256 × 600 +
            // 512) × 3 + 1 = 462,337.
            std::uint16_t* to = samples + ((p.Row + r) * s.Width + p.Column) * spp + p.Plane;
            if (g.Channels == spp)
                std::memcpy(to, from, p.Columns * spp * 2);
            else
                for (std::uint64_t c = 0; c < p.Columns; ++c)
                    to[c * spp] = from[c];
        }
    }
}

}  // namespace

void CheckSegmentLayout(const TFileStructure& s, std::uint64_t fileSize)
{
    if (s.PlanarConfiguration != 1 && s.PlanarConfiguration != 2)
        Refuse("Неподдерживаемая PlanarConfiguration");
    // With 0 samples every segment would need 0 bytes, and the size test below would pass
    // anything.
    if (s.SamplesPerPixel == 0)
        Refuse("Недопустимое значение SamplesPerPixel: 0");
    const TSegmentGrid g = GridOf(s);
    // The loops that decode run to g.Count(), so an equal count keeps their index inside
    // StripOffsets.
    if (s.StripOffsets.size() != g.Count())
        Refuse(FormatText(s.IsTiled ? "Несоответствие количества тайлов: ожидалось %llu, получено %zu"
                                    : "Несоответствие количества стрипов: ожидалось %llu, получено %zu",
                          static_cast<unsigned long long>(g.Count()), s.StripOffsets.size()));
    const std::uint64_t imageBytes = std::uint64_t(s.Width) * s.Height * s.SamplesPerPixel * g.SampleBytes;
    // The sides are compared first, so the product is computed only for sides within the limit.
    if (s.IsTiled && (g.Width > kMaxTileSide || g.Length > kMaxTileSide ||
                      g.Width * g.Length * g.Channels * g.SampleBytes > std::max(imageBytes, kMaxTileBytes)))
        Refuse("Тайл больше изображения");
    const std::uint64_t expansion = MaxExpansion(s.Compression);
    for (std::size_t i = 0; i < s.StripOffsets.size(); ++i) {
        // Subtracting after the offset test cannot go below zero, whereas offset plus count might
        // overflow. In a file of 1000 bytes, offset 900 allows up to 100 bytes.
        if (s.StripOffsets[i] >= fileSize || s.StripByteCounts[i] > fileSize - s.StripOffsets[i])
            Refuse(s.IsTiled ? "Тайл выходит за пределы файла" : "Стрип выходит за пределы файла");
        // Checked before anything is allocated: a few bytes cannot claim
        // gigabytes of image.
        if (std::uint64_t(s.StripByteCounts[i]) * expansion < DecodedBytes(PlaceOf(s, g, i), g))
            Refuse(FormatText(s.IsTiled ? "Тайл %zu слишком мал для своей части изображения (%u байт)"
                                        : "Стрип %zu слишком мал для своей части изображения (%u байт)",
                              i, s.StripByteCounts[i]));
    }
}

// samples must already hold Width × Height × SamplesPerPixel words. A planar image with a single
// sample per pixel has one plane, so its strips also take the direct way.
void AssembleSegments(platform::TFileHandle fileHandle, const TFileStructure& s, TSampleArray& samples)
{
    const TSegmentGrid g = GridOf(s);
    if (!s.IsTiled && g.Planes == 1) {
        AssembleInPlaceOnTwoThreads(fileHandle, s, g, samples.data());
    } else {
        TSegmentReader reader(fileHandle, s);
        AssembleThroughBuffer(reader, s, g, samples.data());
    }
}
