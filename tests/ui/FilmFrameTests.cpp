// The frame put on the film frame: on loading a scan of the batch when the
// option is on, on demand after a transform, what the status bar says; and
// the next scan read ahead in the direction of travel.
#include <QCheckBox>
#include <QPushButton>
#include <mutex>

#include "JobsFixture.h"
#include "SpinEdit.h"

namespace {

// Stands in for the finder: answers what it is told and records what it saw.
class TFakeFinder {
public:
    TFilmFrameFinder Finder()
    {
        return [this](std::span<const std::uint16_t>, std::int32_t width, std::int32_t height, std::int32_t,
                      std::uint16_t, TPoint frameSize) {
            const std::lock_guard lock(FMutex);
            ++FCalls;
            FSeen = {width, height};
            FFrameSize = frameSize;
            return FAnswer;
        };
    }
    void Answer(const TFilmFrames& answer)
    {
        const std::lock_guard lock(FMutex);
        FAnswer = answer;
    }
    int Calls()
    {
        const std::lock_guard lock(FMutex);
        return FCalls;
    }
    TPoint Seen()
    {
        const std::lock_guard lock(FMutex);
        return FSeen;
    }
    TPoint FrameSize()
    {
        const std::lock_guard lock(FMutex);
        return FFrameSize;
    }

private:
    std::mutex FMutex;
    TFilmFrames FAnswer;
    int FCalls = 0;
    TPoint FSeen, FFrameSize;
};

TFilmFrames Found(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, double tilt = 0)
{
    TFilmFrame found;
    found.Found = true;
    found.Left = left;
    found.Top = top;
    found.Width = width;
    found.Height = height;
    found.TiltDegrees = tilt;
    return {{found}};
}

TFilmFrames Declined(TFrameDecline reason)
{
    TFilmFrames declined;
    declined.Decline = reason;
    return declined;
}

class FilmFrameTest : public JobsTest {
protected:
    // A 60 x 40 scan shown with a free 20 x 10 frame.
    TForm1& OpenScan(bool findFrame)
    {
        FindFrame = Fake.Finder();
        ReadAhead = [this](const std::string& fileName) { ReadAheadAsked.append(QString::fromStdString(fileName)); };
        TForm1& form = OpenWindow();
        form.chkFindFrame->setChecked(findFrame);
        form.SetRatioLock(TRatioLock::Free);
        form.SpEdWidth->SetValue(20);
        form.SpEdHeight->SetValue(10);
        OpenThroughDialog({WriteScan(QStringLiteral("scan.tif"), Layout(60, 40))});
        return form;
    }

    TFakeFinder Fake;
    QStringList ReadAheadAsked;
};

}  // namespace

TEST_F(FilmFrameTest, WithTheOptionOnALoadedScanGetsTheFrameOnTheFoundFilmFrame)
{
    Fake.Answer(Found(30, 2, 28, 20, -0.46));
    TForm1& form = OpenScan(true);

    EXPECT_EQ(Fake.Calls(), 1);
    EXPECT_EQ(Fake.FrameSize(), (TPoint{20, 10}));
    EXPECT_EQ(form.FFrameSizeInPixels, (TPoint{20, 10}));
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{34, 7}));  // centre (44, 12)
    form.UpdateStatusText();
    EXPECT_TRUE(form.StatusText().startsWith(
        QStringLiteral("Рамка поставлена на кадр плёнки: слева 34, сверху 7, наклон 0,5°.    Обрезаемые поля")))
        << form.StatusText().toStdString();

    // Moved by a key, the frame is the user's again and the note goes.
    form.ArrowExecute(form.Right);
    form.UpdateStatusText();
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{35, 7}));
    EXPECT_TRUE(form.StatusText().startsWith(QStringLiteral("Обрезаемые поля"))) << form.StatusText().toStdString();

    // The saved result shown after a crop is already cut: no search.
    form.BtnSave->click();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(form.windowTitle().contains(QStringLiteral("[ПАПКА РЕЗУЛЬТАТA]")));
    EXPECT_EQ(Fake.Calls(), 1);
}

TEST_F(FilmFrameTest, ADeclinedSearchOrTheOptionOffLeavesTheFrameCentred)
{
    Fake.Answer(Declined(TFrameDecline::NoEdge));
    TForm1& form = OpenScan(true);
    EXPECT_EQ(Fake.Calls(), 1);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{20, 15}));
    form.UpdateStatusText();
    EXPECT_TRUE(form.StatusText().startsWith(QStringLiteral("Кадр не найден: край кадра не выделяется.    ")))
        << form.StatusText().toStdString();

    form.chkFindFrame->setChecked(false);
    Fake.Answer(Found(0, 0, 20, 10));
    form.ReloadExecute();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Fake.Calls(), 1);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{20, 15}));
}

TEST_F(FilmFrameTest, OnDemandTheSearchSeesTheTransformedImage)
{
    TForm1& form = OpenScan(false);
    EXPECT_EQ(Fake.Calls(), 0);
    form.BtnRotRight->click();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(form.FOriginalWidth, 40);
    const TPoint frameSize = form.FFrameSizeInPixels;  // turned with the image

    Fake.Answer(Found(1, 2, 30, 40));
    Click(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusText().startsWith(QStringLiteral("Рамка")); }, 10000));
    EXPECT_EQ(Fake.Calls(), 1);
    EXPECT_EQ(Fake.Seen(), (TPoint{40, 60}));
    EXPECT_EQ(form.FFrameSizeInPixels, frameSize);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{16 - frameSize.X / 2, 22 - frameSize.Y / 2}));

    // Declined on demand, the frame stays where it was.
    form.ArrowExecute(form.Down);
    const TPoint moved = form.FFramePosInPixels;
    Fake.Answer(Declined(TFrameDecline::EdgesDisagree));
    form.BtnFindFrame->click();
    const auto declinedShown = [&] { return form.StatusText().startsWith(QStringLiteral("Кадр не найден")); };
    ASSERT_TRUE(QTest::qWaitFor(declinedShown, 10000));
    EXPECT_EQ(Fake.Calls(), 2);
    EXPECT_EQ(form.FFramePosInPixels, moved);
    EXPECT_TRUE(form.StatusText().startsWith(QStringLiteral("Кадр не найден: края кадра не согласуются")));
}

TEST_F(FilmFrameTest, TheNextScanInTheDirectionOfTravelIsReadAhead)
{
    ReadAhead = [this](const std::string& fileName) { ReadAheadAsked.append(QString::fromStdString(fileName)); };
    TForm1& form = OpenWindow();
    const QString only = WriteScan(QStringLiteral("only.tif"), Layout(4, 3));
    OpenThroughDialog({only});
    EXPECT_TRUE(ReadAheadAsked.isEmpty()) << "a batch of one";

    QStringList files;
    for (const char* name : {"a.tif", "b.tif", "c.tif"})
        files.append(WriteScan(QString::fromLatin1(name), Layout(4, 3)));
    OpenThroughDialog(files);
    form.btnNextClick();
    ASSERT_TRUE(WaitUntilIdle());
    form.btnNextClick();  // at the end: nothing further
    ASSERT_TRUE(WaitUntilIdle());
    form.BtnPreviousClick();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(ReadAheadAsked, (QStringList{files[1], files[2], files[0]}));
}
