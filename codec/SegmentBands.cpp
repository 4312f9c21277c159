/*
 * Delivers chosen rows of a column range from a segmented image without decoding the whole of it.
 * DecodesInBands tells whether that pays off, BandEnd cuts the rows into bands, and Read lists the
 * segments a band touches and shares them among the workers. Each worker has its own reader and
 * buffer and copies its segment's overlap into a separate part of the output. The segment list and
 * workers belong to the object, so calls of Read on one object must not overlap.
 */
#include "SegmentBands.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "CropTIFFUnit.h"
#include "WorkShare.h"

namespace {

// A band this large keeps both cores busy on whole rows of segments and the
// crop's memory far below the image's.
constexpr std::uint64_t kBandBytes = std::uint64_t(8) << 20;
// A row of segments beyond this (a scan in one strip) is decoded whole instead:
// a band could not be smaller than the image.
constexpr std::uint64_t kMaxSegmentRowBytes = std::uint64_t(32) << 20;
constexpr unsigned kMaxThreads = 8;

}  // namespace

bool DecodesInBands(const TFileStructure& s)
{
    if (s.HasPlainStrips())
        return false;
    const TSegmentGrid g = GridOf(s);
    // SamplesPerPixel rather than Channels, since Read fetches every plane. For 40 tiles of 256 ×
    // 256 across with three 16-bit samples this is 15 MiB, which is within the limit.
    const std::uint64_t rowOfSegments = g.Length * g.Across * g.Width * s.SamplesPerPixel * g.SampleBytes;
    return rowOfSegments <= kMaxSegmentRowBytes;
}

TSegmentBands::TSegmentBands(platform::TFileHandle fileHandle, const TFileStructure& s, std::uint64_t x,
                             std::uint64_t width)
    : FStructure(s), FGrid(GridOf(s)), FX(x), FWidth(width)
{
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that one
    // worker.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    FWorkers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        FWorkers.push_back({TSegmentReader(fileHandle, s), {}});
}

std::uint64_t TSegmentBands::RowsPerBand() const
{
    // The inner max avoids a division by zero for an empty row, the outer one gives very wide rows
    // a band of at least one.
    return std::max<std::uint64_t>(1, kBandBytes / std::max<std::uint64_t>(1, RowWords() * 2));
}

// Ends a band on a segment boundary, so that no segment is decoded for two bands. With 349 rows
// wanted from row 0 and segments of 64, the band ends at 320. If no boundary lies within reach, it
// runs on to the next one: from row 600 with segments of 512, to 1024.
std::uint64_t TSegmentBands::BandEnd(std::uint64_t first, std::uint64_t end) const
{
    const std::uint64_t wanted = first + RowsPerBand();
    std::uint64_t bandEnd = wanted / FGrid.Length * FGrid.Length;
    if (bandEnd <= first)
        bandEnd = (first / FGrid.Length + 1) * FGrid.Length;
    return std::min(bandEnd, end);
}

void TSegmentBands::Read(std::span<const std::uint64_t> rows, std::uint16_t* out)
{
    if (rows.empty())
        return;
    const std::uint64_t firstColumn = FX / FGrid.Width;
    // The max keeps a width of 0 from wrapping below zero. Columns 500 to 599 in tiles of 256
    // touch tiles 1 and 2.
    const std::uint64_t lastColumn = (FX + std::max<std::uint64_t>(FWidth, 1) - 1) / FGrid.Width;
    FSegments.clear();
    for (std::uint64_t plane = 0; plane < FGrid.Planes; ++plane) {
        // No row has this segment number, so the first row is always listed. Comparing with the
        // last number alone avoids duplicates because rows must be ascending.
        std::uint64_t lastDown = UINT64_MAX;
        for (const std::uint64_t row : rows) {
            const std::uint64_t down = row / FGrid.Length;
            if (down == lastDown)
                continue;
            lastDown = down;
            for (std::uint64_t across = firstColumn; across <= lastColumn; ++across)
                FSegments.push_back(plane * FGrid.PerPlane() + down * FGrid.Across + across);
        }
    }
    try {
        ShareItems(unsigned(FWorkers.size()), FSegments.size(), [&](unsigned thread, std::size_t i) {
            DecodeInto(FWorkers[thread], FSegments[i], rows, out);
            return true;
        });
    } catch (const ETIFFError& refusal) {
        throw ETIFFSourceError(refusal.Message());
    }
}

void TSegmentBands::DecodeInto(TWorker& worker, std::uint64_t index, std::span<const std::uint64_t> rows,
                               std::uint16_t* out) const
{
    const TSegmentPlace p = PlaceOf(FStructure, FGrid, index);
    const std::uint64_t decodedRowSamples = p.DecodedColumns * FGrid.Channels;
    worker.Decoded.resize(std::size_t(std::max<std::uint64_t>(1, p.DecodedRows * decodedRowSamples)));
    worker.Reader.DecodeWords(std::size_t(index), worker.Decoded.data(), p.DecodedRows, decodedRowSamples,
                              FGrid.Channels);
    const std::uint64_t spp = FStructure.SamplesPerPixel;
    // Columns both wanted and in this segment: for FX 500, width 100 and a tile at 512, they are
    // 512 to 599, placed 12 pixels into the output row.
    const std::uint64_t from = std::max(FX, p.Column), to = std::min(FX + FWidth, p.Column + p.Columns);
    // The binary search needs ascending rows too.
    const auto first = std::lower_bound(rows.begin(), rows.end(), p.Row);
    for (auto row = first; row != rows.end() && *row < p.Row + p.Rows; ++row) {
        const std::uint16_t* source =
            worker.Decoded.data() + (*row - p.Row) * decodedRowSamples + (from - p.Column) * FGrid.Channels;
        // The output row is the position in `rows`, not the image row: with rows 10, 20, 30, image
        // row 20 goes to output row 1.
        std::uint16_t* target = out + std::uint64_t(row - rows.begin()) * RowWords() + (from - FX) * spp + p.Plane;
        if (FGrid.Channels == spp)
            std::memcpy(target, source, (to - from) * spp * 2);
        else
            for (std::uint64_t c = 0; c < to - from; ++c)
                target[c * spp] = source[c];
    }
}
