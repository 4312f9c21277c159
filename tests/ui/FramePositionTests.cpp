// Moving the frame with the arrow keys and the mouse.
#include <QApplication>
#include <QTest>

#include "SpinEdit.h"
#include "WindowFixture.h"

namespace {

class FramePositionTest : public WindowTest {
protected:
    // Puts the frame in place by writing the form's fields directly, after the image is installed.
    // The position is the frame's top left corner in image pixels, so a frame 1000 wide in an
    // image 3000 wide has 0 to 2000 to move in.
    TForm1& OpenWithImage(int width, int height, TPoint frameSize, TPoint framePos)
    {
        TForm1& form = OpenWindow();
        Install(width, height);
        form.FFrameSizeInPixels = frameSize;
        form.FFramePosInPixels = framePos;
        PaintView();  // the mouse handlers use the scale of the last paint
        return form;
    }
};

}  // namespace

// The modifiers multiply the step of one pixel: Shift by 4, Ctrl by 2 and Alt by 16. Ctrl+Shift
// thus gives 8 (1001 to 1009) and all three together 128 (1009 to 1137).
TEST_F(FramePositionTest, ArrowStepFollowsTheModifiersHeld)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {1000, 1000});
    // With the focus in a field the arrows would change that field instead of moving the frame.
    ASSERT_EQ(QApplication::focusWidget(), form.ImageViewer);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TPoint expected;
    };
    // The cases build on each other: each expected position is the last one plus a single step, so
    // reordering or removing a row changes all that follow.
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, {1001, 1000}},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, {1009, 1000}},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, {1137, 1000}},
        {Qt::Key_Down, Qt::AltModifier, {1137, 1016}},
        {Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier, {1137, 952}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier, {1105, 952}},
    };
    for (const Case& c : cases) {
        Click(c.key, c.modifiers);
        EXPECT_EQ(form.FFramePosInPixels, c.expected) << c.key << " " << c.modifiers.toInt();
    }
}

TEST_F(FramePositionTest, ArrowsStopAtTheImageEdges)
{
    // The lowest position is 2000 - 500 = 1500, where this frame already stands; X starts 3 pixels
    // from the left edge, less than one Shift step.
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {3, 1500});
    Click(Qt::Key_Left, Qt::ShiftModifier);  // 3 - 4: held at 0, not -1
    EXPECT_EQ(form.FFramePosInPixels.X, 0);
    Click(Qt::Key_Down);  // at the bottom limit already
    EXPECT_EQ(form.FFramePosInPixels.Y, 1500);
}

// The limit is image width minus frame width, 3000 - 3500 = -500, which lines up the right edges.
// One press to the right from 0 therefore ends at -500, not at 1.
TEST_F(FramePositionTest, FrameWiderThanTheImageGoesToTheNegativeLimit)
{
    TForm1& form = OpenWithImage(3000, 2000, {3500, 500}, {0, 0});
    Click(Qt::Key_Right);
    EXPECT_EQ(form.FFramePosInPixels.X, -500);
}

TEST_F(FramePositionTest, WithTheFocusInAFieldTheArrowChangesTheField)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {100, 100});
    form.SetRatioLock(TRatioLock::Free);
    form.SpEdWidth->setFocus();
    // Moving the focus into the field must clear the flag, or the arrow would be taken for the
    // frame.
    ASSERT_FALSE(form.FImageHasFocus);
    const int width = form.SpEdWidth->Value();
    Click(Qt::Key_Up);
    EXPECT_EQ(form.SpEdWidth->Value(), width + 1);
    // Had the frame taken the key as well, Y would be 99.
    EXPECT_EQ(form.FFramePosInPixels.Y, 100);
}

TEST_F(FramePositionTest, ForwardedKeyActsAsTypedInTheFocusedControl)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {100, 100});
    form.SpEdHeight->setFocus();
    const int height = form.SpEdHeight->Value();
    form.ForwardKeyToActiveControl(Qt::Key_Down);
    // Checked right after the call with no wait between, so the key has to be delivered
    // synchronously.
    EXPECT_EQ(form.SpEdHeight->Value(), height - 1);
}

// Keeps apart two things that usually change together: the form's own flag, which decides who gets
// the arrows, and the widget that holds Qt's keyboard focus.
TEST_F(FramePositionTest, RightButtonSetsTheFocusFlagWithoutTakingTheKeyboard)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {100, 100});
    form.SpEdWidth->setFocus();
    ASSERT_FALSE(form.FImageHasFocus);
    QTest::mousePress(form.ImageViewer, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(form.ImageViewer, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(form.FImageHasFocus);
    EXPECT_EQ(QApplication::focusWidget(), form.SpEdWidth);
    // The arrow now moves the frame, as the commands catch it before the field.
    const int width = form.SpEdWidth->Value();
    Click(Qt::Key_Right);
    EXPECT_EQ(form.FFramePosInPixels.X, 101);
    EXPECT_EQ(form.SpEdWidth->Value(), width);
}

TEST_F(FramePositionTest, DragMovesTheFrameByTheMouseInImagePixels)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {1000, 1000});
    const double scale = form.FCurrentScale;
    ASSERT_GT(scale, 0);
    // Rebuilt from the scale of the last paint and the viewer's size, so that the grip point can
    // be placed relative to the frame as drawn.
    const TViewLayout layout = LayoutForScale(scale, form.ImageViewer->width(), form.ImageViewer->height(), 3000, 2000);
    const TViewRect frame = FrameRectInView(layout, 1000, 1000, 1000, 500);
    const QPoint grip(frame.Left + 10, frame.Top + 5);
    QTest::mousePress(form.ImageViewer, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_TRUE(form.FDragging);
    // The offset is held in image pixels, hence the division by the scale: at a scale of 0.25 a
    // grip 10 and 5 view pixels inside the corner gives 40 and 20.
    EXPECT_EQ(form.FDragOffset, (TPoint{int(RoundHalfEven(10 / scale)), int(RoundHalfEven(5 / scale))}));
    EXPECT_EQ(QApplication::focusWidget(), form.ImageViewer);

    QTest::mouseMove(form.ImageViewer, grip + QPoint(40, 20));
    // The mouse is first converted to an image position and the grip offset is taken off after
    // that, so the point that was gripped stays under the pointer.
    EXPECT_EQ(form.FFramePosInPixels.X,
              RoundHalfEven((grip.x() + 40 - layout.Picture.Left) / scale) - form.FDragOffset.X);
    EXPECT_EQ(form.FFramePosInPixels.Y,
              RoundHalfEven((grip.y() + 20 - layout.Picture.Top) / scale) - form.FDragOffset.Y);

    // Far outside the view the frame stays pressed against the image's edges.
    QTest::mouseMove(form.ImageViewer, QPoint(5000, -5000));
    // 3000 - 1000 = 2000 is the right limit and 0 the top one; each axis is held on its own.
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{2000, 0}));
    QTest::mouseRelease(form.ImageViewer, Qt::LeftButton, Qt::NoModifier, QPoint(5000, -5000));
    EXPECT_FALSE(form.FDragging);
}

TEST_F(FramePositionTest, PressOutsideTheFrameStartsNoDrag)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {1000, 1000});
    QTest::mousePress(form.ImageViewer, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_FALSE(form.FDragging);
    // A press that misses the frame still hands the arrows to the image; only the drag depends on
    // the hit.
    EXPECT_TRUE(form.FImageHasFocus);
    QTest::mouseMove(form.ImageViewer, QPoint(300, 300));
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{1000, 1000}));
}
