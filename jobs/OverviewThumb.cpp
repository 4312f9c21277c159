#include "OverviewThumb.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "Exception.h"
#include "CropTIFFUnit.h"
#include "ReadAhead.h"

namespace {

constexpr std::int32_t kProbesPerSide = 4;
constexpr std::uint16_t kWhiteIsZero = 0;

// The first sample's offset of each of up to kProbesPerSide probes across [begin, end).
std::int32_t ProbeCount(std::int32_t begin, std::int32_t end) { return std::min(kProbesPerSide, end - begin); }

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
    for (std::int32_t ty = 0; ty < size.Height; ++ty) {
        const auto y0 = std::int32_t(std::int64_t(ty) * height / size.Height);
        const auto y1 = std::max(y0 + 1, std::int32_t(std::int64_t(ty + 1) * height / size.Height));
        const std::int32_t rows = ProbeCount(y0, y1);
        std::uint8_t* out = thumb->ScanLine(ty);
        for (std::int32_t tx = 0; tx < size.Width; ++tx) {
            const auto x0 = std::int32_t(std::int64_t(tx) * width / size.Width);
            const auto x1 = std::max(x0 + 1, std::int32_t(std::int64_t(tx + 1) * width / size.Width));
            const std::int32_t columns = ProbeCount(x0, x1);
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::int32_t r = 0; r < rows; ++r) {
                const std::int64_t y = y0 + std::int64_t(r) * (y1 - y0) / rows;
                for (std::int32_t c = 0; c < columns; ++c) {
                    const std::int64_t x = x0 + std::int64_t(c) * (x1 - x0) / columns;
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

TOverviewThumb ReadScanForOverview(const std::string& fileName, const TFilmFrameSearch& search, std::int32_t scanCount,
                                   const std::string& readAheadFile)
{
    // Queuing the reads may wait on a busy disk: on a thread of its own, done before the result goes.
    std::jthread readAhead;
    if (!readAheadFile.empty())
        readAhead = std::jthread([&readAheadFile] { ReadAheadFile(readAheadFile); });
    const TMappedTIFF file(fileName);
    TOverviewThumb result;
    result.ScanWidth = file.Width();
    result.ScanHeight = file.Height();
    const std::int32_t step = ReductionStep(result.ScanWidth, result.ScanHeight);
    TReducedImage reduced;
    if (file.RowsLieInPlace()) {
        // Only the rows the reduction takes are read; any other packing is decoded whole.
        std::vector<std::uint16_t> row(std::size_t(result.ScanWidth) * std::size_t(file.SamplesPerPixel()));
        const auto readRow = [&](std::int32_t y) {
            file.ReadRow(y, row);
            return std::span<const std::uint16_t>(row);
        };
        reduced = ReduceImage(readRow, result.ScanWidth, result.ScanHeight, file.SamplesPerPixel(), step);
    } else {
        reduced =
            ReduceImage(file.LoadWords().span(), result.ScanWidth, result.ScanHeight, file.SamplesPerPixel(), step);
    }
    if (search.Wanted) {
        result.Frames = SearchReducedImage(search, reduced, result.ScanWidth, result.ScanHeight, file.Photometric());
        result.SearchStep = reduced.Step;
    }
    TThumbSize size = ThumbnailSize(result.ScanWidth, result.ScanHeight, scanCount);
    size.Width = std::min(size.Width, reduced.Width);
    size.Height = std::min(size.Height, reduced.Height);
    result.Thumbnail =
        MakeThumbnail(reduced.Words, reduced.Width, reduced.Height, reduced.Samples, file.Photometric(), size);
    return result;
}
