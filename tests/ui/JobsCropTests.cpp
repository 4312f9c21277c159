// The crop-and-save job through the window: the written file checked with
// libtiff, the reload of the result, the output names and a failed write.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "JobsFixture.h"
#include "LibTiffOracle.h"
#include "SpinEdit.h"

namespace {

using JobsCropTest = JobsTest;

// The sides differ on purpose for the tests' sake: a swap of width and height shows up in the
// sizes and in the order of the samples.
constexpr int kWidth = 40, kHeight = 30;

// Expects interleaved samples, row after row, with no padding. For an image 2 wide and 3 high with
// the single samples 0 1 / 2 3 / 4 5 the result is 3 wide and 2 high: 4 2 0 / 5 3 1.
std::vector<std::uint16_t> RotatedClockwise(const std::vector<std::uint16_t>& words, int width, int height, int samples)
{
    std::vector<std::uint16_t> out;
    // The new image is height wide; its row y is the old column y read upwards.
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < height; ++x)
            for (int s = 0; s < samples; ++s)
                out.push_back(words[(std::size_t(height - 1 - x) * width + y) * samples + s]);
    return out;
}

// An 8-bit LZW scan with an 8-bit infrared page after it.
oracle::TOracleImageRequest EightBitScanWithInfrared()
{
    return oracle::EightBitScanWithInfrared(kWidth, kHeight, 5, 8);
}

// Each 8-bit value v as the word 257 * (255 - v): v * 257 inverted.
std::vector<std::uint16_t> InvertedWords(const std::vector<std::uint16_t>& values)
{
    // The whole range is kept: 0 becomes 65535, 255 becomes 0 and 100 becomes 257 * 155 = 39835.
    std::vector<std::uint16_t> words;
    for (const std::uint16_t v : values)
        words.push_back(std::uint16_t(257 * (255 - v)));
    return words;
}

// Copies the shared samples into a plain vector so that they can be compared by value. The pointer
// is dereferenced unchecked and must not be null.
std::vector<std::uint16_t> WordsOf(const TSharedSamples& words) { return {words->begin(), words->end()}; }

}  // namespace

// An 8-bit scan shows, inverts with its infrared page and is cut to the
// frame's samples; the written file, now on show, is read back as those.
TEST_F(JobsCropTest, AnEightBitScanShowsInvertsAndCropsWithItsPage)
{
    const oracle::TOracleImageRequest scan = EightBitScanWithInfrared();
    const QString source = ScanPath(QStringLiteral("eight.tif"));
    oracle::WriteWithLibTiff(source.toStdString(), scan);
    TForm1& form = OpenWindowOn({source});
    ASSERT_TRUE(form.FCachedBitmap);
    ASSERT_TRUE(form.FScan.Words);
    EXPECT_EQ(WordsOf(form.FScan.Words), oracle::HeldWords(scan.Samples, 8));
    // The samples are held as 16-bit words, yet the format still records the 8 bits of the file,
    // which the save needs to write them back at that depth.
    EXPECT_EQ(form.FScan.Format.BitsPerSample, 8);
    ASSERT_EQ(form.FScan.Pages.size(), 1u);

    form.BtnInvert->click();
    ASSERT_TRUE(WaitUntilIdle());
    const std::vector<std::uint16_t> inverted = InvertedWords(scan.Samples);
    EXPECT_EQ(WordsOf(form.FScan.Words), inverted);
    ASSERT_EQ(form.FScan.Pages.size(), 1u);
    // The infrared page has to be inverted along with the main image, or the two would no longer
    // match in the saved file.
    EXPECT_EQ(WordsOf(form.FScan.Pages[0].Words), InvertedWords(scan.LaterPages[0].Samples));

    SetFrame(form, {16, 12}, {3, 5});
    form.BtnSave->click();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(Dialogs->Messages.isEmpty()) << Dialogs->Messages.join("|").toStdString();
    EXPECT_EQ(form.FInputFile, ScanPath(QStringLiteral("[] eight.tif")));
    // By now the form has loaded the written file, so these words have been through the disk. The
    // arguments after the source are its row width, the samples per pixel, then left, top, width
    // and height of the cut.
    EXPECT_EQ(WordsOf(form.FScan.Words), RectangleOf(inverted, kWidth, 3, 3, 5, 16, 12));
}

