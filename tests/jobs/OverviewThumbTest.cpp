// The overview's thumbnails: their size within the memory budget and their
// pixels.
#include <gtest/gtest.h>

#include "FilmScanGenerator.h"
#include "LibTiffOracle.h"
#include "LoadWork.h"
#include "OverviewThumb.h"
#include "TempFolder.h"
#include "TestTiff.h"

TEST(OverviewThumb, SizeKeepsTheShapeAndTheWholeOverviewWithinItsBudget)
{
    struct TCase {
        const char* Name;
        std::int32_t Width, Height, Count;
        TThumbSize Expected;
    };
    const TCase cases[] = {
        {"a roll of 36 scans", 9000, 6000, 36, {384, 256}},
        {"a long strip", 36000, 4000, 36, {2304, 256}},
        {"a small scan is never enlarged", 300, 200, 36, {300, 200}},
        {"an upright scan", 6000, 9000, 1, {170, 256}},
        {"a thousand scans share the budget", 9000, 6000, 1000, {181, 121}},
    };
    for (const TCase& c : cases) {
        const TThumbSize size = ThumbnailSize(c.Width, c.Height, c.Count);
        EXPECT_EQ(size, c.Expected) << c.Name;
        const std::int64_t bytes = std::int64_t(TDisplayBitmap::StrideFor(size.Width)) * size.Height;
        EXPECT_LE(bytes * c.Count, kOverviewBudgetBytes) << c.Name;
    }
    EXPECT_EQ(ThumbnailSize(0, 100, 3), (TThumbSize{}));
}

TEST(OverviewThumb, PixelsAreTheMeansOfTheirBlocksShownAsTheViewShowsThem)
{
    // 8 x 4 RGB: the left half red 0x4000, the right half blue 0xFF00; reduced to 2 x 1.
    std::vector<std::uint16_t> rgb(8 * 4 * 3, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            rgb[std::size_t((y * 8 + x) * 3 + (x < 4 ? 0 : 2))] = x < 4 ? 0x4000 : 0xFF00;
    const TSharedBitmap colour = MakeThumbnail(rgb, 8, 4, 3, 2, {2, 1});
    const std::uint8_t* row = colour->ScanLine(0);
    EXPECT_EQ((std::vector<int>{row[0], row[1], row[2], row[3], row[4], row[5]}),
              (std::vector<int>{0, 0, 0x40, 0xFF, 0, 0}));  // blue, green, red

    // Grey from the first of two samples; WhiteIsZero turned over; a block's mean.
    const std::vector<std::uint16_t> grey{0x1000, 9, 0x3000, 9, 0xF000, 9, 0xF000, 9};
    const TSharedBitmap blackIsZero = MakeThumbnail(grey, 4, 1, 2, 1, {2, 1});
    EXPECT_EQ(blackIsZero->ScanLine(0)[0], 0x20);
    EXPECT_EQ(blackIsZero->ScanLine(0)[3], 0xF0);
    const TSharedBitmap whiteIsZero = MakeThumbnail(grey, 4, 1, 2, 0, {2, 1});
    EXPECT_EQ(whiteIsZero->ScanLine(0)[1], 0xFF - 0x20);

    EXPECT_THROW(MakeThumbnail(std::span(grey).first(4), 4, 1, 2, 1, {2, 1}), Exception);
}

// A scan twice the reduced length: its thumbnail comes from the rows the reduction reads, straight
// from the file in either byte order, or from the decoded samples of a compressed file; the same
// picture either way.
TEST(OverviewThumb, TheThumbnailIsMadeFromTheReducedCopyWhateverThePacking)
{
    TTempFolder temp;
    const std::uint32_t width = 2 * std::uint32_t(kReducedLongSide) + 3, height = 601;
    struct TCase {
        const char* Name;
        bool BigEndian;
        std::uint16_t Compression;
    };
    for (const TCase& c : {TCase{"rows in place", false, 1}, {"rows swapped", true, 1}, {"LZW", false, 5}}) {
        oracle::TOracleImageRequest request;
        request.Width = width;
        request.Height = height;
        request.SamplesPerPixel = 3;
        request.BigEndian = c.BigEndian;
        request.Compression = c.Compression;
        const std::string file = temp / (std::string(c.Name) + ".tif");
        oracle::WriteWithLibTiff(file, request);
        const std::vector<std::uint16_t> samples = oracle::RequestSamples(request);

        const TOverviewThumb thumb = ReadScanForOverview(file, TFilmFrameSearch{}, 36);
        EXPECT_EQ(thumb.ScanWidth, std::int32_t(width)) << c.Name;
        EXPECT_FALSE(thumb.Frames) << c.Name;
        const TReducedImage reduced = ReduceImage(samples, std::int32_t(width), std::int32_t(height), 3, 2);
        const TThumbSize size = ThumbnailSize(std::int32_t(width), std::int32_t(height), 36);
        const TSharedBitmap expected = MakeThumbnail(reduced.Words, reduced.Width, reduced.Height, 3, 2, size);
        ASSERT_EQ(thumb.Thumbnail->Width(), size.Width) << c.Name;
        ASSERT_EQ(thumb.Thumbnail->Height(), size.Height) << c.Name;
        for (std::int32_t y = 0; y < size.Height; ++y)
            ASSERT_TRUE(
                std::equal(expected->ScanLine(y), expected->ScanLine(y) + 3 * size.Width, thumb.Thumbnail->ScanLine(y)))
                << c.Name << " row " << y;
    }
}

// The frames found on the reduced copy of a strip scan are the finder's on the scan itself, each
// edge within a few of the copy's pixels, and are said to be so.
TEST(OverviewThumb, FramesOfTheReducedCopyAreTheFindersWithinAFewSteps)
{
    TTempFolder temp;
    TScanRecipe recipe;
    recipe.Seed = 5;
    recipe.LongSide = 2 * kReducedLongSide;
    recipe.StripFrames = 3;
    recipe.Strips = 2;
    const TFilmScan scan = GenerateFilmScan(recipe);
    const std::string file = temp / "strip.tif";
    oracle::WriteFilmScanWithLibTiff(file, scan);
    TFilmFrameSearch search;
    search.Wanted = true;
    search.FrameSize = {std::int32_t(scan.Frames.front().Width * 0.95),
                        std::int32_t(scan.Frames.front().Height * 0.95)};

    const TOverviewThumb thumb = ReadScanForOverview(file, search, 36);
    ASSERT_TRUE(thumb.Frames);
    EXPECT_EQ(thumb.SearchStep, 2);
    const TFilmFrames full =
        SearchFilmFrames(search, scan.Samples, scan.Width, scan.Height, scan.SamplesPerPixel, scan.Photometric);
    ASSERT_GE(full.Frames.size(), 4U);
    ASSERT_EQ(thumb.Frames->Frames.size(), full.Frames.size());
    const int slack = 3 * thumb.SearchStep;
    for (std::size_t i = 0; i < full.Frames.size(); ++i) {
        const TFilmFrame &a = full.Frames[i], &b = thumb.Frames->Frames[i];
        EXPECT_NEAR(b.Left, a.Left, slack) << i;
        EXPECT_NEAR(b.Top, a.Top, slack) << i;
        EXPECT_NEAR(b.Left + b.Width, a.Left + a.Width, slack) << i;
        EXPECT_NEAR(b.Top + b.Height, a.Top + a.Height, slack) << i;
    }
}
