// Quarter turns, tile by tile. A destination row is read from down a source
// column, one source row per pixel; a tile keeps those source rows in cache
// for the next destination rows, and the rows of the next tile are fetched
// ahead because the hardware does not foresee such jumps.
#include <algorithm>
#include <cstddef>

#include "ParallelRows.h"
#include "PixelCopy.h"
#include "PixelMoves.h"

namespace {

constexpr std::size_t kBandRows = 32;      // destination rows done together
constexpr std::size_t kTileColumns = 128;  // destination columns (source rows) per tile
constexpr std::size_t kCacheLine = 64;

struct TQuarterTurn {
    const std::uint16_t* Source;
    std::uint16_t* Dest;
    std::size_t Width;  // of the source
    std::size_t Height;
    std::size_t Samples;
    bool Clockwise;

    // The source row that destination column x comes from: clockwise,
    // destination (x', y') is source (y', H-1-x'); anticlockwise (W-1-y', x').
    std::size_t SourceRowOf(std::size_t x) const { return Clockwise ? Height - 1 - x : x; }
    std::size_t SourceColumnOf(std::size_t y) const { return Clockwise ? y : Width - 1 - y; }

    void Prefetch(const std::uint16_t* first, std::size_t bytes) const
    {
        const char* p = reinterpret_cast<const char*>(first);
        for (std::size_t offset = 0; offset < bytes; offset += kCacheLine)
            __builtin_prefetch(p + offset);
        __builtin_prefetch(p + bytes - 1);  // the run need not start on a line
    }

    // Destination rows [firstRow, endRow), at most kBandRows of them.
    template <std::size_t S>
    void Band(std::size_t firstRow, std::size_t endRow) const
    {
        const std::size_t ps = S ? S : Samples;
        const std::size_t destWidth = Height;
        const std::size_t rows = endRow - firstRow;
        const std::ptrdiff_t sourceRow = std::ptrdiff_t(Width * ps);
        const std::ptrdiff_t step = Clockwise ? -sourceRow : sourceRow;
        // The band's columns of one source row: one short run.
        const std::size_t runStart = std::min(SourceColumnOf(firstRow), SourceColumnOf(endRow - 1)) * ps;
        const std::size_t runBytes = rows * ps * sizeof(std::uint16_t);

        for (std::size_t x0 = 0; x0 < destWidth; x0 += kTileColumns) {
            const std::size_t x1 = std::min(x0 + kTileColumns, destWidth);
            for (std::size_t i = 0; i < rows; ++i) {
                for (std::size_t ahead = x1 + i; ahead < std::min(x1 + kTileColumns, destWidth); ahead += rows)
                    Prefetch(Source + SourceRowOf(ahead) * Width * ps + runStart, runBytes);

                const std::size_t y = firstRow + i;
                std::ptrdiff_t from = std::ptrdiff_t((SourceRowOf(x0) * Width + SourceColumnOf(y)) * ps);
                std::uint16_t* to = Dest + (y * destWidth + x0) * ps;
                for (std::size_t x = x0; x < x1; ++x, from += step, to += ps)
                    CopyPixel<S>(to, Source + from, ps);
            }
        }
    }

    template <std::size_t S>
    void operator()() const
    {
        const std::size_t destHeight = Width;
        const std::size_t bands = (destHeight + kBandRows - 1) / kBandRows;
        const std::size_t bandBytes = kBandRows * Height * Samples * sizeof(std::uint16_t) * 2;
        ParallelRows(bands, bandBytes, [&](std::size_t firstBand, std::size_t endBand) {
            for (std::size_t band = firstBand; band < endBand; ++band)
                Band<S>(band * kBandRows, std::min((band + 1) * kBandRows, destHeight));
        });
    }
};

}  // namespace

void RotateQuarter(const std::uint16_t* Source, std::uint16_t* Dest, std::size_t Width, std::size_t Height,
                   std::size_t Samples, bool Clockwise)
{
    WithPixelSize(Samples, TQuarterTurn{Source, Dest, Width, Height, Samples, Clockwise});
}
