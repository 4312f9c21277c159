// The image view: the picture placed and scaled, the frame solid or dashed,
// the status texts and the modifier keys they show.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "ColorBox.h"
#include "UpDown.h"
#include "WindowFixture.h"

namespace {

using ViewTest = WindowTest;

const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// Draws the rectangle on a white image that reaches beyond its right and bottom sides, so that
// paint outside it would be seen.
QImage DashedSquare(const TViewRect& rect, int dash, int gap)
{
    QImage image(rect.Right() + 2, rect.Bottom() + 2, QImage::Format_RGB32);
    // A new QImage has undefined contents; white is neither of the two dash colours.
    image.fill(Qt::white);
    QPainter painter(&image);
    TForm1::DrawDashedRect(painter, rect, kYellow, kBlack, dash, gap);
    return image;
}

// The colours along the top side from x = 0 up to length, as y=0 row pixels.
std::string Row(const QImage& image, int y, int from, int to)
{
    std::string row;
    // The end column isn't included: 0 to 101 reads columns 0 to 100.
    for (int x = from; x < to; ++x) {
        const QColor c = image.pixelColor(x, y);
        // A blended or otherwise unexpected colour becomes '?', which matches no expected row.
        row += c == kYellow ? 'Y' : c == kBlack ? 'B' : c == Qt::white ? '.' : '?';
    }
    return row;
}

std::string Repeat(char c, int n) { return std::string(std::size_t(n), c); }

}  // namespace

TEST(DrawDashedRect, SidesOf100And70AndTheirDashes)
{
    // Top side 100 pixels long (columns 0 to 100), right side 70 (rows 0 to 70).
    const QImage image = DashedSquare({0, 0, 101, 71}, 36, 18);
    // A dash of 36 and a gap of 18 repeat every 54 pixels. The side of 100 holds 54, then a dash
    // of 36, and the last gap is cut to 10.
    EXPECT_EQ(Row(image, 0, 0, 101), Repeat('Y', 18) + Repeat('B', 18) + Repeat('.', 18) + Repeat('Y', 18) +
                                         Repeat('B', 18) + Repeat('.', 10) +
                                         "Y");  // the last pixel starts the right side
    std::string right;
    for (int y = 0; y < 71; ++y) {
        const QColor c = image.pixelColor(100, y);
        right += c == kYellow ? 'Y' : c == kBlack ? 'B' : '.';
    }
    // After the first 54 of 70 pixels only 16 are left, too few for a dash of 36. The shortened
    // dash is still split evenly, 8 and 8, and the last pixel starts the bottom side.
    EXPECT_EQ(right, Repeat('Y', 18) + Repeat('B', 18) + Repeat('.', 18) + Repeat('Y', 8) + Repeat('B', 8) + "Y");
}

TEST(DrawDashedRect, SideOf40GetsOneDashAndNoDashGivesTheOutline)
{
    const QImage dashed = DashedSquare({0, 0, 41, 41}, 36, 18);
    // The 40 pixels hold one dash of 36 and 4 pixels of gap; the corner belongs to the next side.
    EXPECT_EQ(Row(dashed, 0, 0, 41), Repeat('Y', 18) + Repeat('B', 18) + Repeat('.', 4) + "Y");
    const QImage solid = DashedSquare({2, 3, 20, 10}, 0, 18);
    // With a dash of 0 the gap of 18 is ignored and the whole outline takes the first colour. The
    // rectangle covers columns 2 to 21 and rows 3 to 12.
    EXPECT_EQ(Row(solid, 3, 0, 23), ".." + Repeat('Y', 20) + ".");
    EXPECT_EQ(Row(solid, 12, 0, 23), ".." + Repeat('Y', 20) + ".");
    EXPECT_EQ(Row(solid, 7, 0, 23), "..Y" + Repeat('.', 18) + "Y.");
}

