// The frame put on the film frame: on loading a scan of the batch when the
// option is on, on demand after a transform, what the status bar says; and
// the next scan read ahead in the direction of travel.
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <mutex>
#include <utility>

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
    TFilmFrame found = FoundFrame(left, top, width, height);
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

    // A batch of 90 x 40 strips, each found holding kStrip, shown with a free 24 x 16 frame on its first frame.
    TForm1& OpenStrips(const QStringList& names)
    {
        Fake.Answer(kStrip);
        FindFrame = Fake.Finder();
        TForm1& form = OpenWindow();
        form.chkFindFrame->setChecked(true);
        // The overview would search the batch too; these tests count the window's own searches.
        form.FOverviewShownForBatches = false;
        form.SetRatioLock(TRatioLock::Free);
        form.SpEdWidth->SetValue(24);
        form.SpEdHeight->SetValue(16);
        QStringList files;
        for (const QString& name : names)
            files.append(WriteScan(name, Layout(90, 40)));
        OpenThroughDialog(files);
        return form;
    }

    // Waits for a step that loads; a step between frames of the shown scan is done at once.
    void Step(const std::function<void()>& step)
    {
        step();
        ASSERT_TRUE(WaitUntilIdle());
    }

    static QString Note(TForm1& form)
    {
        form.UpdateStatusText();
        return form.StatusText().section(QStringLiteral(".    "), 0, 0);
    }

    // Three frames 28 x 22 along a strip, the crop frame centred on them at x 3, 33, 63, y 11.
    const TFilmFrames kStrip{
        {Found(1, 8, 28, 22).Frames[0], Found(31, 8, 28, 22).Frames[0], Found(61, 8, 28, 22).Frames[0]}};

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
    ASSERT_EQ(form.FScan.Width, 40);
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

TEST_F(FilmFrameTest, NextWalksTheFramesOfAStripThenTheFilesAndPreviousComesBackToTheLastFrame)
{
    TForm1& form = OpenStrips({QStringLiteral("a.tif"), QStringLiteral("b.tif")});
    const QString a = ScanPath(QStringLiteral("a.tif")), b = ScanPath(QStringLiteral("b.tif"));
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{3, 11}));
    EXPECT_EQ(Note(form), QStringLiteral("Кадр 1 из 3. Рамка поставлена на кадр плёнки: слева 3, сверху 11"));
    EXPECT_FALSE(form.BtnPrevious->isEnabled());
    // The counts are the steps each way: the frames left on this scan and the files beyond it.
    auto counts = [&] { return std::pair{form.btnNext->text(), form.BtnPrevious->text()}; };
    EXPECT_EQ(counts(), std::pair(QStringLiteral("Следующий (3)"), QStringLiteral("0")));

    // The keys and the button all take the next frame of the same scan first: no load.
    Click(Qt::Key_PageDown);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{33, 11}));
    EXPECT_EQ(Note(form), QStringLiteral("Кадр 2 из 3. Рамка поставлена на кадр плёнки: слева 33, сверху 11"));
    EXPECT_EQ(counts(), std::pair(QStringLiteral("Следующий (2)"), QStringLiteral("1")));
    Click(Qt::Key_Tab);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{63, 11}));
    EXPECT_TRUE(Note(form).startsWith(QStringLiteral("Кадр 3 из 3.")));
    EXPECT_EQ(Fake.Calls(), 1);
    EXPECT_EQ(form.FInputFile, a);

    Step([&] { form.btnNext->click(); });
    EXPECT_EQ(form.FInputFile, b);
    EXPECT_EQ(form.FRoll.Current(), 1);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{3, 11}));
    EXPECT_TRUE(Note(form).startsWith(QStringLiteral("Кадр 1 из 3.")));
    EXPECT_EQ(counts(), std::pair(QStringLiteral("Следующий (2)"), QStringLiteral("1")));

    // Back from the first frame: the previous scan, searched again, at its last frame.
    Step([&] { Click(Qt::Key_PageUp); });
    EXPECT_EQ(form.FInputFile, a);
    EXPECT_EQ(Fake.Calls(), 3);
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{63, 11}));
    EXPECT_EQ(Note(form), QStringLiteral("Кадр 3 из 3. Рамка поставлена на кадр плёнки: слева 63, сверху 11"));
    EXPECT_EQ(counts(), std::pair(QStringLiteral("Следующий (1)"), QStringLiteral("2")));

    // Moved by hand onto the first frame, the frame is the user's; next goes on from where it is.
    SetFrame(form, {24, 16}, {1, 12});
    EXPECT_TRUE(Note(form).startsWith(QStringLiteral("Обрезаемые поля")));
    form.btnNextClick();
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{33, 11}));
    EXPECT_EQ(form.FInputFile, a);

    // At the last frame of the last file there is nowhere further.
    Step([&] { form.GoToFile(1, {TArrivalKind::LastFrame, 0}); });
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{63, 11}));
    EXPECT_FALSE(form.btnNext->isEnabled());
    EXPECT_TRUE(form.BtnPrevious->isEnabled());
}

