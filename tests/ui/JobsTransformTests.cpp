// The transform job through the window: the image turned with its frame,
// the size labels and fields, the title's work mark, and the inversion.
#include <QLabel>
#include <QPushButton>

#include "JobsFixture.h"
#include "SpinEdit.h"
#include "TitleText.h"

namespace {

using JobsTransformTest = JobsTest;

}  // namespace

// Runs the transform job from the window's buttons and checks that image, frame, size fields and
// title change together. A click only starts the job, so the results are read after WaitUntilIdle.
// A quarter turn has to carry the frame along and swap the sizes, while an inversion touches the
// samples alone. Without an image a transform request must leave the window idle.
TEST_F(JobsTransformTest, AQuarterTurnCarriesTheFrameAndSwapsTheSizes)
{
    const QString file = WriteScan(QStringLiteral("wide.tif"), Layout(60, 40));
    TForm1& form = OpenWindowOn({file});
    form.SpEdWidth->SetValue(30);  // locked 3:2, so the height follows
    ASSERT_EQ(form.SpEdHeight->Value(), 20);
    form.FFramePosInPixels = {4, 6};
    // The lock has to survive the turn, although the frame goes from 30 x 20 to 20 x 30.
    const TRatioLock lock = form.RatioLock;

    form.BtnRotRight->click();
    EXPECT_TRUE(form.IsBusy());
    ASSERT_TRUE(WaitUntilIdle());

    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("40 →"));
    EXPECT_EQ(form.lblHeight->text(), QStringLiteral("60 →"));
    EXPECT_EQ(form.FScan.Width, 40);
    EXPECT_EQ(form.SpEdWidth->Value(), 20);
    EXPECT_EQ(form.SpEdHeight->Value(), 30);
    EXPECT_EQ(form.FFrameSizeInPixels, (TPoint{20, 30}));
    // The frame's top-left pixel (4, 6) lies at (40 - 1 - 6 - 20 + 1, 4) once turned.
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{14, 4}));
    EXPECT_EQ(form.RatioLock, lock);
    EXPECT_EQ(form.FScan.Transform.NetRotation, 90);
    // The mark is checked after the job has ended: it stays on the title of a transformed image
    // and does not mean that a job is running.
    EXPECT_EQ(form.windowTitle(), QString::fromStdString(BaseWindowTitle()) + QStringLiteral(" — В РАБОТЕ: wide.tif"));
    EXPECT_TRUE(form.FImageHasFocus);
    ASSERT_TRUE(form.FCachedBitmap);
    EXPECT_EQ(form.FCachedBitmap->Width(), 40);
}

TEST_F(JobsTransformTest, InvertingTwiceGivesBackTheSamePixelsAndLeavesTheFrame)
{
    const TTestTiffLayout layout = Layout(24, 16);
    const QString file = WriteScan(QStringLiteral("neg.tif"), layout);
    TForm1& form = OpenWindowOn({file});
    form.SpEdWidth->SetValue(12);
    form.FFramePosInPixels = {3, 2};
    // Read back rather than written out, as the ratio lock chooses the height that goes with a
    // width of 12.
    const TPoint size = form.FFrameSizeInPixels;

    form.BtnInvert->click();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(form.FScan.Words);
    // The operator ~ works on an int, so the cast brings the result back to 16 bits: 0x0001
    // becomes 0xFFFE.
    EXPECT_EQ((*form.FScan.Words)[0], std::uint16_t(~layout.Words[0]));
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{3, 2}));
    EXPECT_EQ(form.FFrameSizeInPixels, size);
    // An inversion counts neither as a turn nor as a flip.
    EXPECT_EQ(form.FScan.Transform.NetRotation, 0);
    EXPECT_EQ(form.FScan.Transform.FlipHCount, 0);

    form.BtnInvert->click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(
        std::equal(form.FScan.Words->begin(), form.FScan.Words->end(), layout.Words.begin(), layout.Words.end()));
}

TEST_F(JobsTransformTest, NoImageNoTransform)
{
    TForm1& form = OpenWindow();
    form.PerformImageTransform(tt90CW);
    // Checked without serving events first, so a job started by the call would still show as busy.
    EXPECT_FALSE(form.IsBusy());
    EXPECT_FALSE(form.FCachedBitmap);
}
