#include "OverviewThumb.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Exception.h"
#include "CropTIFFUnit.h"
#include "ReadAhead.h"

namespace {

constexpr std::int32_t kProbesPerSide = 4;
constexpr std::uint16_t kWhiteIsZero = 0;

// Up to kProbesPerSide probes spread over each of `cells` equal blocks of `length` pixels, found
// once for the whole thumbnail: divisions in the pixel loop cost more than the probes.
struct TProbes {
    std::vector<std::int32_t> At;     // kProbesPerSide positions a block, the first Count of them used
    std::vector<std::int32_t> Count;  // per block
};

TProbes SpreadProbes(std::int32_t length, std::int32_t cells)
{
    TProbes probes;
    probes.At.resize(std::size_t(cells) * kProbesPerSide);
    probes.Count.resize(std::size_t(cells));
    for (std::int32_t t = 0; t < cells; ++t) {
        const auto begin = std::int32_t(std::int64_t(t) * length / cells);
        const auto end = std::max(begin + 1, std::int32_t(std::int64_t(t + 1) * length / cells));
        const std::int32_t count = std::min(kProbesPerSide, end - begin);
        probes.Count[std::size_t(t)] = count;
        for (std::int32_t i = 0; i < count; ++i)
            probes.At[std::size_t(t) * kProbesPerSide + std::size_t(i)] =
                begin + std::int32_t(std::int64_t(i) * (end - begin) / count);
    }
    return probes;
}

}  // namespace

TThumbSize ThumbnailSize(std::int32_t scanWidth, std::int32_t scanHeight, std::int32_t scanCount)
{
    if (scanWidth <= 0 || scanHeight <= 0)
        return {};
    const double aspect = double(scanWidth) / scanHeight;
    double height = std::min<double>(kThumbMaxHeight, scanHeight);
    // 3 bytes a pixel plus up to 3 of padding a row.
    const double share = double(kOverviewBudgetBytes) / std::max(1, scanCount);
    const double fitting = (std::sqrt(9.0 + 12.0 * aspect * share) - 3.0) / (6.0 * aspect);
    height = std::min(height, std::floor(fitting));
    auto width = std::int32_t(std::floor(height * aspect));
    width = std::clamp(width, 1, scanWidth);
    return {width, std::clamp(std::int32_t(height), 1, scanHeight)};
}

TSharedBitmap MakeThumbnail(std::span<const std::uint16_t> words, std::int32_t width, std::int32_t height,
                            std::int32_t samples, std::uint16_t photometric, TThumbSize size)
{
    if (width <= 0 || height <= 0 || samples <= 0 || size.Width <= 0 || size.Height <= 0 ||
        words.size() < std::size_t(width) * std::size_t(height) * std::size_t(samples))
        throw Exception("Нет данных исходного изображения");
    auto thumb = std::make_shared<TDisplayBitmap>(size.Width, size.Height);
    const bool colour = samples >= 3;
    const bool inverted = !colour && photometric == kWhiteIsZero;
    const TProbes across = SpreadProbes(width, size.Width), down = SpreadProbes(height, size.Height);
    for (std::int32_t ty = 0; ty < size.Height; ++ty) {
        const std::int32_t rows = down.Count[std::size_t(ty)];
        std::uint8_t* out = thumb->ScanLine(ty);
        for (std::int32_t tx = 0; tx < size.Width; ++tx) {
            const std::int32_t columns = across.Count[std::size_t(tx)];
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::int32_t r = 0; r < rows; ++r) {
                const std::int64_t y = down.At[std::size_t(ty) * kProbesPerSide + std::size_t(r)];
                for (std::int32_t c = 0; c < columns; ++c) {
                    const std::int64_t x = across.At[std::size_t(tx) * kProbesPerSide + std::size_t(c)];
                    const std::uint16_t* pixel = words.data() + (y * width + x) * samples;
                    for (int s = 0; s < 3; ++s)
                        sum[s] += pixel[colour ? s : 0];
                }
            }
            const std::uint64_t n = std::uint64_t(rows) * std::uint64_t(columns);
            std::uint8_t level[3];
            for (int s = 0; s < 3; ++s) {
                const auto value = std::uint8_t((sum[s] / n) >> 8);
                level[s] = inverted ? std::uint8_t(255 - value) : value;
            }
            out[3 * tx + 0] = level[2];
            out[3 * tx + 1] = level[1];
            out[3 * tx + 2] = level[0];
        }
    }
    return thumb;
}

TFilmFrames SearchReducedImage(const TFilmFrameSearch& search, const TReducedImage& reduced, std::int32_t width,
                               std::int32_t height, std::uint16_t photometric)
{
    const std::int32_t step = reduced.Step;
    TFilmFrameSearch small = search;
    small.FrameSize = {search.FrameSize.X / step, search.FrameSize.Y / step};
    TFilmFrames frames =
        SearchFilmFrames(small, reduced.Words, reduced.Width, reduced.Height, reduced.Samples, photometric);
    for (TFilmFrame& frame : frames.Frames) {
        frame.Left *= step;
        frame.Top *= step;
        frame.Width = std::min(frame.Width * step, width - frame.Left);
        frame.Height = std::min(frame.Height * step, height - frame.Top);
    }
    return frames;
}

namespace {

// The step of the scan's reduced copy: as small as its thumbnail allows.
std::int32_t OverviewStep(std::int32_t width, std::int32_t height, TThumbSize thumb)
{
    return ReductionStep(width, height, {thumb.Width, thumb.Height});
}

// Only the rows the next scan's reduction will read, or the whole file when it has to be decoded.
void ReadNextScanAhead(const std::string& fileName, std::int32_t scanCount) noexcept
{
    try {
        const TMappedTIFF next(fileName);
        if (!next.RowsLieInPlace()) {
            ReadAheadFile(fileName);
            return;
        }
        const std::int32_t step =
            OverviewStep(next.Width(), next.Height(), ThumbnailSize(next.Width(), next.Height(), scanCount));
        next.ReadRowsAhead(step / 2, step);
    } catch (...) {
        // A scan that cannot be read now is reported when its turn comes.
    }
}

}  // namespace

TOverviewThumb ReadScanForOverview(const std::string& fileName, const TFilmFrameSearch& search, std::int32_t scanCount,
                                   const std::string& readAheadFile)
{
    // Queuing the reads may wait on a busy disk: on a thread of its own, done before the result goes.
    std::jthread readAhead;
    if (!readAheadFile.empty())
        readAhead = std::jthread([&readAheadFile, scanCount] { ReadNextScanAhead(readAheadFile, scanCount); });
    const TMappedTIFF file(fileName);
    TOverviewThumb result;
    result.ScanWidth = file.Width();
    result.ScanHeight = file.Height();
    const TThumbSize size = ThumbnailSize(result.ScanWidth, result.ScanHeight, scanCount);
    const std::int32_t step = OverviewStep(result.ScanWidth, result.ScanHeight, size);
    // Only the rows the reduction takes are read, or decoded a band at a time.
    TMappedTIFF::TSteppedRows rows(file, step);
    const TReducedImage reduced = ReduceImage([&](std::int32_t y) { return rows.Row(y); }, result.ScanWidth,
                                              result.ScanHeight, file.SamplesPerPixel(), step);
    if (search.Wanted) {
        result.Frames = SearchReducedImage(search, reduced, result.ScanWidth, result.ScanHeight, file.Photometric());
        result.SearchStep = reduced.Step;
    }
    result.Thumbnail =
        MakeThumbnail(reduced.Words, reduced.Width, reduced.Height, reduced.Samples, file.Photometric(), size);
    return result;
}
