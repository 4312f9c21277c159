// Closing the window while a job or a render runs: no hang, no thread
// touching the freed window, and a file being written is finished.
#include <QSlider>
#include <thread>

#include "JobRegistry.h"
#include "JobsFixture.h"

namespace {

using JobsCloseTest = JobsTest;

}  // namespace

TEST_F(JobsCloseTest, ClosingDuringARenderWaitsForItWithoutAHang)
{
    TFakeRender render;
    Render = std::ref(render);
    const QString file = WriteScan(QStringLiteral("a.tif"), Layout(20, 10));
    TForm1& form = OpenWindowOn({file});

    render.Hold();
    form.TrackBar1->setValue(10);
    ASSERT_TRUE(render.WaitForStarts(1));
    form.TrackBar1->setValue(20);  // pending: must not start once the window closes
    std::thread releaser([&render] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        render.Release();
    });
    CloseWindow();
    releaser.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(render.Started(), std::vector<int>{10});
}

TEST_F(JobsCloseTest, ClosingDuringASaveLetsTheFileBeFinished)
{
    const TTestTiffLayout layout = Layout(1200, 800);
    const QString source = WriteScan(QStringLiteral("big.tif"), layout);
    TForm1& form = OpenWindowOn({source});

    form.CropByFrame(false);
    ASSERT_TRUE(form.IsBusy());
    CloseWindow();
    // What the program's end does before it lets the process go.
    TJobRegistry::Instance().WaitForMustFinishJobs();

    const TOracleImage saved = ReadWithLibTiff(ScanPath(QStringLiteral("[] big.tif")).toStdString());
    EXPECT_EQ(saved.Words, layout.Words);
    TJobRegistry::Instance().WaitForAllJobs();
}

TEST_F(JobsCloseTest, ClosingDuringALoadOrATransformAbandonsIt)
{
    const QString source = WriteScan(QStringLiteral("big.tif"), Layout(1200, 800));
    for (const bool transform : {false, true}) {
        SCOPED_TRACE(transform ? "transform" : "load");
        TForm1& form = OpenWindow();
        if (transform) {
            OpenThroughDialog({source});
            form.PerformImageTransform(tt180);
        } else {
            form.DisplayTIFFAsync(source);
        }
        ASSERT_TRUE(form.IsBusy());
        CloseWindow();
        // The job ends by itself and frees its result on its own thread.
        TJobRegistry::Instance().WaitForAllJobs();
        QCoreApplication::processEvents();
        EXPECT_EQ(TJobRegistry::Instance().RunningJobs(), 0u);
    }
}
