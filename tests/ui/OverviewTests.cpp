// The overview strip: the batch's scans in order with their frames and marks,
// a click opening a scan at a frame, its visibility; and "save all": its
// order, the summary with the scans where nothing was found, stopping by Esc.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <mutex>

#include "FilmFramePlacement.h"
#include "JobRegistry.h"
#include "JobsFixture.h"
#include "OverviewStrip.h"
#include "SpinEdit.h"

namespace {

// Strips 90 x 40 hold three frames 28 x 22; a scan 80 wide holds none.
TFilmFrames FramesOfScan(std::int32_t width)
{
    if (width == 80)
        return {{}, TFrameDecline::NoEdge};
    return {{FoundFrame(1, 8, 28, 22), FoundFrame(31, 8, 28, 22), FoundFrame(61, 8, 28, 22)}};
}

class OverviewTest : public JobsTest {
protected:
    // a.tif and c.tif strips, b.tif without a frame; the finder on, a free 24 x 16 frame.
    TForm1& OpenRoll(bool findFrame = true)
    {
        FindFrame = [this](std::span<const std::uint16_t>, std::int32_t width, std::int32_t, std::int32_t,
                           std::uint16_t, TPoint) {
            const std::lock_guard lock(FMutex);
            ++FinderCalls;
            return FramesOfScan(width);
        };
        ReadAhead = [](const std::string&) {};
        TForm1& form = OpenWindow();
        form.chkFindFrame->setChecked(findFrame);
        form.SetOverviewHeight(80);  // every thumbnail in view
        SetFrame(form, {24, 16}, {0, 0});
        StripLayout = Layout(90, 40);
        OpenThroughDialog({WriteScan(QStringLiteral("a.tif"), StripLayout),
                           WriteScan(QStringLiteral("b.tif"), Layout(80, 40)),
                           WriteScan(QStringLiteral("c.tif"), StripLayout)});
        EXPECT_TRUE(WaitForOverview());
        return form;
    }

    bool WaitForOverview()
    {
        return QTest::qWaitFor(
            [this] {
                return Form->FRoll.Overview().NextPending() < 0 && !Form->IsBusy() &&
                       TJobRegistry::Instance().RunningJobs() == 0;
            },
            60000);
    }

    // The centre of the frame's place in the scan's thumbnail.
    QPoint FrameInStrip(int scan, const TFilmFrame& frame) const
    {
        const QRect thumb = Form->OverviewStrip->ThumbRect(scan);
        return {thumb.left() + thumb.width() * (frame.Left + frame.Width / 2) / 90,
                thumb.top() + thumb.height() * (frame.Top + frame.Height / 2) / 40};
    }

    QString Output(const QString& stem, int number) const
    {
        return ScanPath(QStringLiteral("[] %1-%2.tif").arg(stem).arg(number));
    }

    TTestTiffLayout StripLayout;
    std::mutex FMutex;
    int FinderCalls = 0;
};

}  // namespace

TEST_F(OverviewTest, ShowsEveryScanInBatchOrderWithItsFramesAndMarks)
{
    TForm1& form = OpenRoll();
    ASSERT_TRUE(form.OverviewStrip->isVisible());
    ASSERT_EQ(form.FRoll.Overview().Count(), 3);
    EXPECT_EQ(QFileInfo(QString::fromStdString(form.FRoll.Overview().Scan(1).File)).fileName(),
              QStringLiteral("b.tif"));
    EXPECT_EQ(form.FRoll.Overview().Scan(0).State, TOverviewState::Found);
    EXPECT_EQ(form.FRoll.Overview().Scan(1).State, TOverviewState::Declined);
    EXPECT_EQ(form.FRoll.Overview().Scan(2).Frames.size(), 3U);
    EXPECT_EQ(form.OverviewStrip->Current(), 0);
    // Every thumbnail made, from the scans themselves: 3 scans searched once each.
    EXPECT_EQ(form.OverviewStrip->ThumbnailBytes(),
              std::int64_t(2 * TDisplayBitmap::StrideFor(90) + TDisplayBitmap::StrideFor(80)) * 40);
    EXPECT_EQ(FinderCalls, 3);

    // Moved by hand, the frame is the user's on that film frame; saved, it is marked.
    form.ArrowExecute(form.Right);
    ASSERT_TRUE(form.FRoll.Overview().Scan(0).Frames[0].Hand);
    EXPECT_EQ(*form.FRoll.Overview().Scan(0).Frames[0].Hand, (TScanRect{4, 11, 24, 16}));
    form.BtnSave->click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(form.FRoll.Overview().Scan(0).Frames[0].Saved);
    EXPECT_FALSE(form.FRoll.Overview().Scan(0).Frames[1].Saved);
    EXPECT_TRUE(QFileInfo::exists(Output(QStringLiteral("a"), 1)));
}

