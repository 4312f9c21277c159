/*
 * Runs loading, transforming and saving of scans on small TIFF files written into a temporary
 * folder, and checks the samples, sizes, tags and bitmaps that come out. The tests of jobs start
 * one with a success and a failure callback, then pump the event loop until the expected callback
 * has filled a local optional. The other tests call LoadImageFile, TransformImage and CropAndSave
 * directly and look at what they return or write. Adjustments are published before the work
 * starts, so that the result can be checked for the values it was made with.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <optional>

#include "EventLoop.h"
#include "JobStarters.h"
#include "LibTiffOracle.h"
#include "OutputPath.h"
#include "TempFolder.h"
#include "TestTiff.h"

namespace {

// What a job needs from its surroundings: a receiver for the hand-over to this thread, published
// adjustments, and a folder for input files.
class LoadAndTransformJobs : public ::testing::Test {
protected:
    // gtest calls this while the members still exist, so the wait ends before the window, the
    // adjustments and the temporary folder are destroyed under a job.
    void TearDown() override { TJobRegistry::Instance().WaitForAllJobs(); }

    QObject FWindow;
    // Built from the address of FWindow, which therefore has to be declared above it.
    std::shared_ptr<TUiHandOver> FUi = TUiHandOver::Create(&FWindow);
    std::shared_ptr<TPublishedAdjustments> FAdjustments = std::make_shared<TPublishedAdjustments>();
    TTempFolder FTemp;
};

// Three by two grey samples, numbered, in big-endian order.
TTestTiffLayout SmallBigEndianLayout()
{
    return {.BigEndian = true, .Width = 3, .Height = 2, .Words = NumberedWords(6)};
}

TEST_F(LoadAndTransformJobs, LoadDeliversSamplesTagsRowsAndABitmapWithTheCurrentAdjustments)
{
    const TTestTiffLayout layout = SmallBigEndianLayout();
    const std::string file = FTemp.WriteFile("mm.tif", MakeTestTiff(layout));
    // Published before the job starts, so the load finds these values whenever it reads them.
    FAdjustments->Publish({40, 0.5, 2.0});

    std::optional<TLoadResult> loaded;
    // The callback gets a mutable reference and moves the result into the local optional; the
    // optional filling up is also the signal that ends the wait below. The failure callback only
    // records a test failure, so after it the wait ends without a result.
    StartLoadJob(
        FUi, file, FAdjustments, {}, [&](TLoadResult& result) { loaded = std::move(result); },
        [](const TJobFailure& f) { ADD_FAILURE() << f.KindName << ": " << f.Message; });
    // An assertion rather than an expectation, because the lines below dereference the optional.
    ASSERT_TRUE(ProcessEventsUntil([&] { return loaded.has_value(); }));

    EXPECT_EQ(loaded->Scan.Width, 3);
    EXPECT_EQ(loaded->Scan.Height, 2);
    EXPECT_TRUE(loaded->Scan.IsBigEndian);
    EXPECT_EQ(std::vector<std::uint16_t>(loaded->Scan.Words->begin(), loaded->Scan.Words->end()), layout.Words);
    EXPECT_EQ(loaded->Adjustments, (TAdjustments{40, 0.5, 2.0}));
    ASSERT_TRUE(loaded->Bitmap);
    EXPECT_EQ(loaded->Bitmap->Width(), 3);
    ASSERT_FALSE(loaded->TagRows.empty());
    // The first row is a summary made from the tag count and the byte order. The tags' own rows
    // follow it, hence the lower bound of tags plus one.
    EXPECT_EQ(loaded->TagRows[0][0], TagSummaryText(loaded->Scan.Tags.size(), true));
    EXPECT_GE(loaded->TagRows.size(), loaded->Scan.Tags.size() + 1);
    EXPECT_FALSE(loaded->FilmFrames) << "no search was asked for";
}

// The image is upright, 2 by 3, while the frame size is given lying, 30 by 20. The finder has to
// be asked for 20 by 30.
TEST_F(LoadAndTransformJobs, ALoadAsksTheFinderWithTheFrameTurnedToTheImage)
{
    TTestTiffLayout layout;
    layout.Width = 2;
    layout.Height = 3;
    layout.Samples = 3;
    // 2 x 3 pixels of 3 samples make 18 words.
    layout.Words = NumberedWords(18);
    const std::string file = FTemp.WriteFile("upright.tif", MakeTestTiff(layout));
    TPoint askedSize;
    std::vector<std::uint16_t> seen;
    TFilmFrameSearch search;
    search.Wanted = true;
    search.FrameSize = {30, 20};
    // Called from within the job; it writes to the locals by reference, and the test reads them
    // only after the result has arrived.
    search.Finder = [&](std::span<const std::uint16_t> samples, std::int32_t width, std::int32_t height,
                        std::int32_t samplesPerPixel, std::uint16_t, TPoint frameSize) {
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(samplesPerPixel, 3);
        // The span does not own its samples, so they are copied for the comparison after the job.
        seen.assign(samples.begin(), samples.end());
        askedSize = frameSize;
        TFilmFrame first, second;
        first.Found = second.Found = true;
        // The widths 1 and 2 only mark the two frames, to show that both arrive and in the same
        // order.
        first.Width = 1;
        second.Width = 2;
        return TFilmFrames{{first, second}};
    };

    std::optional<TLoadResult> loaded;
    StartLoadJob(
        FUi, file, FAdjustments, search, [&](TLoadResult& result) { loaded = std::move(result); },
        [](const TJobFailure& f) { ADD_FAILURE() << f.KindName << ": " << f.Message; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return loaded.has_value(); }));

    EXPECT_EQ(askedSize, (TPoint{20, 30}));
    EXPECT_EQ(seen, layout.Words);
    ASSERT_TRUE(loaded->FilmFrames);
    ASSERT_EQ(loaded->FilmFrames->Frames.size(), 2u);
    EXPECT_EQ(loaded->FilmFrames->Frames[0].Width, 1);
    EXPECT_EQ(loaded->FilmFrames->Frames[1].Width, 2);
}

// A file with unsupported samples and a file that does not exist must both take the failure path
// with the same error kind.
TEST_F(LoadAndTransformJobs, RefusedOrMissingFilesEndInTheLoadError)
{
    TTestTiffLayout twelveBit;
    // MakeTestTiff records the 12 bits in the tag but still writes the word as 16 bits; dimension
    // type 0 leaves out the Exif directory.
    twelveBit.BitsPerSample = 12;
    twelveBit.Words = {0x1200};
    twelveBit.PixelDimensionType = 0;
    struct TCase {
        std::string File;
        const char* Kind;
    };
    const TCase cases[] = {
        {FTemp.WriteFile("12bit.tif", MakeTestTiff(twelveBit)), "ETIFFError"},
        {FTemp / "missing.tif", "ETIFFError"},
    };
    for (const TCase& c : cases) {
        // Fresh for each case: a failure left from the case before would end the wait at once.
        std::optional<TJobFailure> failure;
        StartLoadJob(
            FUi, c.File, FAdjustments, {}, [](TLoadResult&) { ADD_FAILURE() << "loaded"; },
            [&](const TJobFailure& f) { failure = f; });
        ASSERT_TRUE(ProcessEventsUntil([&] { return failure.has_value(); }));
        // rfind from position 0 matches only at the start of the text, so the result 0 means
        // "begins with". The message after the error kind is left open.
        EXPECT_EQ(LoadErrorText(*failure).rfind(std::string("Ошибка при загрузке файла:\r\n") + c.Kind + ": ", 0), 0u)
            << LoadErrorText(*failure);
    }
}

TEST_F(LoadAndTransformJobs, TransformDeliversTheTurnedImageAndItsBitmap)
{
    TTransformRequest request;
    TSampleArray words(6);
    for (std::uint16_t i = 0; i < 6; ++i)
        words[i] = std::uint16_t(i + 1);  // 1 2 3 / 4 5 6
    request.Words = std::make_shared<const TSampleArray>(std::move(words));
    request.Width = 3;
    request.Height = 2;
    request.Samples = 1;
    request.Photometric = 1;
    request.Transform = tt90CW;
    FAdjustments->Publish({-10, 0.0, 1.0});

    std::optional<TTransformResult> turned;
    StartTransformJob(
        FUi, request, FAdjustments, [&](TTransformResult& r) { turned = std::move(r); },
        [](const TJobFailure& f) { ADD_FAILURE() << f.Message; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return turned.has_value(); }));
    EXPECT_EQ(turned->Width, 2);
    EXPECT_EQ(turned->Height, 3);
    // A clockwise turn reads the columns from the bottom up: column 1 gives 4 1, column 2 gives 5
    // 2, column 3 gives 6 3. The 3 by 2 image becomes 2 by 3.
    EXPECT_EQ(std::vector<std::uint16_t>(turned->Words->begin(), turned->Words->end()),
              (std::vector<std::uint16_t>{4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(turned->Bitmap->Height(), 3);
    EXPECT_EQ(turned->Adjustments.Brightness, -10);
}

TEST_F(LoadAndTransformJobs, ATransformBeyondTheSampleLimitFailsWithResultTooLarge)
{
    // 2^30 samples: the size is refused before a single one is read, so the
    // untouched array costs address space only.
    TTransformRequest request;
    request.Words = std::make_shared<const TSampleArray>(TSampleArray(std::size_t(1) << 30));
    // 2^15 by 2^15 pixels of one sample match the array's 2^30 elements exactly, so the request
    // agrees with its data and only its size can be refused.
    request.Width = 1 << 15;
    request.Height = 1 << 15;
    request.Samples = 1;
    request.Photometric = 1;
    request.Transform = ttFlipH;

    std::optional<TJobFailure> failure;
    StartTransformJob(
        FUi, request, FAdjustments, [](TTransformResult&) { ADD_FAILURE() << "transformed"; },
        [&](const TJobFailure& f) { failure = f; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return failure.has_value(); }));
    // A refusal for size must be told apart from an allocation that failed.
    EXPECT_FALSE(failure->OutOfMemory);
    EXPECT_EQ(TransformErrorText(*failure), "Ошибка при трансформации:\r\nResult too large");
}

// Follows one image through load, turn and save without jobs, then reads the file back with
// libtiff as an independent check.
TEST_F(LoadAndTransformJobs, ATurnedBigEndianImageIsSavedBigEndian)
{
    const TTestTiffLayout layout = SmallBigEndianLayout();
    const std::string file = FTemp.WriteFile("mm.tif", MakeTestTiff(layout));
    const TLoadResult loaded = LoadImageFile(file, *FAdjustments);
    // The fields are given in order: words, width, height, samples, photometric, transform, and an
    // empty list of pages.
    const TTransformResult turned = TransformImage({loaded.Scan.Words,
                                                    loaded.Scan.Width,
                                                    loaded.Scan.Height,
                                                    loaded.Scan.Samples,
                                                    loaded.Scan.Photometric,
                                                    tt90CCW,
                                                    {}},
                                                   *FAdjustments);

    TCropSaveRequest save;
    save.CroppedFile = FTemp / "turned.tif";
    save.Words = turned.Words;
    save.ImageWidth = turned.Width;
    save.ImageHeight = turned.Height;
    save.Samples = loaded.Scan.Samples;
    // The rectangle covers the whole turned image, so the written words must equal the turned ones
    // with nothing cut off.
    save.Rect = {0, 0, turned.Width, turned.Height};
    // The byte order is taken from the source file, since the samples in memory no longer show it.
    save.IsBigEndian = IsBigEndianFile(file);
    save.OriginalOrientation = false;
    save.Tags = loaded.Scan.Tags;
    CropAndSave(save);

    const TOracleImage written = ReadWithLibTiff(save.CroppedFile);
    EXPECT_TRUE(written.BigEndian);
    EXPECT_EQ(written.Width, 2u);
    EXPECT_EQ(written.Words, std::vector<std::uint16_t>(turned.Words->begin(), turned.Words->end()));
    // The tags come from a scan 3 wide and 2 high; the saved Exif size must follow the turned
    // image instead, 2 by 3.
    EXPECT_EQ(written.ExifWidth, 2u);
    EXPECT_EQ(written.ExifHeight, 3u);
}

// Copies the samples out so that a comparison looks at their values; comparing two shared pointers
// would only compare addresses. The pointer must not be null.
std::vector<std::uint16_t> WordsOf(const TSharedSamples& words) { return {words->begin(), words->end()}; }

// An 8-bit scan shows as its 16-bit twin (every value times 257) shows, and
// its packing and its infrared page come along with the load.
TEST_F(LoadAndTransformJobs, AnEightBitScanLoadsLikeItsSixteenBitTwinWithItsPage)
{
    const oracle::TOracleImageRequest eight = oracle::EightBitScanWithInfrared(40, 30, 5, 8);
    oracle::TOracleImageRequest sixteen = eight;
    sixteen.BitsPerSample = 16;
    // The twin keeps only the image itself, so its load must report no pages.
    sixteen.LaterPages.clear();
    // Widens each 8-bit value by repeating its byte, for example 0xAB to 0xABAB, which is the
    // value times 257.
    sixteen.Samples = oracle::HeldWords(eight.Samples, 8);
    oracle::WriteWithLibTiff(FTemp / "eight.tif", eight);
    oracle::WriteWithLibTiff(FTemp / "sixteen.tif", sixteen);
    FAdjustments->Publish({15, 0.3, 1.4});

    const TLoadResult a = LoadImageFile(FTemp / "eight.tif", *FAdjustments);
    const TLoadResult b = LoadImageFile(FTemp / "sixteen.tif", *FAdjustments);
    EXPECT_EQ(WordsOf(a.Scan.Words), sixteen.Samples);
    ASSERT_TRUE(a.Bitmap && b.Bitmap);
    // Stride times height takes in the padding at the end of the rows, so that has to agree as
    // well.
    const std::size_t bytes = a.Bitmap->Stride() * std::size_t(a.Bitmap->Height());
    EXPECT_EQ(std::vector<std::uint8_t>(a.Bitmap->Bits(), a.Bitmap->Bits() + bytes),
              std::vector<std::uint8_t>(b.Bitmap->Bits(), b.Bitmap->Bits() + bytes));
    EXPECT_EQ(a.Scan.Format.BitsPerSample, 8);
    // In TIFF, compression 5 is LZW and predictor 2 is horizontal differencing.
    EXPECT_EQ(a.Scan.Format.Compression, 5);
    EXPECT_EQ(a.Scan.Format.Predictor, 2);
    ASSERT_EQ(a.Scan.Pages.size(), 1u);
    // Pages holds what follows the image, so its element 0 is page 2 of the file, the number the
    // tag row below carries.
    EXPECT_EQ(WordsOf(a.Scan.Pages[0].Words), oracle::HeldWords(eight.LaterPages[0].Samples, 8));
    EXPECT_TRUE(b.Scan.Pages.empty());
    const auto pageRow = std::find_if(a.TagRows.begin(), a.TagRows.end(), [](const TTagListRow& row) {
        return row[0] == "→ Страница 2: Ширина изображения (ImageWidth)";
    });
    EXPECT_NE(pageRow, a.TagRows.end());
}

// The pages go with the image: every turn and mirror, and the inversion
// only where they hold image samples. A page of the image's own samples
// must come out as the image does.
TEST_F(LoadAndTransformJobs, PagesAreTurnedMirroredAndInvertedWithTheImage)
{
    const std::vector<std::uint16_t> samples = {1, 2, 3, 4, 5, 60000};
    const TSharedSamples words = std::make_shared<const TSampleArray>([&] {
        TSampleArray a(samples.size());
        std::copy(samples.begin(), samples.end(), a.begin());
        return a;
    }());
    TTIFFPage infrared, mask;
    // Both pages share the image's own array, so the transformed image serves as the expected
    // result for them.
    infrared.Words = mask.Words = words;
    infrared.InvertsWithImage = true;
    mask.InvertsWithImage = false;
    for (const TTransformType transform : {tt90CW, tt90CCW, tt180, ttFlipH, ttInvert}) {
        SCOPED_TRACE(int(transform));
        const TTransformResult r = TransformImage({words, 3, 2, 1, 1, transform, {infrared, mask}}, *FAdjustments);
        ASSERT_EQ(r.Pages.size(), 2u);
        EXPECT_EQ(WordsOf(r.Pages[0].Words), WordsOf(r.Words));
        EXPECT_TRUE(r.Pages[0].InvertsWithImage);
        if (transform == ttInvert) {
            // Compares the pointers, not the values: the result must hold the very same array.
            EXPECT_EQ(r.Pages[1].Words, words) << "a mask keeps its samples, uncopied";
            // The infrared page equals the image even if neither was inverted, so one value is
            // checked outright: 60000 becomes 5535.
            EXPECT_EQ(WordsOf(r.Words)[5], 65535 - 60000);
        } else {
            EXPECT_EQ(WordsOf(r.Pages[1].Words), WordsOf(r.Words));
        }
    }
}

}  // namespace
