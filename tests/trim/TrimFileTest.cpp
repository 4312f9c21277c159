// The frame put on film frames: every frame of a strip gets its own
// numbered file, and the finder's frame on a real-looking scan is used.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "FilmFramePlacement.h"
#include "FilmScanGenerator.h"
#include "LibTiffOracle.h"
#include "TempFolder.h"
#include "CropTIFFUnit.h"
#include "TrimFile.h"

namespace {

// Writes a test scan through libtiff and hands the path back, so one call can initialise the
// caller's source. Without words the request's Samples stay empty and the pixels are up to
// WriteWithLibTiff.
std::string WriteSamples(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint16_t samples,
                         std::vector<std::uint16_t> words = {})
{
    oracle::TOracleImageRequest request;
    request.Width = width;
    request.Height = height;
    request.SamplesPerPixel = samples;
    request.Samples = std::move(words);
    oracle::WriteWithLibTiff(path, request);
    return path;
}

// An output claim is asked about a path and answers with a reason to refuse it; this one raises no
// objection. The refusal test below passes a claim that does.
TOutputClaim AnyOutput()
{
    return [](const std::string&) { return std::string(); };
}

TEST(TrimFile, EachFrameOfAStripGetsItsOwnNumberedFile)
{
    const TTempFolder temp;
    const std::string source = WriteSamples(temp / "strip.tif", 120, 30, 3);
    // Three frames along the film, the last one near the scan's edge.
    const std::vector<TFilmFrame> frames = {{true, 2, 3, 30, 24}, {true, 42, 4, 30, 24}, {true, 88, 2, 30, 24}};
    TTrimJob job;
    job.FrameSize = {24, 20};
    job.Prefix = "[] ";
    job.Postfix = "_c";
    // A finder set on the job supplies the frames, so they are known in advance. The lambda holds
    // frames by reference, which is enough as they live until the test ends.
    job.Finder = [&](std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height, std::int32_t,
                     std::uint16_t, TPoint) {
        EXPECT_EQ(samples.size(), std::size_t(width) * height * 3);
        return TFoundFrames{frames, {}};
    };
    const TFileOutcome outcome = TrimFile(source, job, AnyOutput());
    EXPECT_TRUE(outcome.Problems.empty());
    ASSERT_EQ(outcome.Written.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TFilmFrame& f = frames[i];
        // The expected place comes from the placement function itself, so the loop checks that
        // TrimFile passes the right numbers on; the fixed 91 below pins one result by value.
        const TFramePlace place = FramePlaceOnFilmFrame(f.Left, f.Top, f.Width, f.Height, 24, 20, 120, 30);
        // Numbers start at 1 and go between the source's stem and the postfix, as in "[]
        // strip-1_c.tif".
        EXPECT_EQ(outcome.Written[i].Path, temp / ("[] strip-" + std::to_string(i + 1) + "_c.tif"));
        EXPECT_EQ(outcome.Written[i].Rect, (TCropRect{place.Left, place.Top, 24, 20}));
        EXPECT_TRUE(std::filesystem::exists(outcome.Written[i].Path));
    }
    // 91 is 88 + (30 - 24) / 2, the 24-wide frame centred on the third film frame; it ends at 115
    // of 120.
    EXPECT_EQ(outcome.Written[2].Rect.X, 91);  // kept inside the scan
}

TEST(TrimFile, TheFrameGoesOnTheFilmFrameTheFinderSees)
{
    TScanRecipe recipe;
    recipe.Seed = 7;
    recipe.LongSide = 600;
    const TFilmScan scan = GenerateFilmScan(recipe);
    // The size and centre used below have a meaning only when the scan holds a frame.
    ASSERT_TRUE(scan.HasFrame);
    const TTempFolder temp;
    const std::string source = WriteSamples(temp / "film.tif", std::uint32_t(scan.Width), std::uint32_t(scan.Height),
                                            std::uint16_t(scan.SamplesPerPixel), scan.Samples);
    TTrimJob job;
    // Nine tenths of the true film frame, so the crop has room inside it. This job sets no finder,
    // so the search is left to TrimFile.
    job.FrameSize = {std::int32_t(scan.SizeX * 0.9), std::int32_t(scan.SizeY * 0.9)};
    job.Prefix = "[] ";
    // A dry run still reports path and rectangle in Written; the last check shows that no file
    // appeared beside the source.
    job.DryRun = true;
    const TFileOutcome outcome = TrimFile(source, job, AnyOutput());
    ASSERT_EQ(outcome.Written.size(), 1u) << (outcome.Problems.empty() ? "" : outcome.Problems.front());
    const TCropRect& r = outcome.Written.front().Rect;
    EXPECT_EQ(outcome.Written.front().Path, temp / "[] film.tif");
    // Centres are compared, not corners, and both axes may be off by 2% of the width: 12 pixels
    // for a width of 600.
    EXPECT_LT(std::abs(r.X + r.Width / 2.0 - scan.CentreX), scan.Width * 0.02);
    EXPECT_LT(std::abs(r.Y + r.Height / 2.0 - scan.CentreY), scan.Width * 0.02);
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"film.tif"});
}

