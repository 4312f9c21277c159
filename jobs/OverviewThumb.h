#pragma once
// One scan of the batch made into its overview thumbnail: read once, its
// frames found as the window finds them, reduced to a small 8-bit picture.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "DisplayBitmap.h"
#include "FilmFrameSearch.h"

// The whole overview's pixels stay within this, however long the batch.
inline constexpr std::int64_t kOverviewBudgetBytes = 64LL * 1024 * 1024;
// A thumbnail is never higher than this: the strip shows it smaller still.
inline constexpr std::int32_t kThumbMaxHeight = 256;

struct TThumbSize {
    std::int32_t Width = 0, Height = 0;
    friend bool operator==(const TThumbSize&, const TThumbSize&) = default;
};

// The scan's shape, at most kThumbMaxHeight high and never larger than the
// scan, and no more than its share of kOverviewBudgetBytes among scanCount.
TThumbSize ThumbnailSize(std::int32_t scanWidth, std::int32_t scanHeight, std::int32_t scanCount);

// Each thumbnail pixel is the mean of up to 4 x 4 samples spread over its
// block of the scan, shown as the view shows it without adjustments: grey
// from 1 or 2 samples a pixel, RGB from 3 or 4, WhiteIsZero turned over.
TSharedBitmap MakeThumbnail(std::span<const std::uint16_t> words, std::int32_t width, std::int32_t height,
                            std::int32_t samples, std::uint16_t photometric, TThumbSize size);

struct TOverviewThumb {
    std::int32_t ScanWidth = 0, ScanHeight = 0;
    TSharedBitmap Thumbnail;
    std::optional<TFilmFrames> Frames;  // only when a search was wanted
};

// Throws what reading the file and the finder throw.
TOverviewThumb ReadScanForOverview(const std::string& fileName, const TFilmFrameSearch& search, std::int32_t scanCount);
