#include "BandedStrips.h"

#include <algorithm>
#include <future>

#include "WrittenFileProof.h"

namespace {

// The file's reading handle, closed however the write ends.
class TReadBack {
public:
    TReadBack(const TAtomicFile& file, bool proved) : FHandle(proved ? file.OpenForReading() : platform::kNoFile) {}
    ~TReadBack()
    {
        if (FHandle != platform::kNoFile)
            platform::Close(FHandle);
    }
    TReadBack(const TReadBack&) = delete;
    TReadBack& operator=(const TReadBack&) = delete;
    platform::TFileHandle Handle() const { return FHandle; }

private:
    platform::TFileHandle FHandle;
};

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

TWrittenStrips WriteBandedStrips(TAtomicFile& file, TByteWriter& out, const TImageToPack& image, TRowBands& bands,
                                 bool proved)
{
    const TReadBack readBack(file, proved);
    TWrittenStrips strips;
    const std::uint64_t height = image.Rows.Count;
    const std::uint32_t rowsPerStrip = strips.RowsPerStrip = RowsPerStripFor(
        PackedRowBytes(image.Width, image.SamplesPerPixel, image.Format.BitsPerSample), std::int32_t(height));
    const std::size_t rowWords = image.Rows.RunWords;
    // The next band is decoded while this one is encoded, written and proved,
    // so neither core waits for the other stage's last segment or strip.
    TBand current, next;
    std::future<void> making;
    MakeBand(bands, 0, bands.BandEnd(0, height), rowsPerStrip, rowWords, current);
    std::uint64_t written = 0;
    while (written < height) {
        const std::uint64_t waiting = current.First - written;  // rows of the band before, already in the room
        if (current.End < height) {
            const std::uint64_t first = current.End;
            making = std::async(std::launch::async, [&, first] {
                MakeBand(bands, first, bands.BandEnd(first, height), rowsPerStrip, rowWords, next);
            });
        }
        const std::uint64_t rows = waiting + current.End - current.First;
        const std::uint64_t ready = current.End == height ? rows : rows / rowsPerStrip * rowsPerStrip;
        const std::uint16_t* from = current.Words.data() + (rowsPerStrip - waiting) * rowWords;
        if (ready > 0) {
            TImageToPack band = image;
            band.Rows = {from, rowWords, rowWords, std::size_t(ready)};
            const std::size_t firstStrip = strips.Offsets.size();
            AppendPackedStrips(out, band, strips);
            if (proved) {
                out.Flush();
                const TExpectedImage expected{
                    band.Rows,   nullptr,     band.Width, std::int32_t(ready), band.SamplesPerPixel,
                    band.Format, rowsPerStrip};
                ProveWrittenStrips(readBack.Handle(), expected, out.BigEndian(),
                                   std::span(strips.Offsets).subspan(firstStrip),
                                   std::span(strips.ByteCounts).subspan(firstStrip), std::size_t(written));
            }
            written += ready;
        }
        if (written == height)
            break;
        making.get();
        // The rows left over go into the room before the next band's.
        const std::uint64_t left = rows - ready;
        std::copy_n(from + ready * rowWords, left * rowWords, next.Words.data() + (rowsPerStrip - left) * rowWords);
        std::swap(current, next);
    }
    return strips;
}