TEST_F(ViewTest, PictureIsScaledToFitAndTheFrameDrawnOverIt)
{
    TForm1& form = OpenWindow();
    // Setting the minimum and maximum as well keeps the layout from changing the size, on which
    // every coordinate below depends.
    form.ImageViewer->resize(700, 540);
    form.ImageViewer->setMinimumSize(700, 540);
    form.ImageViewer->setMaximumSize(700, 540);
    form.InstallLoadedImage(MakeImage(100, 50, QColor(40, 80, 120)), kImageFile);
    // An unfocused frame is a solid outline in the first colour whatever the dash settings.
    form.FImageHasFocus = false;
    form.FFrameSizeInPixels = {50, 20};
    form.FFramePosInPixels = {10, 10};
    const QImage view = PaintView();
    ASSERT_EQ(view.size(), QSize(700, 540));
    // The width allows 700 / 100 = 7 and the height 540 / 50 = 10.8; the smaller one wins. The
    // picture is then 350 high, with (540 - 350) / 2 = 95 rows of grey above it.
    EXPECT_DOUBLE_EQ(form.FCurrentScale, 7.0);
    // Enlarged seven times to 700 x 350 at (0, 95); grey above and below.
    EXPECT_EQ(view.pixelColor(5, 94), QColor(128, 128, 128));
    EXPECT_EQ(view.pixelColor(5, 95), QColor(40, 80, 120));
    EXPECT_EQ(view.pixelColor(699, 444), QColor(40, 80, 120));
    EXPECT_EQ(view.pixelColor(699, 445), QColor(128, 128, 128));
    // The frame from (70, 165) of 350 x 140: columns 70 and 419, rows 165 and 304.
    for (const QPoint p :
         {QPoint(70, 165), QPoint(419, 165), QPoint(70, 304), QPoint(419, 304), QPoint(200, 165), QPoint(70, 250)})
        EXPECT_EQ(view.pixelColor(p), kYellow) << p.x() << "," << p.y();
    // One pixel outside the right side and one inside the top-left corner show the picture, so the
    // outline is one pixel thick.
    EXPECT_EQ(view.pixelColor(420, 165), QColor(40, 80, 120));
    EXPECT_EQ(view.pixelColor(71, 166), QColor(40, 80, 120));

    // Focused: dashes from the top-left corner, a first-colour half then a second-colour half.
    form.FImageHasFocus = true;
    const QImage focused = PaintView();
    // With the default dash of 36, columns 70 to 87 have the first colour and 88 to 105 the
    // second; the gap begins at 106.
    EXPECT_EQ(focused.pixelColor(70, 165), kYellow);
    EXPECT_EQ(focused.pixelColor(70 + 18, 165), kBlack);
    EXPECT_EQ(focused.pixelColor(70 + 36, 165), QColor(40, 80, 120));
}

TEST_F(ViewTest, NoImageDrawsNothingAndKeepsTheStatus)
{
    TForm1& form = OpenWindow();
    form.HideHelp();
    const QImage view = PaintView();
    EXPECT_EQ(view.pixelColor(view.width() / 2, view.height() / 2), QColor(128, 128, 128));
    EXPECT_EQ(form.StatusText(), QStringLiteral("Готов к работе"));
}

TEST_F(ViewTest, LargeBitmapIsDrawnFromAReducedCopyOnceReady)
{
    TForm1& form = OpenWindow();
    // Columns alternately black and bright: sampling shows one or the other, averaging a grey.
    TLoadResult image = MakeImage(3000, 2000, QColor(0, 0, 0));
    // The bitmap is shared as const, but MakeBitmap created it as a changeable object, so the cast
    // is allowed. The pixels are written before the window gets the image.
    auto bitmap = std::const_pointer_cast<TDisplayBitmap>(image.Bitmap);
    // Every odd column gets 250 in its three bytes. An average of 0 and 250 is about 125, far from
    // both, while a sampled pixel falls outside the range of 60 to 190.
    for (int y = 0; y < 2000; ++y)
        for (int x = 1; x < 3000; x += 2)
            std::fill_n(bitmap->ScanLine(y) + 3 * x, 3, std::uint8_t(250));
    form.InstallLoadedImage(std::move(image), kImageFile);
    const auto centreRed = [&] {
        // Paints anew at each call, because the reduced copy may become ready between two paints.
        return PaintView().pixelColor(form.ImageViewer->width() / 2, form.ImageViewer->height() / 2).red();
    };
    int red = centreRed();
    // Waits up to 100 times 50 ms, about five seconds, and stops at the first averaged colour.
    // qWait() keeps the event loop running meanwhile.
    for (int wait = 0; wait < 100 && (red < 60 || red > 190); ++wait) {
        QTest::qWait(50);
        red = centreRed();
    }
    EXPECT_GT(red, 60);
    EXPECT_LT(red, 190);
}