// The written file keeps the scan's 8 bits and LZW, and its inverted
// infrared page cut to the frame as its second page.
TEST_F(JobsCropTest, AnEightBitScanIsSavedWithItsPackingAndItsPage)
{
    const oracle::TOracleImageRequest scan = EightBitScanWithInfrared();
    const QString source = ScanPath(QStringLiteral("eight.tif"));
    oracle::WriteWithLibTiff(source.toStdString(), scan);
    TForm1& form = OpenWindowOn({source});
    form.BtnInvert->click();
    ASSERT_TRUE(WaitUntilIdle());
    SetFrame(form, {16, 12}, {3, 5});
    form.BtnSave->click();
    ASSERT_TRUE(WaitUntilIdle());

    const std::string written = ScanPath(QStringLiteral("[] eight.tif")).toStdString();
    const oracle::TOracleImage image = oracle::ReadWithLibTiff(written);
    EXPECT_EQ(image.BitsPerSample, 8);
    // 5 is the TIFF code for LZW, the same value the source was written with.
    EXPECT_EQ(image.Compression, 5);
    // The expectation is worked out in the file's own 8-bit values, as 255 - v, and not in the
    // 16-bit words the form holds.
    std::vector<std::uint16_t> values = scan.Samples;
    for (auto& v : values)
        v = std::uint16_t(255 - v);
    EXPECT_EQ(image.Samples, RectangleOf(values, kWidth, 3, 3, 5, 16, 12));
    std::vector<std::uint16_t> infrared = scan.LaterPages[0].Samples;
    for (auto& v : infrared)
        v = std::uint16_t(255 - v);
    // Index 1 is the second page. It has one sample per pixel instead of three but is cut by the
    // same frame, so it stays in register with the image.
    EXPECT_EQ(oracle::ReadWithLibTiff(written, 1).Samples, RectangleOf(infrared, kWidth, 1, 3, 5, 16, 12));
}

TEST_F(JobsCropTest, TheFramesSamplesGoBitForBitIntoANewFileInTheSourcesByteOrder)
{
    // Both byte orders are run, as the result must keep the source's order while its sample values
    // stay the same.
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        const TTestTiffLayout layout = Layout(kWidth, kHeight, 3, bigEndian);
        const QString source = WriteScan(QStringLiteral("scan.tiff"), layout);
        TForm1& form = OpenWindowOn({source});
        // Sticks out 6 pixels on the right: pushed back inside.
        SetFrame(form, {16, 12}, {kWidth - 10, 5});

        form.BtnSave->click();
        // Read straight after the click, while the job is still running. The name shows the prefix
        // in front and .tiff turned into .tif.
        EXPECT_EQ(form.StatusText(), QStringLiteral("Обрезка: ") + ScanPath(QStringLiteral("[] scan.tif")));
        ASSERT_TRUE(form.IsBusy());
        ASSERT_TRUE(WaitUntilIdle());
        ASSERT_TRUE(Dialogs->Messages.isEmpty()) << Dialogs->Messages.join("|").toStdString();

        const QString written = ScanPath(QStringLiteral("[] scan.tif"));
        const TOracleImage saved = ReadWithLibTiff(written.toStdString());
        EXPECT_EQ(saved.BigEndian, bigEndian);
        EXPECT_EQ(saved.Width, 16u);
        EXPECT_EQ(saved.Height, 12u);
        // The frame was asked for at x = 30 and would end at 46, so it is moved to 40 - 16 = 24
        // and keeps its full width of 16.
        EXPECT_EQ(saved.Words, RectangleOf(layout.Words, kWidth, 3, kWidth - 16, 5, 16, 12));
        EXPECT_EQ(saved.ExifWidth, 16u);
        EXPECT_EQ(saved.ExifHeight, 12u);

        // The written file is now the one on show; the batch stays on its source.
        EXPECT_EQ(form.FInputFile, written);
        // Only the image on show changes; the list still stands on its first entry, so going on to
        // the next file works from the source.
        EXPECT_EQ(form.FRoll.Current(), 0);
        EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" — [ПАПКА РЕЗУЛЬТАТA]\\[] scan.tif")));
        EXPECT_EQ(form.lblWidth->text(), QStringLiteral("16 →"));
        EXPECT_EQ(form.SpEdWidth->Value(), 16);
        EXPECT_EQ(form.SpEdHeight->Value(), 12);
        EXPECT_EQ(QFile(source).size(), qint64(MakeTestTiff(layout).size())) << "the source was touched";
        // The next round opens a window of its own and writes the same file names again.
        CloseWindow();
    }
}

