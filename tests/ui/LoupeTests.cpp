// The loupe over the view while the frame moves: where it looks, what it
// shows, its zoom, and when it goes away.
#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include "ColorBox.h"
#include "DisplayRender.h"
#include "WindowFixture.h"

namespace {

// Moves the frame by keys and by mouse and checks the loupe that appears: its corner, the image
// area it shows, its pixels, its zoom and its hiding. The image is a gradient, so a pixel's colour
// can be worked out from its position. OpenWithImage installs it, places the frame and paints
// once, and the tests then compare the loupe with positions computed from the same layout
// functions. The hide delay runs in real time, so tests make it short to watch the loupe go, or a
// minute long to keep it up.
constexpr int kSide = TLoupe::kSide;

// Red grows along the rows, green down the columns: each pixel tells where it is.
TLoadResult MakeGradientImage(int width, int height)
{
    TLoadResult image;
    image.Scan.Width = width;
    image.Scan.Height = height;
    image.Scan.Samples = 3;
    image.Scan.Photometric = 2;
    // The cast comes first, so the product is worked out in size_t and not in int.
    auto words = std::make_shared<TSampleArray>(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint16_t* pixel = words->data() + (std::size_t(y) * width + x) * 3;
            // The cast keeps 16 bits, so red starts again from column 328 (65600 becomes 64) and
            // green from row 219. The 300 x 200 image of the pixel test stays below both: 299 *
            // 200 = 59800 and 199 * 300 = 59700.
            pixel[0] = std::uint16_t(x * 200);
            pixel[1] = std::uint16_t(y * 300);
            pixel[2] = 40000;
        }
    // Rendered before the samples are moved into the scan, as words is empty after the move.
    image.Bitmap = RenderToBitmap(words->span(), width, height, 3, 2, 0, 0, 1);
    image.Scan.Words = std::move(words);
    return image;
}

class LoupeTest : public WindowTest {
protected:
    TForm1& OpenWithImage(int width, int height, TPoint frameSize, TPoint framePos)
    {
        TForm1& form = OpenWindow();
        form.InstallLoadedImage(MakeGradientImage(width, height), kImageFile);
        // Written straight into the fields, past the spin edits and the ratio lock, so a test gets
        // the exact frame it asks for.
        form.FFrameSizeInPixels = frameSize;
        form.FFramePosInPixels = framePos;
        PaintView();  // the corner's place in the view comes from the last paint's scale
        return form;
    }

    TPoint CornerOnView(const TForm1& form) const
    {
        // Uses the scale of the last paint, so the result fits what is on the view at that moment.
        const TViewLayout layout = LayoutForScale(form.FCurrentScale, form.ImageViewer->width(),
                                                  form.ImageViewer->height(), form.FScan.Width, form.FScan.Height);
        const TPoint pos = form.FFramePosInPixels, size = form.FFrameSizeInPixels;
        return CornerInView(FrameRectInView(layout, pos.X, pos.Y, size.X, size.Y), form.Loupe->Corner());
    }

    void Wheel(TForm1& form, QPoint at, int delta)
    {
        // The event goes to the view even when the point lies over the loupe; the position alone
        // tells the two cases apart.
        QWheelEvent wheel(at, form.ImageViewer->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.ImageViewer, &wheel);
    }
};

}  // namespace

TEST_F(LoupeTest, ArrowsShowTheCornerTheyMoveTowardBesideIt)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {1000, 1000});
    ASSERT_FALSE(form.Loupe->isVisible());

    struct TCase {
        Qt::Key Key;
        TFrameCorner Corner;
        TImageRect Source;  // 192 image pixels at 100 %, the corner in the middle
    };
    // The cases build on one another and must keep their order. Right moves the frame to x = 1001,
    // so its right edge is at 2001; Down moves it to y = 1001, with the bottom at 1501; Left
    // brings x back to 1000. An arrow changes the side on its own axis only, so Left still shows
    // the bottom.
    const TCase cases[] = {
        {Qt::Key_Right, {TFrameSideX::Right, TFrameSideY::Top}, {2001 - 96, 1000 - 96, kSide, kSide}},
        {Qt::Key_Down, {TFrameSideX::Right, TFrameSideY::Bottom}, {2001 - 96, 1501 - 96, kSide, kSide}},
        {Qt::Key_Left, {TFrameSideX::Left, TFrameSideY::Bottom}, {1000 - 96, 1501 - 96, kSide, kSide}},
    };
    for (const TCase& c : cases) {
        Click(c.Key);
        ASSERT_TRUE(form.Loupe->isVisible()) << c.Key;
        EXPECT_EQ(form.Loupe->Corner(), c.Corner) << c.Key;
        EXPECT_EQ(form.Loupe->Picture().Source, c.Source) << c.Key;
        const TPoint corner = CornerOnView(form);
        EXPECT_FALSE(form.Loupe->geometry().contains(corner.X, corner.Y)) << c.Key << ": covers the corner";
        EXPECT_TRUE(form.ImageViewer->rect().contains(form.Loupe->geometry())) << c.Key << ": leaves the view";
    }
}

