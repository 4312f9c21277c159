// The frame put on film frames: every frame of a strip gets its own
// numbered file, and the finder's frame on a real-looking scan is used.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "FilmFramePlacement.h"
#include "FilmScanGenerator.h"
#include "LibTiffOracle.h"
#include "TempFolder.h"
#include "TrimFile.h"

namespace {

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
        const TFramePlace place = FramePlaceOnFilmFrame(f.Left, f.Top, f.Width, f.Height, 24, 20, 120, 30);
        EXPECT_EQ(outcome.Written[i].Path, temp / ("[] strip-" + std::to_string(i + 1) + "_c.tif"));
        EXPECT_EQ(outcome.Written[i].Rect, (TCropRect{place.Left, place.Top, 24, 20}));
        EXPECT_TRUE(std::filesystem::exists(outcome.Written[i].Path));
    }
    EXPECT_EQ(outcome.Written[2].Rect.X, 91);  // kept inside the scan
}

TEST(TrimFile, TheFrameGoesOnTheFilmFrameTheFinderSees)
{
    TScanRecipe recipe;
    recipe.Seed = 7;
    recipe.LongSide = 600;
    const TFilmScan scan = GenerateFilmScan(recipe);
    ASSERT_TRUE(scan.HasFrame);
    const TTempFolder temp;
    const std::string source = WriteSamples(temp / "film.tif", std::uint32_t(scan.Width), std::uint32_t(scan.Height),
                                            std::uint16_t(scan.SamplesPerPixel), scan.Samples);
    TTrimJob job;
    job.FrameSize = {std::int32_t(scan.SizeX * 0.9), std::int32_t(scan.SizeY * 0.9)};
    job.Prefix = "[] ";
    job.DryRun = true;
    const TFileOutcome outcome = TrimFile(source, job, AnyOutput());
    ASSERT_EQ(outcome.Written.size(), 1u) << (outcome.Problems.empty() ? "" : outcome.Problems.front());
    const TCropRect& r = outcome.Written.front().Rect;
    EXPECT_EQ(outcome.Written.front().Path, temp / "[] film.tif");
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
    const TFileOutcome outcome =
        TrimFile(source, job, [](const std::string&) { return std::string("это исходный файл"); });
    EXPECT_TRUE(outcome.Written.empty());
    EXPECT_EQ(outcome.Problems, std::vector<std::string>{"не записан " + (temp / "c_a.tif") + ": это исходный файл"});
    EXPECT_FALSE(std::filesystem::exists(temp / "c_a.tif"));
}

}  // namespace
