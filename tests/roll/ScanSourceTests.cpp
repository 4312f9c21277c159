// A scan opened to be cut writes the same file as the window's crop job,
// whether its rows are cut in place or decoded, keeping the source's packing
// and pages unless asked to write without compression.
#include <gtest/gtest.h>

#include <algorithm>

#include "CropSaveWork.h"
#include "LibTiffOracle.h"
#include "OpenScan.h"
#include "ScanSource.h"
#include "TempFolder.h"
#include "TestTiff.h"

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

        const TOpenScan loaded = LoadOpenScan(source);
        TCropSaveRequest request;
        request.CroppedFile = temp / "window.tif";
        request.Words = loaded.Words;
        request.ImageWidth = loaded.Width;
        request.ImageHeight = loaded.Height;
        request.Samples = loaded.Samples;
        request.Rect = rect;
        request.IsBigEndian = loaded.IsBigEndian;
        request.RemainingPercent = RemainingPercent(rect.Width, rect.Height, 9, 6);
        request.Tags = loaded.Tags;
        request.ExifInteropTags = loaded.ExifInteropTags;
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

// Compressed scans without pages are cut a band at a time, kept compressed
// or not: the same bytes as the window's crop job.
TEST(ScanSource, ACompressedScanIsCutIntoTheWindowsFile)
{
    TTempFolder temp;
    oracle::TOracleImageRequest deflate;
    deflate.Width = 23;
    deflate.Height = 17;
    deflate.SamplesPerPixel = 3;
    deflate.Compression = 8;
    deflate.Predictor = 2;
    deflate.RowsPerStrip = 3;
    oracle::TOracleImageRequest lzwTiles = oracle::EightBitScanWithInfrared(40, 36, 5, 8);
    lzwTiles.LaterPages.clear();
    lzwTiles.TileWidth = lzwTiles.TileLength = 16;
    lzwTiles.BigEndian = true;
    const TCropRect rect{5, 2, 17, 14};
    for (const auto& request : {deflate, lzwTiles}) {
        const std::string source = temp / "scan.tif";
        oracle::WriteWithLibTiff(source, request);
        const TScanSource scan(source);
        for (const bool uncompressed : {false, true}) {
            SCOPED_TRACE(testing::Message() << request.BitsPerSample << " bits, uncompressed " << uncompressed);
            const std::string cut = temp / "cut.tif";
            scan.SaveCut(cut, rect, {.NoTags = true, .Uncompressed = uncompressed});
            CropAndSave(CutRequest(LoadOpenScan(source), temp / "window.tif", rect, true, uncompressed));
            EXPECT_TRUE(ReadFileBytes(cut) == ReadFileBytes(temp / "window.tif"));
        }
    }
}