TEST_F(FilmFrameTest, EachFrameOfAStripIsSavedToItsOwnFile)
{
    TForm1& form = OpenStrips({QStringLiteral("strip.tif")});
    const QString strip = ScanPath(QStringLiteral("strip.tif"));
    const QString second = ScanPath(QStringLiteral("[] strip-2.tif")),
                  third = ScanPath(QStringLiteral("[] strip-3.tif"));
    // Turned, the frames go with the image: the second is at x 10-31, y 31-58 of the 40 x 90 image.
    Step([&] { form.BtnRotRight->click(); });
    form.btnNextClick();
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{13, 33}));

    Step([&] { form.BtnSave->click(); });
    EXPECT_EQ(form.FInputFile, second);
    EXPECT_EQ(ReadWithLibTiff(second.toStdString()).Width, 16u);

    // From the saved crop, next brings the scan back at its next frame, searched anew.
    Step([&] { form.btnNextClick(); });
    EXPECT_EQ(form.FInputFile, strip);
    EXPECT_TRUE(Note(form).startsWith(QStringLiteral("Кадр 3 из 3.")));
    Step([&] { form.BtnSave->click(); });
    EXPECT_EQ(form.FInputFile, third);

    // Saving the second again, a little moved, replaces its own file only.
    Step([&] { form.BtnPreviousClick(); });
    EXPECT_TRUE(Note(form).startsWith(QStringLiteral("Кадр 2 из 3.")));
    form.ArrowExecute(form.Left);
    const QByteArray thirdBytes = Bytes(third);
    Step([&] { form.BtnSave->click(); });
    EXPECT_EQ(form.FInputFile, second);
    EXPECT_EQ(Bytes(third), thirdBytes);

    // The whole image, or a crop outside every frame, keeps the scan's own name.
    Step([&] { form.ReloadExecute(); });
    Step([&] { form.CropByFrame(false); });
    EXPECT_EQ(form.FInputFile, ScanPath(QStringLiteral("[] strip.tif")));
    EXPECT_EQ(QDir(Scans.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("[] strip-2.tif"), QStringLiteral("[] strip-3.tif"),
                           QStringLiteral("[] strip.tif"), QStringLiteral("strip.tif")}));
}

TEST_F(FilmFrameTest, AScanOfOneFrameOrWithoutTheFinderKeepsItsName)
{
    Fake.Answer(Found(1, 5, 18, 30));
    TForm1& form = OpenScan(true);
    EXPECT_FALSE(Note(form).startsWith(QStringLiteral("Кадр")));
    Step([&] { form.BtnSave->click(); });
    EXPECT_EQ(form.FInputFile, ScanPath(QStringLiteral("[] scan.tif")));

    // Several frames found on demand on a file outside the batch's search, with the option off.
    form.chkFindFrame->setChecked(false);
    Step([&] { form.ReloadExecute(); });
    Fake.Answer(kStrip);
    form.BtnFindFrame->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Note(form).startsWith(QStringLiteral("Кадр 1 из 3")); }, 10000));
    EXPECT_TRUE(form.btnNext->isEnabled()) << "the next frame of the only file";
    form.btnNextClick();
    Step([&] { form.BtnSave->click(); });
    EXPECT_EQ(form.FInputFile, ScanPath(QStringLiteral("[] scan-2.tif")));
}
