// The overview's thumbnails: their size within the memory budget and their
// pixels; and a scan opened for "save all" writing the same file as the
// window's crop job, whether its rows are cut in place or decoded, keeping
// the source's packing and pages unless asked to write without compression.
#include <gtest/gtest.h>

#include "CropSaveWork.h"
#include "FilmScanGenerator.h"
#include "LibTiffOracle.h"
#include "LoadWork.h"
#include "OverviewThumb.h"
#include "ScanSource.h"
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

TEST(ScanSource, ACutIsTheFileTheWindowsCropJobWrites)
{
    TTempFolder temp;
    for (const bool bigEndian : {false, true}) {
        TTestTiffLayout layout;
        layout.BigEndian = bigEndian;  // big-endian rows cannot be cut in place: decoded
        layout.Width = 9;
        layout.Height = 6;
        layout.Samples = 3;
        layout.Words = NumberedWords(9 * 6 * 3);
        const std::string source = temp.WriteFile(bigEndian ? "mm.tif" : "ii.tif", MakeTestTiff(layout));
        const TCropRect rect{2, 1, 5, 4};

        const TScanSource scan(source);
        EXPECT_EQ(scan.Width(), 9);
        ASSERT_EQ(scan.Words().size(), layout.Words.size());
        EXPECT_TRUE(std::equal(scan.Words().begin(), scan.Words().end(), layout.Words.begin()));
        const std::string cut = temp / "cut.tif";
        scan.SaveCut(cut, rect, {});

        const TLoadResult loaded = LoadImageFile(source, TPublishedAdjustments{});
        TCropSaveRequest request;
        request.CroppedFile = temp / "window.tif";
        request.Words = loaded.Scan.Words;
        request.ImageWidth = loaded.Scan.Width;
        request.ImageHeight = loaded.Scan.Height;
        request.Samples = loaded.Scan.Samples;
        request.Rect = rect;
        request.IsBigEndian = loaded.Scan.IsBigEndian;
        request.RemainingPercent = RemainingPercent(rect.Width, rect.Height, 9, 6);
        request.Tags = loaded.Scan.Tags;
        request.ExifInteropTags = loaded.Scan.ExifInteropTags;
        CropAndSave(request);
        // The processing note's time may differ by a second; the pixels and the tags' layout may not.
        const TOracleImage ours = ReadWithLibTiff(cut), window = ReadWithLibTiff(request.CroppedFile);
        EXPECT_EQ(ours.Words, window.Words) << bigEndian;
        EXPECT_EQ(ours.Words, RectangleOf(layout.Words, 9, 3, 2, 1, 5, 4)) << bigEndian;
        EXPECT_EQ(ours.BigEndian, bigEndian);
        EXPECT_EQ(ours.ExifWidth, window.ExifWidth);
        EXPECT_EQ(ReadFileBytes(cut).size(), ReadFileBytes(request.CroppedFile).size()) << bigEndian;
    }
}

// An 8-bit LZW scan with an infrared page: "save all" keeps 8 bits, LZW and
// the page, or writes both uncompressed when the setting asks for it.
TEST(ScanSource, ACutKeepsTheSourcesPackingAndPages)
{
    TTempFolder temp;
    const oracle::TOracleImageRequest request = oracle::EightBitScanWithInfrared(9, 6, 5, 16);
    const std::string source = temp / "scan.tif";
    oracle::WriteWithLibTiff(source, request);
    const std::vector<std::uint16_t> image = oracle::RequestSamples(request);
    const std::vector<std::uint16_t> infrared = oracle::RequestSamples(request.LaterPages.at(0));
    const TScanSource scan(source);
    for (const bool uncompressed : {false, true}) {
        const std::string cut = temp / (uncompressed ? "plain.tif" : "lzw.tif");
        scan.SaveCut(cut, {2, 1, 5, 4}, {.Uncompressed = uncompressed});
        const oracle::TOracleImage written = oracle::ReadWithLibTiff(cut);
        EXPECT_EQ(written.BitsPerSample, 8);
        EXPECT_EQ(written.Compression, uncompressed ? 1 : 5);
        EXPECT_EQ(written.Samples, RectangleOf(image, 9, 3, 2, 1, 5, 4));
        EXPECT_EQ(oracle::ReadWithLibTiff(cut, 1).Samples, RectangleOf(infrared, 9, 1, 2, 1, 5, 4));
    }
}
