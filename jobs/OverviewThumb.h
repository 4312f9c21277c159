#pragma once
// One scan of the batch made into its overview thumbnail: read once, its
// frames found as the window finds them, reduced to a small 8-bit picture.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "DisplayBitmap.h"
#include "FilmFrameSearch.h"
#include "ReducedImage.h"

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
    std::optional<TFilmFrames> Frames;  // only when a search was wanted; in the scan's pixels
    // The frames were found on a copy this many times smaller: within this many pixels of the
    // finder's answer on the scan itself, good for drawing, not for cutting.
    std::int32_t SearchStep = 1;
};

// The finder on a reduced copy (ReduceImage), the user's frame reduced with it and the frames
// scaled back to the image's pixels.
TFilmFrames SearchReducedImage(const TFilmFrameSearch& search, const TReducedImage& reduced, std::int32_t width,
                               std::int32_t height, std::uint16_t photometric);

// The scan's thumbnail and frames from a reduced copy of it: only every few rows of a file whose
// rows lie in place are read. readAheadFile, when named (the next scan), has the rows its own
// reduction will read (or the whole file, when it has to be decoded) asked into the page cache
// meanwhile, so that a cold disk is kept busy. Throws what reading the file and the finder throw.
TOverviewThumb ReadScanForOverview(const std::string& fileName, const TFilmFrameSearch& search, std::int32_t scanCount,
                                   const std::string& readAheadFile = {});