TEST(TrimFile, AnOutputRefusedByTheRunIsReportedAndNotWritten)
{
    const TTempFolder temp;
    const std::string source = WriteSamples(temp / "a.tif", 20, 10, 1);
    TTrimJob job;
    job.Rect = TCropRect{1, 1, 5, 5};
    job.Prefix = "c_";
    // This claim refuses whatever path it is asked about, and its text ends up after the path in
    // the problem line. The status is Failed, while a source that cannot be decoded gives Refused,
    // as a later test shows.
    const TFileOutcome outcome =
        TrimFile(source, job, [](const std::string&) { return std::string("это исходный файл"); });
    EXPECT_TRUE(outcome.Written.empty());
    EXPECT_EQ(outcome.Problems, std::vector<std::string>{"не записан " + (temp / "c_a.tif") + ": это исходный файл"});
    EXPECT_FALSE(std::filesystem::exists(temp / "c_a.tif"));
    EXPECT_EQ(outcome.Status, TTrimStatus::Failed);
}

TEST(TrimFile, SkippingExistingOutputsWritesOnlyTheMissingOnes)
{
    const TTempFolder temp;
    const std::string source = WriteSamples(temp / "strip.tif", 120, 30, 3);
    TTrimJob job;
    job.FrameSize = {24, 20};
    job.Prefix = "[] ";
    job.SkipExisting = true;
    job.Finder = [](std::span<const std::uint16_t>, std::int32_t, std::int32_t, std::int32_t, std::uint16_t, TPoint) {
        return TFoundFrames{{{true, 2, 3, 30, 24}, {true, 42, 4, 30, 24}, {true, 88, 2, 30, 24}}, {}};
    };
    const TFileOutcome first = TrimFile(source, job, AnyOutput());
    ASSERT_EQ(first.Status, TTrimStatus::Written);
    ASSERT_EQ(first.Written.size(), 3u);
    // The time of last write is the witness that a frame was left alone, as writing it again would
    // move the time.
    const auto modified = [&](int n) {
        return std::filesystem::last_write_time(temp / ("[] strip-" + std::to_string(n) + ".tif"));
    };
    // A run killed after the first frame: the others were never there.
    std::filesystem::remove(temp / "[] strip-2.tif");
    std::filesystem::remove(temp / "[] strip-3.tif");
    const auto firstWritten = modified(1);

    const TFileOutcome resumed = TrimFile(source, job, AnyOutput());
    // Two of three frames were missing, so the run counts as Written; with none missing, the run
    // further down counts as Skipped.
    EXPECT_EQ(resumed.Status, TTrimStatus::Written);
    ASSERT_EQ(resumed.Written.size(), 3u);
    EXPECT_TRUE(resumed.Written[0].Existed);
    EXPECT_FALSE(resumed.Written[1].Existed || resumed.Written[2].Existed);
    EXPECT_EQ(modified(1), firstWritten);
    for (std::size_t i = 0; i < 3; ++i) {
        // A frame that was already there is reported like a cut one, with its rectangle and file
        // size filled in.
        EXPECT_EQ(resumed.Written[i].Rect, first.Written[i].Rect);
        EXPECT_EQ(resumed.Written[i].Bytes, std::filesystem::file_size(first.Written[i].Path));
    }

    const auto secondWritten = modified(2);
    const TFileOutcome done = TrimFile(source, job, AnyOutput());
    EXPECT_EQ(done.Status, TTrimStatus::Skipped);
    EXPECT_EQ(done.Written.size(), 3u);
    EXPECT_EQ(modified(1), firstWritten);
    EXPECT_EQ(modified(2), secondWritten);
}