TEST_F(ViewTest, StatusShowsMarginsWithFocusAndTheBatchPositionWithout)
{
    TForm1& form = OpenWindow();
    Install(3200, 2400);
    form.FFrameSizeInPixels = {3000, 2000};
    form.FFramePosInPixels = {100, 200};
    PaintView();
    // The right margin is 3200 - 100 - 3000 = 100 and the bottom one 2400 - 200 - 2000 = 200.
    EXPECT_EQ(form.StatusText(),
              QStringLiteral("Обрезаемые поля (в пикселях): слева 100, сверху 200, снизу 200, справа 100.    "
                             "Изменение шага смещения стрелками (вариации Ctrl-Shift-Alt): 1"));

    // The batch and the input file are set by hand, so nothing is loaded from these paths.
    // Position 1 counts from 0 and is shown as 2/3, with the file's name but not its folder.
    form.FRoll.SetBatch({"/a/1.tif", "/a/кадр 2.tif", "/a/3.tif"});
    form.FRoll.MoveTo(1);
    form.FInputFile = form.BatchFile(1);
    form.EdPrefix->setFocus();  // another control becomes active: the image loses the focus flag
    EXPECT_FALSE(form.FImageHasFocus);
    PaintView();
    EXPECT_EQ(form.StatusText(), QStringLiteral("Загружен файл 2/3: кадр 2.tif"));
}

TEST_F(ViewTest, HeldModifiersShowTheirStepInTheStatus)
{
    TForm1& form = OpenWindow();
    Install(3200, 2400);
    // Press and Release send keys to the focused widget, so the image has to have the focus before
    // the first one.
    ASSERT_EQ(QApplication::focusWidget(), form.ImageViewer);
    Press(Qt::Key_Control);
    PaintView();
    EXPECT_TRUE(form.StatusText().endsWith(QStringLiteral(": 2")));
    // A press names the modifiers already held, without the key itself; the releases below still
    // include the key being let go. The step goes from 1 to 2 with Ctrl, 8 with Shift added and
    // 128 with all three.
    Press(Qt::Key_Shift, Qt::ControlModifier);
    PaintView();
    EXPECT_TRUE(form.StatusText().endsWith(QStringLiteral(": 8")));
    Press(Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier);
    PaintView();
    EXPECT_TRUE(form.StatusText().endsWith(QStringLiteral(": 128")));
    Release(Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    Release(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    Release(Qt::Key_Control, Qt::ControlModifier);
    PaintView();
    EXPECT_TRUE(form.StatusText().endsWith(QStringLiteral(": 1")));
}

TEST_F(ViewTest, ChoosingAFrameColourFocusesTheImage)
{
    TForm1& form = OpenWindow();
    Install(300, 200);
    form.EdPrefix->setFocus();
    ASSERT_FALSE(form.FImageHasFocus);
    // The fake dialog hands out queued answers from the front; with none queued it acts as
    // cancelled.
    Dialogs->ColourAnswers.push_back(kRed);
    form.ColorBox1->setCurrentIndex(form.ColorBox1->CustomEntryIndex());
    // Changing the index from code doesn't emit activated(), which Qt keeps for the user's choice,
    // so the signal is sent by hand.
    emit form.ColorBox1->activated(form.ColorBox1->CustomEntryIndex());
    EXPECT_EQ(form.ColorBox1->Selected(), kRed);
    EXPECT_TRUE(form.FImageHasFocus);
    EXPECT_EQ(QApplication::focusWidget(), form.ImageViewer);

    form.UpDnDash->Step(+1);
    // One step up from the default of 36, and the label follows.
    EXPECT_EQ(form.UpDnDash->Position(), 37);
    EXPECT_EQ(form.lblUpDnDash->text(), QStringLiteral("37"));
    EXPECT_FALSE(form.FDragging);
}