TEST_F(LoupeTest, ShowsTheTruePixelsUnderTheViewsAdjustmentsWithTheLineJustOutside)
{
    TForm1& form = OpenWithImage(300, 200, {100, 80}, {100, 60});
    form.TrackBar1->setValue(10);  // brightness: +10 levels
    // The loupe is still hidden, yet the zoom already changes: two presses take it from 1 to 2 to
    // 4.
    Click(Qt::Key_Plus);
    Click(Qt::Key_Equal);  // the same key without Shift
    Click(Qt::Key_Right);  // frame columns 101..200, the corner at (201, 60)
    ASSERT_EQ(form.Loupe->Zoom(), 4);
    // At zoom 4 the 192 picture pixels cover 48 image pixels. With the corner (201, 60) in the
    // middle, the area starts at (201 - 24, 60 - 24) = (177, 36).
    ASSERT_EQ(form.Loupe->Picture().Source, (TImageRect{177, 36, 48, 48}));

    const QImage shown = form.Loupe->grab().toImage();
    // Picture pixel (px, py) sits at (1 + px, 1 + py) inside the border and shows image pixel
    // (177 + px / 4, 36 + py / 4) as the view renders it.
    const auto expected = [](int x, int y) {
        // The view shows the high byte of a sample plus the brightness. For (190, 70), red is
        // 38000 >> 8 = 148, plus 10 makes 158, and green is 21000 >> 8 = 82, which makes 92.
        return QColor(((x * 200) >> 8) + 10, ((y * 300) >> 8) + 10, (40000 >> 8) + 10);
    };
    const QColor line = form.ColorBox1->Selected();
    EXPECT_EQ(shown.pixelColor(1 + 52, 1 + 136), expected(190, 70)) << "inside the frame";
    EXPECT_EQ(shown.pixelColor(1 + 95, 1 + 120), expected(200, 66)) << "the frame's last column";
    // Picture column 96 is the first of the four that show image column 201. The line takes only
    // this one, so column 97 already shows the image again.
    EXPECT_EQ(shown.pixelColor(1 + 96, 1 + 120), line) << "the right edge";
    EXPECT_EQ(shown.pixelColor(1 + 97, 1 + 120), expected(201, 66)) << "the first column cut off";
    EXPECT_EQ(shown.pixelColor(1 + 96, 1 + 95), line) << "the corner";
    EXPECT_EQ(shown.pixelColor(1 + 120, 1 + 95), expected(207, 59)) << "past the corner the line stops";
    // Picture row 95 is the last one of image row 59, so the top line lies just above the frame
    // and row 96 shows the frame's first row untouched.
    EXPECT_EQ(shown.pixelColor(1 + 60, 1 + 95), line) << "the top edge";
    EXPECT_EQ(shown.pixelColor(1 + 60, 1 + 96), expected(192, 60)) << "the frame's first row";
}

TEST_F(LoupeTest, KeysAndTheWheelOverItChooseTheZoom)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {1000, 1000});
    // Long enough for the loupe to stay up through the whole test.
    form.Loupe->SetHideDelay(std::chrono::minutes(1));
    Click(Qt::Key_Down);
    const auto across = [&] { return form.Loupe->Picture().Source.Width; };
    EXPECT_EQ(across(), kSide);
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Zoom;
    } keys[] = {
        {Qt::Key_Plus, Qt::ShiftModifier, 2}, {Qt::Key_Plus, Qt::KeypadModifier, 4},
        {Qt::Key_Plus, Qt::NoModifier, 4},                                              // the largest stays
        {Qt::Key_Minus, Qt::NoModifier, 2},   {Qt::Key_Minus, Qt::ControlModifier, 2},  // not with Ctrl
    };
    for (const auto& k : keys) {
        Click(k.Key, k.Modifiers);
        EXPECT_EQ(form.Loupe->Zoom(), k.Zoom) << k.Key << " " << k.Modifiers.toInt();
        // The picture keeps its size, so a larger zoom covers less of the image: 192, 96 and 48
        // pixels at zooms 1, 2 and 4.
        EXPECT_EQ(across(), kSide / k.Zoom) << k.Key << " " << k.Modifiers.toInt();
    }

    const QPoint overLoupe = form.Loupe->geometry().center();
    Wheel(form, overLoupe, -120);
    EXPECT_EQ(form.Loupe->Zoom(), 1);
    Wheel(form, overLoupe, +120);
    EXPECT_EQ(form.Loupe->Zoom(), 2);
    // A point 5 pixels outside the loupe; if that falls off the view's top or left, the opposite
    // corner is used instead.
    QPoint beside = form.Loupe->geometry().topLeft() - QPoint(5, 5);
    if (beside.x() < 0 || beside.y() < 0)
        beside = form.Loupe->geometry().bottomRight() + QPoint(5, 5);
    Wheel(form, beside, +120);
    EXPECT_EQ(form.Loupe->Zoom(), 2) << "a wheel turn beside the loupe";
    // Changing the zoom must leave the corner that Down had chosen.
    EXPECT_EQ(form.Loupe->Corner(), (TFrameCorner{TFrameSideX::Left, TFrameSideY::Bottom}));
}