// Saves the same source twice, once with the box clear and once with it set, and compares what
// libtiff finds in the two results.
TEST_F(JobsCropTest, WithoutExtraTagsOnlyTheSampleDescriptionIsCarriedOver)
{
    TTestTiffLayout layout = Layout(kWidth, kHeight);
    layout.Software = "Scanner 7";
    const QString source = WriteScan(QStringLiteral("tagged.tif"), layout);
    TForm1& form = OpenWindowOn({source});
    const QString written = ScanPath(QStringLiteral("[] tagged.tif"));

    form.CropByFrame(false);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(ReadWithLibTiff(written.toStdString()).Software, "Scanner 7");

    // After the first save the form shows the written file, so the source has to be loaded again
    // before the second save.
    form.GoToFile(0);
    ASSERT_TRUE(WaitUntilIdle());
    form.chkNoTags->setChecked(true);
    form.CropByFrame(false);
    form.chkNoTags->setChecked(false);  // the job took the box's state at its start
    ASSERT_TRUE(WaitUntilIdle());
    const TOracleImage bare = ReadWithLibTiff(written.toStdString());
    EXPECT_FALSE(bare.Software.has_value());
    EXPECT_FALSE(bare.ExifWidth.has_value());
    // Leaving out the tags must not touch the samples; the call with false saves the whole image.
    EXPECT_EQ(bare.Words, layout.Words);
}

TEST_F(JobsCropTest, ARotatedImageIsSavedWholeAndTheReloadClearsTheWorkMark)
{
    const TTestTiffLayout layout = Layout(kWidth, kHeight, 3, true);
    const QString source = WriteScan(QStringLiteral("turn.tif"), layout);
    TForm1& form = OpenWindowOn({source});

    form.BtnRotRight->click();
    ASSERT_TRUE(WaitUntilIdle());
    // The title marks an image that was changed in memory and is not yet on disk.
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" — В РАБОТЕ: turn.tif")));

    form.CropByFrame(false);
    ASSERT_TRUE(WaitUntilIdle());
    const TOracleImage saved = ReadWithLibTiff(ScanPath(QStringLiteral("[] turn.tif")).toStdString());
    EXPECT_TRUE(saved.BigEndian);
    // A quarter turn swaps the sides: 40 by 30 is written as 30 by 40.
    EXPECT_EQ(saved.Width, std::uint32_t(kHeight));
    EXPECT_EQ(saved.Height, std::uint32_t(kWidth));
    EXPECT_EQ(saved.Words, RotatedClockwise(layout.Words, kWidth, kHeight, 3));
    EXPECT_FALSE(form.windowTitle().contains(QStringLiteral("В РАБОТЕ")));
    // The turn is already in the samples of the reloaded file; a rotation left over here would be
    // counted a second time.
    EXPECT_EQ(form.FScan.Transform.NetRotation, 0);
}

TEST_F(JobsCropTest, TheOutputNameFollowsTheFolderPrefixAndPostfix)
{
    struct TCase {
        const char* Source;
        const char* Prefix;
        const char* Postfix;
        bool OtherFolder;
        const char* Expected;  // under the output folder
    };
    // The prefix is there to keep a result from replacing its source, so it is used only when both
    // share a folder. In another folder the name stays as it is, .tiff included. The postfix goes
    // before the extension.
    const TCase cases[] = {
        {"scan.tiff", "[] ", "", false, "[] scan.tif"},
        {"scan.tiff", "[] ", "_c", false, "[] scan_c.tif"},
        {"scan.tiff", "[] ", "", true, "scan.tiff"},
        {"frame.tif", "", "", false, "frame.tif"},  // the source itself is replaced
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        const TTestTiffLayout layout = Layout(kWidth, kHeight);
        const QString source = WriteScan(QStringLiteral("in/") + c.Source, layout);
        const QString outFolder = ScanPath(c.OtherFolder ? "out/" : "in/");
        QDir().mkpath(outFolder);
        TForm1& form = OpenWindowOn({source});
        // The folder ends with a slash, as the expected path below is made by plain joining.
        form.FOutputFolder = outFolder;
        form.EdPrefix->setText(QString::fromUtf8(c.Prefix));
        form.EdPostfix->setText(QString::fromUtf8(c.Postfix));
        SetFrame(form, {10, 10}, {0, 0});

        form.CropByFrame(true);
        ASSERT_TRUE(WaitUntilIdle());
        const QString written = outFolder + QString::fromUtf8(c.Expected);
        EXPECT_EQ(form.FCroppedFile, written);
        EXPECT_EQ(ReadWithLibTiff(written.toStdString()).Width, 10u);
        CloseWindow();
        // Both folders are emptied after each case, so a result of an earlier one cannot pass for
        // the current one.
        QDir(ScanPath("in")).removeRecursively();
        QDir(ScanPath("out")).removeRecursively();
    }
}

