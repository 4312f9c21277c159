// The render worker through the window's track bars: requests coalesced
// while a render runs, and results overtaken by a newer image dropped.
#include <QPushButton>
#include <QSlider>

#include "JobsFixture.h"

namespace {

// Checks how the window's render worker deals with requests that come while a render is under way.
// The fake takes the place of the worker's render: while held, it keeps one run from ending, so a
// test can move track bars, load or transform in the meantime and then release it. Loads and
// transforms make bitmaps of the image's own size, while a fake run makes one of 1 x 1, so the
// width tells which path produced the bitmap on show.
class JobsRenderTest : public JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        Render = std::ref(FakeRender);
    }
    // Fake bitmaps are 1 x 1 and carry the brightness they were made for.
    static int MarkOf(const TSharedBitmap& bitmap) { return bitmap && bitmap->Width() == 1 ? bitmap->Bits()[0] : -1; }

    TFakeRender FakeRender;
};

}  // namespace

TEST_F(JobsRenderTest, ThreeChangesDuringARenderLeadToExactlyOneMoreWithTheLastValues)
{
    const QString file = WriteScan(QStringLiteral("a.tif"), Layout(20, 10));
    TForm1& form = OpenWindowOn({file});
    // Taken before the first change, as each of the four setValue calls below raises the version
    // by one, the one that starts the held render included.
    const std::int32_t version = form.WorkerVersion();

    FakeRender.Hold();
    form.TrackBar1->setValue(10);
    // The first run must have begun before more changes come; otherwise 10 could be overtaken
    // before it is rendered and would be missing from the list.
    ASSERT_TRUE(FakeRender.WaitForStarts(1));
    form.TrackBar1->setValue(20);
    form.TrackBar2->setValue(150);
    form.TrackBar1->setValue(40);
    EXPECT_EQ(form.WorkerVersion(), version + 4);
    EXPECT_TRUE(form.WorkerBusy());
    FakeRender.Release();

    ASSERT_TRUE(WaitUntilIdle());
    // The value 20 is never rendered: it was replaced by 40 while the run for 10 was held.
    EXPECT_EQ(FakeRender.Started(), (std::vector<int>{10, 40}));
    EXPECT_EQ(MarkOf(form.FCachedBitmap), 40);
    EXPECT_EQ(form.FSContrast, 1.5);
}

TEST_F(JobsRenderTest, ARenderOfTheOldImageNeverReplacesANewlyLoadedOne)
{
    const QString first = WriteScan(QStringLiteral("a.tif"), Layout(20, 10));
    const QString second = WriteScan(QStringLiteral("b.tif"), Layout(30, 10));
    TForm1& form = OpenWindowOn({first, second});

    FakeRender.Hold();
    form.TrackBar1->setValue(10);
    ASSERT_TRUE(FakeRender.WaitForStarts(1));
    form.btnNext->click();
    // WaitUntilIdle would not do here, since it also waits for the render worker, which is still
    // held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsBusy(); }, 10000));
    const TSharedBitmap loaded = form.FCachedBitmap;
    ASSERT_EQ(loaded->Width(), 30);

    FakeRender.Release();
    ASSERT_TRUE(WaitUntilIdle());
    // Serves events a little longer, so that a late result still in the queue would arrive and
    // show up in the check.
    QTest::qWait(20);
    EXPECT_EQ(form.FCachedBitmap, loaded);
    EXPECT_EQ(FakeRender.Started(), std::vector<int>{10}) << "the load rendered with the new brightness itself";
}

TEST_F(JobsRenderTest, ATransformWhileARenderRunsKeepsTheTransformedBitmap)
{
    const QString file = WriteScan(QStringLiteral("a.tif"), Layout(20, 10));
    TForm1& form = OpenWindowOn({file});

    FakeRender.Hold();
    form.TrackBar3->setValue(30);
    ASSERT_TRUE(FakeRender.WaitForStarts(1));
    form.PerformImageTransform(tt90CCW);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsBusy(); }, 10000));
    FakeRender.Release();
    ASSERT_TRUE(WaitUntilIdle());
    QTest::qWait(20);
    ASSERT_TRUE(form.FCachedBitmap);
    // A quarter turn makes 20 x 10 into 10 x 20; a width of 1 would mean that the held render had
    // replaced the turned bitmap.
    EXPECT_EQ(form.FCachedBitmap->Width(), 10);
}
