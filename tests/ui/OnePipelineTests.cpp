// One cut pipeline: for the same scans and settings, the crop key, "save
// all" and vellora-trim write the same bytes, the processing note's moment
// aside: a single frame, a strip, a compressed scan with an infrared page,
// and a strip turned a quarter.
#include <QCheckBox>
#include <QDir>
#include <QTest>
#include <algorithm>

#include "JobsFixture.h"
#include "LibTiffOracle.h"
#include "TrimFile.h"

namespace {

// A strip 90 x 40 holds three frames 28 x 22, and turned a quarter clockwise
// (40 x 90) the same three turned; any other scan one frame.
std::vector<TFilmFrame> FramesOn(std::int32_t width, std::int32_t height)
{
    if (width == 90 && height == 40)
        return {FoundFrame(1, 8, 28, 22), FoundFrame(31, 8, 28, 22), FoundFrame(61, 8, 28, 22)};
    if (width == 40 && height == 90)
        return {FoundFrame(10, 1, 22, 28), FoundFrame(10, 31, 22, 28), FoundFrame(10, 61, 22, 28)};
    return {FoundFrame(width / 2 - 14, 9, 28, 22)};
}

// The processing note states the moment of the save: that alone may differ.
QByteArray WithoutNoteTime(QByteArray bytes)
{
    const qsizetype at = bytes.indexOf("% at ");
    if (at >= 0)
        bytes.replace(at + 5, 23, QByteArray(23, 'X'));
    return bytes;
}

class OnePipelineTest : public JobsTest {
protected:
    QString Folder(const QString& name) const
    {
        QDir(Scans.path()).mkpath(name);
        return ScanPath(name) + QLatin1Char('/');
    }

    QStringList Names(const QString& folder) const
    {
        QStringList names = QDir(folder).entryList(QDir::Files);
        names.sort();
        return names;
    }
};

constexpr TPoint kUserFrame{24, 16};
constexpr int kTurned = 3;  // the scan turned in the window and by vellora-trim

}  // namespace

TEST_F(OnePipelineTest, TheCropKeySaveAllAndTrimWriteTheSameFiles)
{
    FindFrame = [](std::span<const std::uint16_t>, std::int32_t width, std::int32_t height, std::int32_t, std::uint16_t,
                   TPoint) { return TFilmFrames{FramesOn(width, height)}; };
    ReadAhead = [](const std::string&) {};
    TForm1& form = OpenWindow();
    form.chkFindFrame->setChecked(true);
    SetFrame(form, kUserFrame, {0, 0});
    oracle::WriteWithLibTiff(ScanPath(QStringLiteral("lzw.tif")).toStdString(),
                             oracle::EightBitScanWithInfrared(70, 40, 5, 16));
    const QStringList files{WriteScan(QStringLiteral("single.tif"), Layout(60, 40)),
                            WriteScan(QStringLiteral("strip.tif"), Layout(90, 40)), ScanPath(QStringLiteral("lzw.tif")),
                            WriteScan(QStringLiteral("turned.tif"), Layout(90, 40))};
    const std::vector<int> frameCounts{1, 3, 1, 3};
    OpenThroughDialog(files);

    // Save all, with the last scan shown turned: it is cut as the window holds it.
    const QString bySaveAll = Folder(QStringLiteral("save-all"));
    form.FOutputFolder = bySaveAll;
    form.GoToFile(kTurned);
    ASSERT_TRUE(WaitUntilIdle());
    form.PerformImageTransform(tt90CW);
    ASSERT_TRUE(WaitUntilIdle());
    form.SaveAllExecute();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialogs->Summaries.isEmpty(); }, 60000));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Dialogs->Summaries.front(), QStringLiteral("Сохранено 8 кадров"));

    // The crop key on every frame, each scan opened at that frame.
    const QString byKey = Folder(QStringLiteral("crop-key"));
    form.FOutputFolder = byKey;
    for (int scan = 0; scan < int(files.size()); ++scan)
        for (int frame = 0; frame < frameCounts[std::size_t(scan)]; ++frame) {
            form.GoToFile(scan, {TArrivalKind::FrameOfScan, frame});
            ASSERT_TRUE(WaitUntilIdle());
            if (scan == kTurned) {
                form.PerformImageTransform(tt90CW);
                ASSERT_TRUE(WaitUntilIdle());
                form.PlaceOnScanFrame(frame);
            }
            form.CropByFrame(true);
            ASSERT_TRUE(WaitUntilIdle());
        }

    // vellora-trim's pipeline with the same finder, frame and names.
    const QString byTrim = Folder(QStringLiteral("trim"));
    for (int scan = 0; scan < int(files.size()); ++scan) {
        TTrimJob job;
        job.FrameSize = kUserFrame;
        job.OutputFolder = byTrim.toStdString();
        job.Prefix = "[] ";
        if (scan == kTurned)
            job.Transforms = {tt90CW};
        job.Finder = [](std::span<const std::uint16_t>, std::int32_t width, std::int32_t height, std::int32_t,
                        std::uint16_t, TPoint) {
            return TFoundFrames{FramesOn(width, height), {}};
        };
        const TFileOutcome outcome =
            TrimFile(files[scan].toStdString(), job, [](const std::string&) { return std::string(); });
        EXPECT_TRUE(outcome.Problems.empty()) << outcome.Problems.front();
    }

    // A folder of their own: the names keep the scan's, numbered for a strip.
    const QStringList expected{
        QStringLiteral("lzw.tif"),      QStringLiteral("single.tif"),   QStringLiteral("strip-1.tif"),
        QStringLiteral("strip-2.tif"),  QStringLiteral("strip-3.tif"),  QStringLiteral("turned-1.tif"),
        QStringLiteral("turned-2.tif"), QStringLiteral("turned-3.tif"),
    };
    ASSERT_EQ(Names(byTrim), expected);
    ASSERT_EQ(Names(byKey), expected);
    ASSERT_EQ(Names(bySaveAll), expected);
    for (const QString& name : expected) {
        const QByteArray trimmed = WithoutNoteTime(Bytes(byTrim + name));
        EXPECT_EQ(WithoutNoteTime(Bytes(byKey + name)), trimmed) << name.toStdString();
        EXPECT_EQ(WithoutNoteTime(Bytes(bySaveAll + name)), trimmed) << name.toStdString();
    }
    // The turned cut is of the turned scan: 16 x 24, and the compressed one keeps its page.
    EXPECT_EQ(oracle::ReadWithLibTiff((byTrim + QStringLiteral("turned-2.tif")).toStdString()).Width, 16u);
    EXPECT_EQ(oracle::ReadWithLibTiff((byTrim + QStringLiteral("lzw.tif")).toStdString(), 1).Width, 24u);
}