TEST_F(JobsCropTest, WithNoOutputFolderTheFirstSaveChoosesTheSourcesFolderForTheRun)
{
    const QString first = WriteScan(QStringLiteral("one/a.tif"), Layout(kWidth, kHeight));
    const QString second = WriteScan(QStringLiteral("two/b.tif"), Layout(kWidth, kHeight));
    TForm1& form = OpenWindow();
    form.DisplayTIFFAsync(first);
    ASSERT_TRUE(WaitUntilIdle());
    // The load is started directly and not through the dialog, so the test itself names the file
    // the crop is to work on.
    form.FInputFile = first;

    form.CropByFrame(true);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.FOutputFolder, ScanPath(QStringLiteral("one/")));
    EXPECT_TRUE(QFile::exists(ScanPath(QStringLiteral("one/[] a.tif"))));

    form.DisplayTIFFAsync(second);
    ASSERT_TRUE(WaitUntilIdle());
    form.FInputFile = second;
    form.CropByFrame(true);
    ASSERT_TRUE(WaitUntilIdle());
    // The folder chosen by the first save stays in force. For the second file it is not the
    // source's own folder, so the name gets no prefix.
    EXPECT_TRUE(QFile::exists(ScanPath(QStringLiteral("one/b.tif"))));
}

TEST_F(JobsCropTest, AFailedWriteLeavesTheImageTheListAndEveryFileAsTheyWere)
{
    const QString source = WriteScan(QStringLiteral("keep.tif"), Layout(kWidth, kHeight));
    const QString other = WriteScan(QStringLiteral("next.tif"), Layout(kWidth, kHeight));
    QFile blocker(ScanPath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    TForm1& form = OpenWindowOn({source, other});
    // A folder under a plain file: not even root can write there.
    form.FOutputFolder = ScanPath(QStringLiteral("blocker/"));
    // Taken after the blocker is written and just before the save, so that a temporary or
    // half-written file left behind would show as a difference.
    const auto before = ScanFolderSnapshot();
    // Holding the shared pointer keeps the old bitmap alive, so an equal pointer later proves it
    // is the same bitmap and not a new one at the same address.
    const TSharedBitmap shown = form.FCachedBitmap;
    const QString title = form.windowTitle();

    form.CropByFrame(true);
    ASSERT_TRUE(WaitUntilIdle());

    ASSERT_EQ(Dialogs->Messages.size(), 1);
    EXPECT_TRUE(Dialogs->Messages[0].startsWith(QStringLiteral("Ошибка при обрезке:\r\n")))
        << Dialogs->Messages[0].toStdString();
    EXPECT_EQ(ScanFolderSnapshot(), before);
    EXPECT_EQ(form.FCachedBitmap, shown);
    EXPECT_EQ(form.windowTitle(), title);
    EXPECT_EQ(form.FInputFile, source);
    EXPECT_EQ(form.BatchFiles(), (QStringList{source, other}));
    EXPECT_EQ(form.FRoll.Current(), 0);
    EXPECT_FALSE(form.IsBusy());
    // The buttons must be usable again after the failure, or the user could neither retry nor move
    // on.
    EXPECT_TRUE(form.BtnSave->isEnabled());
    EXPECT_TRUE(form.btnNext->isEnabled());
}

TEST_F(JobsCropTest, ASourceThatVanishedIsReportedAndNothingStarts)
{
    const QString source = WriteScan(QStringLiteral("gone.tif"), Layout(kWidth, kHeight));
    TForm1& form = OpenWindowOn({source});
    ASSERT_TRUE(QFile::remove(source));

    form.CropByFrame(true);
    // Checked without waiting: the missing source has to be noticed before a job is started, even
    // though its image is still loaded.
    EXPECT_FALSE(form.IsBusy());
    EXPECT_EQ(Dialogs->Messages.size(), 1);
    // The removed source was the only file, so an empty folder means that no output was created.
    EXPECT_TRUE(ScanFolderSnapshot().isEmpty());
}
