/*
 * Checks saving a cropped TIFF from loading the source to the finished file. Test sources are
 * written to a temporary folder and loaded, and their words, tags and format fill a
 * TCropSaveRequest that goes to CropAndSave directly or to StartCropSaveJob on a worker. The
 * written file is read back with libtiff for an independent view of the samples, and with
 * LoadImageFile where single tags matter. The parameterised tests repeat this for both byte orders
 * and both types of the EXIF pixel dimensions; the job tests cover a closing window and a failed
 * write.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>
#include <map>
#include <set>

#include "CropSaveWork.h"
#include "EventLoop.h"
#include "JobStarters.h"
#include "LibTiffOracle.h"
#include "LoadWork.h"
#include "OutputPath.h"
#include "TempFolder.h"
#include "TestTiff.h"
#include "TransformWork.h"

namespace {

// PixelDimensionType is the TIFF field type of the EXIF width and height: 3 is SHORT, 4 is LONG. A
// SHORT value sits differently in its four-byte field in the two byte orders, hence the
// combinations.
struct TByteOrderCase {
    bool BigEndian;
    std::uint16_t PixelDimensionType;
};

class CropSave : public ::testing::TestWithParam<TByteOrderCase> {
protected:
    // A 7 x 5 RGB source with an EXIF directory, read as the load job reads it.
    TLoadResult LoadSource(const TTestTiffLayout& layout)
    {
        FSource = FTemp.WriteFile("scan.tiff", MakeTestTiff(layout));
        return LoadImageFile(FSource, FAdjustments);
    }

    // Takes the rectangle and file name from PlanCrop, so the frame asked for may differ from the
    // one cut. A frame 4 wide at column 5 of a 7 wide image would end at 9, so it moves to column
    // 7 - 4 = 3. LoadSource must run first, because FSource names the file whose byte order is
    // read here.
    TCropSaveRequest RequestFor(const TLoadResult& source, TPoint pos, TPoint size, bool noTags)
    {
        TCropPlanInput input;
        input.FramePos = pos;
        input.FrameSize = size;
        input.ImageWidth = source.Scan.Width;
        input.ImageHeight = source.Scan.Height;
        input.InputFile = FSource;
        input.Prefix = "[] ";
        input.Postfix = "_c";
        const TCropPlan plan = PlanCrop(input);

        TCropSaveRequest request;
        request.CroppedFile = plan.CroppedFile;
        request.Words = source.Scan.Words;
        request.ImageWidth = source.Scan.Width;
        request.ImageHeight = source.Scan.Height;
        request.Samples = source.Scan.Samples;
        request.Rect = plan.Rect;
        request.IsBigEndian = IsBigEndianFile(FSource);
        request.RemainingPercent = plan.RemainingPercent;
        request.NoTags = noTags;
        request.Tags = source.Scan.Tags;
        request.ExifInteropTags = source.Scan.ExifInteropTags;
        return request;
    }

    TTempFolder FTemp;
    std::string FSource;
    TPublishedAdjustments FAdjustments;
};

TTestTiffLayout SourceLayout(const TByteOrderCase& c)
{
    TTestTiffLayout layout;
    layout.BigEndian = c.BigEndian;
    layout.Width = 7;
    layout.Height = 5;
    layout.Samples = 3;
    // One word per sample: 7 * 5 * 3 = 105.
    layout.Words = NumberedWords(7 * 5 * 3);
    layout.PixelDimensionType = c.PixelDimensionType;
    layout.Software = "Scanner 2.1";
    return layout;
}

TEST_P(CropSave, WritesTheRectangleBitForBitInTheSourcesByteOrder)
{
    const TTestTiffLayout layout = SourceLayout(GetParam());
    const TLoadResult source = LoadSource(layout);
    // The frame sticks out at the right: it is pushed back to column 3.
    const TCropSaveRequest request = RequestFor(source, {5, 1}, {4, 3}, false);
    ASSERT_EQ(request.Rect, (TCropRect{3, 1, 4, 3}));

    EXPECT_EQ(CropAndSave(request), FTemp / "[] scan_c.tif");
    const TOracleImage written = ReadWithLibTiff(request.CroppedFile);
    EXPECT_EQ(written.BigEndian, layout.BigEndian);
    EXPECT_EQ(written.Width, 4u);
    EXPECT_EQ(written.Height, 3u);
    EXPECT_EQ(written.Samples, 3);
    // The arguments after the words are the source width 7 and 3 samples per pixel, then left 3,
    // top 1, width 4 and height 3.
    EXPECT_EQ(written.Words, RectangleOf(layout.Words, 7, 3, 3, 1, 4, 3));
    EXPECT_EQ(written.Software, "Scanner 2.1");

    // libtiff skips a SHORT PixelXDimension, which EXIF allows: read them back here.
    const TLoadResult reloaded = LoadImageFile(request.CroppedFile, FAdjustments);
    std::map<std::uint16_t, std::uint32_t> exif;
    // Picks the EXIF entries by the prefix of their names. A missing entry reads as 0 from the map
    // below and so fails the comparison.
    for (const TTIFFTag& tag : reloaded.Scan.Tags)
        if (tag.TagName.rfind("→ EXIF: ", 0) == 0)
            exif[tag.TagID] = tag.Value.AsDWORD;
    // 40962 and 40963 are PixelXDimension and PixelYDimension. They must hold the size of the
    // crop, 4 x 3, and not the 7 x 5 of the source.
    EXPECT_EQ(exif[40962], 4u);
    EXPECT_EQ(exif[40963], 3u);
}

TEST_P(CropSave, WithoutExtraTagsKeepsOnlyTheSampleDescription)
{
    const TTestTiffLayout layout = SourceLayout(GetParam());
    const TLoadResult source = LoadSource(layout);
    // The frame covers the whole image, so the words must equal the source and the tags are the
    // one thing that may differ.
    const TCropSaveRequest request = RequestFor(source, {0, 0}, {7, 5}, true);
    CropAndSave(request);

    const TOracleImage written = ReadWithLibTiff(request.CroppedFile);
    EXPECT_EQ(written.Words, layout.Words);
    EXPECT_FALSE(written.ExifWidth);
    EXPECT_FALSE(written.Software);

    const TLoadResult reloaded = LoadImageFile(request.CroppedFile, FAdjustments);
    std::set<std::uint16_t> ids;
    for (const TTIFFTag& tag : reloaded.Scan.Tags)
        ids.insert(tag.TagID);
    // The sets must be equal, so a surplus tag fails as well as a missing one. These are the size,
    // bits, compression, photometric, strip, samples per pixel and sample format entries; Software
    // (305) and the EXIF pointer (34665) must be gone.
    EXPECT_EQ(ids, (std::set<std::uint16_t>{256, 257, 258, 259, 262, 273, 277, 279, 339}));
}

// The source's packing is kept unless "Сохранять без сжатия" asks for none;
// the samples are the same either way.
TEST_P(CropSave, KeepsTheGivenPackingOrWritesNoneWhenAsked)
{
    const TTestTiffLayout layout = SourceLayout(GetParam());
    const TLoadResult source = LoadSource(layout);
    for (const bool uncompressed : {false, true}) {
        TCropSaveRequest request = RequestFor(source, {1, 1}, {5, 4}, false);
        // The 8 is the compression that must come back in tag 259, and the 2 stands for the
        // predictor, whose tag is 317.
        request.Format = {16, 8, 2};
        request.Uncompressed = uncompressed;
        CropAndSave(request);

        EXPECT_EQ(ReadWithLibTiff(request.CroppedFile).Words, RectangleOf(layout.Words, 7, 3, 1, 1, 5, 4));
        const TLoadResult reloaded = LoadImageFile(request.CroppedFile, FAdjustments);
        std::map<std::uint16_t, std::uint32_t> entries;
        // Names with an arrow, such as the EXIF ones, are skipped, so that the map holds the
        // entries of the image itself.
        for (const TTIFFTag& tag : reloaded.Scan.Tags)
            if (tag.TagName.find("→") == std::string::npos)
                entries[tag.TagID] = tag.Value.AsWords(0);
        // Compression 1 means none in TIFF. Without packing there is nothing for a predictor to
        // prepare, so its tag must be absent too.
        EXPECT_EQ(entries[259], uncompressed ? 1u : 8u);
        EXPECT_EQ(entries.count(317), uncompressed ? 0u : 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, CropSave,
                         ::testing::Values(TByteOrderCase{false, 4}, TByteOrderCase{true, 4}, TByteOrderCase{false, 3},
                                           TByteOrderCase{true, 3}),
                         [](const auto& info) {
                             // Gives readable and distinct test names such as IILong and MMShort;
                             // GoogleTest refuses duplicate names within a suite.
                             return std::string(info.param.BigEndian ? "MM" : "II") +
                                    (info.param.PixelDimensionType == 3 ? "Short" : "Long");
                         });

TEST(CropSaveJob, FinishesItsFileWhenTheWindowClosesMeanwhile)
{
    const TTempFolder temp;
    TTestTiffLayout layout;
    layout.Width = 64;
    layout.Height = 48;
    layout.Words = NumberedWords(64 * 48);
    const std::string source = temp.WriteFile("a.tif", MakeTestTiff(layout));
    TPublishedAdjustments adjustments;
    const TLoadResult loaded = LoadImageFile(source, adjustments);

    TCropSaveRequest request;
    request.CroppedFile = temp / "out/a.tif";
    request.Words = loaded.Scan.Words;
    request.ImageWidth = 64;
    request.ImageHeight = 48;
    request.Samples = 1;
    request.Rect = {8, 4, 32, 16};
    request.Tags = loaded.Scan.Tags;
    // The target folder has to exist before the job starts; the next test shows that a missing one
    // makes the write fail.
    std::filesystem::create_directory(temp.Path() / "out");

    auto window = std::make_unique<QObject>();
    bool stepRan = false;
    StartCropSaveJob(
        TUiHandOver::Create(window.get()), request, [&](std::string&) { stepRan = true; },
        [&](const TJobFailure&) { stepRan = true; });
    // Closes the window straight after the start. The file must still be completed, but neither
    // step may run, since both belong to the window.
    window.reset();
    TJobRegistry::Instance().WaitForMustFinishJobs();
    // The flag and the file are looked at after the worker has ended, so the plain bool is not
    // read while another thread could set it.
    TJobRegistry::Instance().WaitForAllJobs();

    EXPECT_FALSE(stepRan);
    EXPECT_EQ(ReadWithLibTiff(request.CroppedFile).Words, RectangleOf(layout.Words, 64, 1, 8, 4, 32, 16));
}

TEST(CropSaveJob, AFailedWriteReportsTheCropError)
{
    const TTempFolder temp;
    QObject window;
    TCropSaveRequest request;
    request.CroppedFile = temp / "missing-folder/a.tif";
    // Four samples fit the 2 x 2 image with one sample per pixel, so the request is consistent and
    // the missing folder is what makes the save fail.
    request.Words = std::make_shared<const TSampleArray>(TSampleArray(4));
    request.ImageWidth = request.ImageHeight = 2;
    request.Samples = 1;
    request.Rect = {0, 0, 2, 2};
    std::optional<TJobFailure> failure;
    StartCropSaveJob(
        TUiHandOver::Create(&window), request, [](std::string&) { ADD_FAILURE() << "reported as saved"; },
        [&](const TJobFailure& f) { failure = f; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return failure.has_value(); }));
    TJobRegistry::Instance().WaitForAllJobs();
    EXPECT_FALSE(failure->OutOfMemory);
    // A result of 0 from rfind with start 0 means that the text begins with this prefix; the
    // reason after it is left open.
    EXPECT_EQ(CropErrorText(*failure).rfind("Ошибка при обрезке:\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(request.CroppedFile));
}

// An 8-bit LZW scan with an infrared page, turned, then cut: the saved file
// keeps 8 bits and LZW, and its second page is the same rectangle of the
// turned infrared page.
TEST(CropSaveFormat, AnEightBitScanKeepsItsPackingAndItsTurnedPage)
{
    const TTempFolder temp;
    const oracle::TOracleImageRequest scan = oracle::EightBitScanWithInfrared(9, 6, 5, 16);
    const std::string source = temp / "scan.tif";
    oracle::WriteWithLibTiff(source, scan);
    TPublishedAdjustments adjustments;
    const TLoadResult loaded = LoadImageFile(source, adjustments);
    const TTransformResult turned =
        TransformImage({loaded.Scan.Words, loaded.Scan.Width, loaded.Scan.Height, loaded.Scan.Samples,
                        loaded.Scan.Photometric, tt90CW, loaded.Scan.Pages},
                       adjustments);

    TCropSaveRequest request;
    request.CroppedFile = temp / "cut.tif";
    // Words, size and pages come from the turned result, and the rectangle counts in turned
    // coordinates. Taking the size from the loaded scan would give the wrong row length.
    request.Words = turned.Words;
    request.ImageWidth = turned.Width;
    request.ImageHeight = turned.Height;
    request.Samples = loaded.Scan.Samples;
    request.Rect = {1, 2, 4, 5};
    // The tags are those of the unturned scan while the words are turned, so the request must say
    // that the orientation has changed.
    request.OriginalOrientation = false;
    request.Tags = loaded.Scan.Tags;
    request.Format = loaded.Scan.Format;
    request.Pages = turned.Pages;
    CropAndSave(request);

    const std::vector<std::uint16_t> image(turned.Words->begin(), turned.Words->end());
    std::vector<std::uint16_t> expected = RectangleOf(image, turned.Width, 3, 1, 2, 4, 5);
    // Words in memory span 16 bits, and an 8-bit value v is held as v * 257, so 255 becomes 65535.
    // Dividing by 257 gives back the value expected in the file: 32896 / 257 = 128.
    for (auto& v : expected)
        v = std::uint16_t(v / 257);
    const oracle::TOracleImage written = oracle::ReadWithLibTiff(request.CroppedFile);
    EXPECT_EQ(written.BitsPerSample, 8);
    EXPECT_EQ(written.Compression, 5);
    EXPECT_EQ(written.Samples, expected);
    const std::vector<std::uint16_t> page(turned.Pages.at(0).Words->begin(), turned.Pages.at(0).Words->end());
    // Page 0 of the list is directory 1 of the file, since directory 0 is the main image. It keeps
    // its own 16 bits although the main image has 8.
    const oracle::TOracleImage writtenPage = oracle::ReadWithLibTiff(request.CroppedFile, 1);
    EXPECT_EQ(writtenPage.BitsPerSample, 16);
    EXPECT_EQ(writtenPage.Samples, RectangleOf(page, turned.Width, 1, 1, 2, 4, 5));
}

}  // namespace