TEST(TrimFile, ADoneSourceIsSkippedWithoutDecodingIt)
{
    const TTempFolder temp;
    oracle::TOracleImageRequest request;
    request.Width = 40;
    request.Height = 30;
    request.SamplesPerPixel = 3;
    request.Compression = 8;  // Deflate: cut only from the decoded samples
    oracle::WriteWithLibTiff(temp / "deflate.tif", request);
    TTrimJob job;
    job.Rect = TCropRect{35, 3, 10, 20};  // pushed back inside, as the first run wrote it
    job.Transforms = {tt90CW};
    job.Prefix = "c_";
    const TFileOutcome first = TrimFile(temp / "deflate.tif", job, AnyOutput());
    ASSERT_EQ(first.Status, TTrimStatus::Written) << (first.Problems.empty() ? "" : first.Problems.front());
    // Turned, the 40 × 30 scan is 30 wide and 40 high, so x is held at 30 - 10 = 20. y stays 3, as
    // 3 + 20 fits into 40.
    EXPECT_EQ(first.Written.at(0).Rect, (TCropRect{20, 3, 10, 20}));

    // Its compressed rows now fail to decode: only a run that decodes notices.
    {
        // in together with out keeps the file's contents; out alone would empty it.
        std::fstream file(temp / "deflate.tif", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(8);  // libtiff puts the strips right after the header
        file.write(std::string(16, '\xff').data(), 16);
    }
    // Proves that the damage does stop a run that decodes; otherwise the skip at the end would
    // show nothing. The refused run must also leave the earlier c_deflate.tif in place, as that
    // skip relies on it.
    ASSERT_EQ(TrimFile(temp / "deflate.tif", job, AnyOutput()).Status, TTrimStatus::Refused);
    // Unturned, the scan is read only where its cut lies and the damage is met
    // while cutting: still the source refused, not a write that failed.
    TTrimJob unturned = job;
    unturned.Transforms.clear();
    // The whole image, so the cut is bound to include the damaged strip.
    unturned.Rect = TCropRect{0, 0, 40, 30};
    unturned.Prefix = "u_";
    const TFileOutcome streamed = TrimFile(temp / "deflate.tif", unturned, AnyOutput());
    EXPECT_EQ(streamed.Status, TTrimStatus::Refused);
    EXPECT_TRUE(streamed.Written.empty());
    ASSERT_EQ(streamed.Problems.size(), 1u);
    EXPECT_EQ(streamed.Problems[0].rfind("отклонён: ", 0), 0u) << streamed.Problems[0];
    EXPECT_FALSE(std::filesystem::exists(temp / "u_deflate.tif"));

    // job still holds the turned cut, as unturned was a copy. Its output exists from the first
    // run, so the damaged source can be passed over.
    job.SkipExisting = true;
    const TFileOutcome skipped = TrimFile(temp / "deflate.tif", job, AnyOutput());
    EXPECT_EQ(skipped.Status, TTrimStatus::Skipped);
    ASSERT_EQ(skipped.Written.size(), 1u);
    // Again the corrected rectangle with x at 20, not the 35 asked for: it has to be worked out
    // without the samples.
    EXPECT_EQ(skipped.Written[0].Rect, first.Written[0].Rect);
    EXPECT_TRUE(skipped.Written[0].Existed);
    EXPECT_EQ(skipped.Written[0].Bytes, first.Written[0].Bytes);
}

// The rectangle at (1, 2), 3 × 2, of a 6 × 4 image turned a quarter
// clockwise: the turned image's pixel (x, y) is the source's (y, 3 - x).
std::vector<std::uint16_t> TurnedRectangle(const std::vector<std::uint16_t>& words, int samples)
{
    std::vector<std::uint16_t> out;
    // Pixel (1, 2) comes from column 2 of row 2, so its first word is at (2 × 6 + 2) × samples. x
    // stops at 3, which keeps 3 - x from going negative before the cast.
    for (int y = 2; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            for (int s = 0; s < samples; ++s)
                out.push_back(words[(std::size_t(3 - x) * 6 + y) * samples + s]);
    return out;
}

// The scan's rectangle at (1, 2), 3 × 2, once turned a quarter clockwise,
// written as c_eight.tif into `folder`.
oracle::TOracleImageRequest TrimEightBitScan(const TTempFolder& folder)
{
    const oracle::TOracleImageRequest scan = oracle::EightBitScanWithInfrared(6, 4, 8, 16);
    oracle::WriteWithLibTiff(folder / "eight.tif", scan);
    TTrimJob job;
    job.Rect = TCropRect{1, 2, 3, 2};
    job.Transforms = {tt90CW};
    job.Prefix = "c_";
    // EXPECT and not ASSERT, which returns without a value and so needs a void function.
    const TFileOutcome outcome = TrimFile(folder / "eight.tif", job, AnyOutput());
    EXPECT_EQ(outcome.Written.size(), 1u) << (outcome.Problems.empty() ? "" : outcome.Problems.front());
    return scan;
}

TEST(TrimFile, AnEightBitScanIsTurnedAndCutToItsSamples)
{
    const TTempFolder temp;
    const oracle::TOracleImageRequest scan = TrimEightBitScan(temp);
    TCropTIFF reader;
    int width = 0, height = 0, spp = 0;
    std::uint16_t photometric = 0;
    bool bigEndian = false;
    TSampleArray words;
    reader.LoadTIFFAsWords(temp / "c_eight.tif", width, height, spp, photometric, bigEndian, words);
    // The loader hands samples over as 16-bit words, so HeldWords brings the expected 8-bit ones
    // into the same form. The copy into a vector gives both sides one type.
    EXPECT_EQ(std::vector<std::uint16_t>(words.begin(), words.end()),
              oracle::HeldWords(TurnedRectangle(scan.Samples, 3), 8));
}

TEST(TrimFile, AnEightBitScanKeepsItsPackingAndItsTurnedPage)
{
    const TTempFolder temp;
    const oracle::TOracleImageRequest scan = TrimEightBitScan(temp);

    // Read by libtiff and not by TCropTIFF, so the bit depth, compression and samples are seen as
    // another reader finds them in the file.
    const oracle::TOracleImage image = oracle::ReadWithLibTiff(temp / "c_eight.tif");
    EXPECT_EQ(image.BitsPerSample, 8);
    EXPECT_EQ(image.Compression, 8);
    EXPECT_EQ(image.Samples, TurnedRectangle(scan.Samples, 3));
    // Page 1 of the file is the first of the scan's LaterPages, with one sample per pixel. It has
    // to be turned and cut by the same rectangle, or it would no longer line up with the image.
    EXPECT_EQ(oracle::ReadWithLibTiff(temp / "c_eight.tif", 1).Samples, TurnedRectangle(scan.LaterPages[0].Samples, 1));
}

}  // namespace
