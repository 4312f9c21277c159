#include "BandedStrips.h"

#include <algorithm>
#include <future>

#include "WrittenFileProof.h"

namespace {

// A band's rows with room before them for the rows of the band before that
// did not fill a strip, so that those join it without moving the band.
struct TBand {
    std::vector<std::uint16_t> Words;
    std::uint64_t First = 0, End = 0;  // the image's rows it holds, after the room
};

// Rows [first, end) of `bands` into `band`, after room for `room` rows.
void MakeBand(TRowBands& bands, std::uint64_t first, std::uint64_t end, std::uint64_t room, std::size_t rowWords,
              TBand& band)
{
    band.First = first;
    band.End = end;
    band.Words.resize(std::size_t((room + end - first) * rowWords));
    bands.Read(first, end, band.Words.data() + room * rowWords);
}

}  // namespace

void PutInBands(TRowBands& bands, std::uint64_t height, std::size_t rowWords, std::uint32_t rowsPerPut,
                const std::function<void(const TSampleRuns& rows, std::uint64_t firstRow)>& put)
{
    // The next band is decoded while this one is put, so neither core waits
    // for the other stage's last segment or strip.
    TBand current, next;
    std::future<void> making;
    MakeBand(bands, 0, bands.BandEnd(0, height), rowsPerPut, rowWords, current);
    std::uint64_t done = 0;
    while (done < height) {
        const std::uint64_t waiting = current.First - done;  // rows of the band before, already in the room
        if (current.End < height) {
            const std::uint64_t first = current.End;
            making = std::async(std::launch::async, [&, first] {
                MakeBand(bands, first, bands.BandEnd(first, height), rowsPerPut, rowWords, next);
            });
        }
        const std::uint64_t rows = waiting + current.End - current.First;
        const std::uint64_t ready = current.End == height ? rows : rows / rowsPerPut * rowsPerPut;
        const std::uint16_t* from = current.Words.data() + (rowsPerPut - waiting) * rowWords;
        if (ready > 0) {
            put({from, rowWords, rowWords, std::size_t(ready)}, done);
            done += ready;
        }
        if (done == height)
            break;
        making.get();
        // The rows left over go into the room before the next band's.
        const std::uint64_t left = rows - ready;
        std::copy_n(from + ready * rowWords, left * rowWords, next.Words.data() + (rowsPerPut - left) * rowWords);
        std::swap(current, next);
    }
}

TWrittenStrips WriteBandedStrips(TAtomicFile& file, TByteWriter& out, const TImageToPack& image, TRowBands& bands,
                                 bool proved)
{
    const TReadBack readBack(file, proved);
    TWrittenStrips strips;
    const std::uint64_t height = image.Rows.Count;
    strips.RowsPerStrip = RowsPerStripFor(
        PackedRowBytes(image.Width, image.SamplesPerPixel, image.Format.BitsPerSample), std::int32_t(height));
    PutInBands(bands, height, image.Rows.RunWords, strips.RowsPerStrip,
               [&](const TSampleRuns& rows, std::uint64_t firstRow) {
                   TImageToPack band = image;
                   band.Rows = rows;
                   const std::size_t firstStrip = strips.Offsets.size();
                   AppendPackedStrips(out, band, strips);
                   if (!proved)
                       return;
                   out.Flush();
                   const TExpectedImage expected{rows,
                                                 nullptr,
                                                 band.Width,
                                                 std::int32_t(rows.Count),
                                                 band.SamplesPerPixel,
                                                 band.Format,
                                                 strips.RowsPerStrip};
                   ProveWrittenStrips(readBack.Handle(), expected, out.BigEndian(),
                                      std::span(strips.Offsets).subspan(firstStrip),
                                      std::span(strips.ByteCounts).subspan(firstStrip), std::size_t(firstRow));
               });
    return strips;
}