TEST_F(LoupeTest, GoesAwayAMomentAfterTheLastMoveAndWithTheImage)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {1000, 1000});
    form.Loupe->SetHideDelay(std::chrono::milliseconds(20));
    Click(Qt::Key_Up);
    EXPECT_TRUE(form.Loupe->isVisible());
    EXPECT_EQ(form.Loupe->State(), TLoupeState::Lingering);
    // Serves events while it waits, which the hide timer needs in order to fire.
    QTRY_VERIFY(!form.Loupe->isVisible());
    EXPECT_EQ(form.Loupe->State(), TLoupeState::Hidden);

    // With a delay of a minute the timer cannot be what hides the loupe, so its going must come
    // from the new image.
    form.Loupe->SetHideDelay(std::chrono::minutes(1));
    Click(Qt::Key_Up);
    ASSERT_TRUE(form.Loupe->isVisible());
    form.InstallLoadedImage(MakeGradientImage(400, 300), kImageFile);
    EXPECT_FALSE(form.Loupe->isVisible());
}

TEST_F(LoupeTest, ADragKeepsItUpUntilTheButtonIsLetGo)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {1000, 1000});
    form.Loupe->SetHideDelay(std::chrono::milliseconds(20));
    const TViewLayout layout =
        LayoutForScale(form.FCurrentScale, form.ImageViewer->width(), form.ImageViewer->height(), 3000, 2000);
    const TViewRect frame = FrameRectInView(layout, 1000, 1000, 1000, 500);
    // The quarter of the frame that is gripped chooses the corner the loupe shows, here the top
    // right.
    const QPoint grip(frame.Right() - 8, frame.Top + 4);  // the top-right quarter
    QTest::mousePress(form.ImageViewer, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_FALSE(form.Loupe->isVisible()) << "a press alone moves nothing";
    QTest::mouseMove(form.ImageViewer, grip + QPoint(-30, 10));
    ASSERT_TRUE(form.Loupe->isVisible());
    EXPECT_EQ(form.Loupe->State(), TLoupeState::HeldByDrag);
    EXPECT_EQ(form.Loupe->Corner(), (TFrameCorner{TFrameSideX::Right, TFrameSideY::Top}));
    // How many image pixels a drag of 30 view pixels covers depends on the scale, so the position
    // is read back and the expected area worked out from it: the right edge is at pos.X + 1000.
    const TPoint pos = form.FFramePosInPixels;
    EXPECT_EQ(form.Loupe->Picture().Source, (TImageRect{pos.X + 1000 - 96, pos.Y - 96, kSide, kSide}));

    QTest::qWait(100);  // five delays: held, it stays
    EXPECT_TRUE(form.Loupe->isVisible());
    QTest::mouseRelease(form.ImageViewer, Qt::LeftButton, Qt::NoModifier, grip + QPoint(-30, 10));
    // Letting go starts the usual delay and does not hide the loupe at once.
    EXPECT_EQ(form.Loupe->State(), TLoupeState::Lingering);
    QTRY_VERIFY(!form.Loupe->isVisible());
}

TEST_F(LoupeTest, SwitchedOffItNeverShows)
{
    TForm1& form = OpenWithImage(3000, 2000, {1000, 500}, {1000, 1000});
    form.chkLoupe->setChecked(false);
    // Gives the view the focus, so that the keys below reach it.
    form.ImageViewer->setFocus();
    Click(Qt::Key_Right);
    Click(Qt::Key_Plus);
    // The arrow still moves the frame by one pixel; only the loupe stays away, and Plus leaves its
    // zoom at 1.
    EXPECT_EQ(form.FFramePosInPixels.X, 1001);
    EXPECT_FALSE(form.Loupe->isVisible());
    EXPECT_EQ(form.Loupe->Zoom(), 1);
}