TEST_F(OverviewTest, AClickOpensTheScanAtTheFrameClicked)
{
    TForm1& form = OpenRoll();
    const TFilmFrames strip = FramesOfScan(90);
    QTest::mouseClick(form.OverviewStrip, Qt::LeftButton, {}, FrameInStrip(2, strip.Frames[1]));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.FRoll.Current(), 2);
    EXPECT_EQ(form.FRoll.Frames().Current(), 1);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{33, 11}));
    EXPECT_EQ(form.OverviewStrip->Current(), 2);

    // On the shown scan a click moves to that frame without loading it again.
    QTest::mouseClick(form.OverviewStrip, Qt::LeftButton, {}, FrameInStrip(2, strip.Frames[2]));
    EXPECT_FALSE(form.IsBusy());
    EXPECT_EQ(form.FRoll.Frames().Current(), 2);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{63, 11}));

    // Off the frames, the scan opens at its first.
    const QRect first = form.OverviewStrip->ThumbRect(0);
    QTest::mouseClick(form.OverviewStrip, Qt::LeftButton, {}, first.topLeft() + QPoint(1, 1));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.FRoll.Current(), 0);
    EXPECT_EQ(form.FRoll.Frames().Current(), 0);
}

TEST_F(OverviewTest, SaveAllSavesEveryFrameInOrderAndNamesTheScansWithoutOne)
{
    TForm1& form = OpenRoll();
    Dialogs->SummaryAnswer = 0;  // the user opens the scan where nothing was found
    Click(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialogs->Summaries.isEmpty(); }, 60000));
    ASSERT_TRUE(WaitUntilIdle());

    EXPECT_EQ(Dialogs->Summaries.front(), QStringLiteral("Сохранено 6 кадров; не найдено в 1 файле: b.tif"));
    EXPECT_EQ(Dialogs->SummaryFiles, QStringList{QStringLiteral("b.tif")});
    EXPECT_EQ(form.FRoll.Current(), 1);
    EXPECT_FALSE(form.SaveAllProgress->isVisible());
    // Each cut where the window puts the frame on that film frame, by the crop job's rules.
    for (const QString& stem : {QStringLiteral("a"), QStringLiteral("c")}) {
        for (int number = 1; number <= 3; ++number) {
            const TOracleImage saved = ReadWithLibTiff(Output(stem, number).toStdString());
            const int left = 3 + 30 * (number - 1);
            EXPECT_EQ(saved.Words, RectangleOf(StripLayout.Words, 90, 3, left, 11, 24, 16)) << number;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(ScanPath(QStringLiteral("[] b.tif"))));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(form.FRoll.Overview().Scan(2).Frames[std::size_t(frame)].Saved);

    // Nothing is left: a second run saves nothing and asks nothing of the declined scan.
    const QByteArray before = Bytes(Output(QStringLiteral("a"), 1));
    form.SaveAllExecute();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Dialogs->Summaries.size() == 2; }, 60000));
    EXPECT_TRUE(Dialogs->Summaries.back().startsWith(QStringLiteral("Сохранено 0 кадров")));
    EXPECT_EQ(Bytes(Output(QStringLiteral("a"), 1)), before);
}

TEST_F(OverviewTest, EscStopsSaveAllAfterTheFileBeingWritten)
{
    TForm1& form = OpenRoll();
    form.SaveAllExecute();
    ASSERT_TRUE(form.SaveAllProgress->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(Output(QStringLiteral("a"), 1)); }, 60000));
    Click(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialogs->Summaries.isEmpty(); }, 60000));

    // The files written are the first ones along the batch, each complete.
    const QStringList order{Output(QStringLiteral("a"), 1), Output(QStringLiteral("a"), 2),
                            Output(QStringLiteral("a"), 3), Output(QStringLiteral("c"), 1)};
    int written = 0;
    while (written < order.size() && QFileInfo::exists(order[written]))
        ++written;
    for (int later = written; later < order.size(); ++later)
        EXPECT_FALSE(QFileInfo::exists(order[later])) << later;
    ASSERT_GE(written, 1);
    ASSERT_LE(written, 2);
    // The scan declined already is named even though the run never reached it.
    EXPECT_EQ(Dialogs->Summaries.front(),
              (written == 1 ? QStringLiteral("Сохранён 1 кадр") : QStringLiteral("Сохранено 2 кадра")) +
                  QStringLiteral("; не найдено в 1 файле: b.tif; остановлено"));
    EXPECT_FALSE(form.SaveAllRunning());
    EXPECT_FALSE(form.IsBusy());
}

TEST_F(OverviewTest, HiddenForOneScanUntilAskedForAndItsSettingKept)
{
    TForm1& form = OpenWindow();
    OpenThroughDialog({WriteScan(QStringLiteral("one.tif"), Layout(30, 20))});
    EXPECT_FALSE(form.OverviewStrip->isVisible());
    Click(Qt::Key_F7);
    EXPECT_TRUE(form.OverviewStrip->isVisible());
    EXPECT_TRUE(form.FOverviewShownForBatches);  // showing it for one scan is not a setting

    OpenThroughDialog(
        {WriteScan(QStringLiteral("x.tif"), Layout(30, 20)), WriteScan(QStringLiteral("y.tif"), Layout(30, 20))});
    EXPECT_TRUE(form.OverviewStrip->isVisible());
    Click(Qt::Key_F7);
    EXPECT_FALSE(form.OverviewStrip->isVisible());
    EXPECT_FALSE(form.FOverviewShownForBatches);
}
