// The frame's size: the fields with the ratio locked, free or suspended, the
// swap, the templates and the frame turned to a new image.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Hints.h"
#include "SpinEdit.h"
#include "TitleText.h"
#include "WindowFixture.h"

namespace {

// Drives the size fields, the lock button, the swap button and the template list, and checks the
// frame size, position and labels that follow from them. Most tests start from a 9000 x 6000
// frame, a ratio of 1.5, with the lock in the state they need; some then install an image, which
// can turn and move the frame. The expected numbers are picked so that a ratio taken at the wrong
// moment, or a side derived when it should not be, gives a different result.
class SizeControlsTest : public WindowTest {
protected:
    // The window with a 9000 x 6000 frame, its ratio taken from the fields.
    TForm1& OpenWithFrame(TRatioLock lock)
    {
        TForm1& form = OpenWindow();
        form.SpEdWidth->SetValue(9000);
        form.SpEdHeight->SetValue(6000);
        // Locking takes the ratio from the fields as they stand, so both sides are entered first:
        // 9000 / 6000 = 1.5. Only then is the state the test asked for set.
        form.SetRatioLock(TRatioLock::Locked);
        form.SetRatioLock(lock);
        return form;
    }

    void ChooseTemplate(const QString& text)
    {
        const int index = Form->ComboBox1->findText(text);
        // findText gives -1 for an unknown text; the assertion then leaves this helper, not the
        // test that called it.
        ASSERT_GE(index, 0) << text.toStdString();
        Form->ComboBox1->setCurrentIndex(index);
        // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand.
        emit Form->ComboBox1->activated(index);
    }

    void AddTemplate(const QString& text) { Form->ComboBox1->addItem(text); }
};

}  // namespace

TEST_F(SizeControlsTest, LockedRatioDerivesTheOtherSide)
{
    TForm1& form = OpenWithFrame(TRatioLock::Locked);
    // Typed digit by digit, as the user does.
    form.SpEdWidth->setFocus();
    // With the old text selected, the first digit replaces it. The height passes through 3, 30 and
    // 300 on the way to 3000; a ratio taken again from the rounded 4 x 3 would drift away from
    // 1.5.
    form.SpEdWidth->selectAll();
    QTest::keyClicks(form.SpEdWidth, QStringLiteral("4500"));
    EXPECT_EQ(form.SpEdHeight->Value(), 3000);
    EXPECT_EQ(form.FFrameSizeInPixels, (TPoint{4500, 3000}));
    EXPECT_EQ(form.lblAspectRatio->text(), QStringLiteral("1.5"));

    form.SpEdWidth->SetValue(1);
    EXPECT_EQ(form.SpEdHeight->Value(), 1);  // round(0.67) is the field's minimum anyway

    // The fields hold 1 x 1 at this point, yet the width becomes 2000 * 1.5: the locked ratio is
    // kept apart from the rounded sides.
    form.SpEdHeight->SetValue(2000);
    EXPECT_EQ(form.SpEdWidth->Value(), 3000);
}

TEST_F(SizeControlsTest, FreeRatioLeavesTheOtherSideAndShowsTheNewRatio)
{
    TForm1& form = OpenWithFrame(TRatioLock::Free);
    EXPECT_EQ(Hint(form.BtnLockRatio), QStringLiteral("Пропорции свободные.\r\nНажмите, чтобы зафиксировать."));
    form.SpEdWidth->SetValue(4535);
    form.SpEdHeight->SetValue(3024);
    EXPECT_EQ(form.SpEdWidth->Value(), 4535);
    EXPECT_EQ(form.lblAspectRatio->text(), QStringLiteral("1.49967"));
    // 4535 / 3024 has no exact five-decimal form, so the mark for a rounded ratio is expected.
    EXPECT_TRUE(form.lblApproximate->isVisibleTo(&form));

    form.BtnLockRatio->click();
    EXPECT_EQ(form.RatioLock, TRatioLock::Locked);
    EXPECT_EQ(Hint(form.BtnLockRatio), QStringLiteral("Пропорции зафиксированы.\r\nНажмите, чтобы разблокировать."));
    // Twice 4535 gives twice 3024. The earlier ratio of 1.5 would give 6047, so this shows that
    // the click locked the ratio of the current sides.
    form.SpEdWidth->SetValue(9070);
    EXPECT_EQ(form.SpEdHeight->Value(), 6048);
}

TEST_F(SizeControlsTest, ARatioOfEightCharactersShowsWhole)
{
    TForm1& form = OpenWithFrame(TRatioLock::Free);
    form.SpEdWidth->SetValue(98765);
    form.SpEdHeight->SetValue(8000);
    const QString text = form.lblAspectRatio->text();
    EXPECT_EQ(text.size(), 8);
    EXPECT_GE(form.lblAspectRatio->contentsRect().width(), form.lblAspectRatio->fontMetrics().horizontalAdvance(text));
    // ... and covers neither its caption nor the button beside it.
    form.lblApproximate->show();
    // The rectangles use sizeHint, the room the text needs, since a label's own geometry may be
    // smaller or larger than that.
    const QRect caption(form.Label9->pos(), form.Label9->sizeHint());
    const QRect approximate(form.lblApproximate->pos(), form.lblApproximate->sizeHint());
    EXPECT_FALSE(caption.intersects(approximate));
    EXPECT_FALSE(approximate.intersects(form.lblAspectRatio->geometry()));
    EXPECT_FALSE(form.lblAspectRatio->geometry().intersects(form.BtnFindFrame->geometry()));
}

TEST_F(SizeControlsTest, NonNumberReadsAsOne)
{
    TForm1& form = OpenWithFrame(TRatioLock::Free);
    form.SpEdWidth->setFocus();
    form.SpEdWidth->selectAll();
    // Deleting the selected text leaves the field empty; both the field's value and the frame must
    // then be 1, not 0.
    QTest::keyClick(form.SpEdWidth, Qt::Key_Delete);
    EXPECT_EQ(form.SpEdWidth->Value(), 1);
    EXPECT_EQ(form.FFrameSizeInPixels.X, 1);
}

TEST_F(SizeControlsTest, SwapKeepsTheLockedRatioAndTheTemplateSelection)
{
    TForm1& form = OpenWithFrame(TRatioLock::Locked);
    ChooseTemplate(QStringLiteral("9000x6000 (crop)"));
    form.BitBtn2->click();
    // The swap sets both sides as they are: had the lock acted on the new width, the height would
    // be 6000 / 1.5 = 4000.
    EXPECT_EQ(form.SpEdWidth->Value(), 6000);
    EXPECT_EQ(form.SpEdHeight->Value(), 9000);
    EXPECT_EQ(form.RatioLock, TRatioLock::Locked);
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("9000x6000 (crop)"));
    // The label still shows the ratio of the frame before the swap, and the next change derives from it.
    EXPECT_EQ(form.lblAspectRatio->text(), QStringLiteral("1.5"));
    form.SpEdWidth->SetValue(6001);
    // 6001 / 1.5 = 4000.67, rounded to 4001. With the ratio inverted by the swap, the height would
    // come out near 9000.
    EXPECT_EQ(form.SpEdHeight->Value(), 4001);
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
}

TEST_F(SizeControlsTest, ChangingASideClearsTheTemplateSelection)
{
    TForm1& form = OpenWithFrame(TRatioLock::Locked);
    ChooseTemplate(QStringLiteral("9000x6000 (crop)"));
    // One pixel is enough: the entry no longer describes the frame.
    form.SpEdWidth->SetValue(9001);
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
}

TEST_F(SizeControlsTest, TemplateIsTurnedForAnUprightImageOnly)
{
    TForm1& form = OpenWithFrame(TRatioLock::Locked);
    Install(4000, 6000);
    ChooseTemplate(QStringLiteral("4500x3000 (crop)"));
    // The image is taller than wide, so 4500 x 3000 is applied as 3000 x 4500. Both sides come
    // from the template; deriving from the width would give a height of 2000.
    EXPECT_EQ(form.SpEdWidth->Value(), 3000);
    EXPECT_EQ(form.SpEdHeight->Value(), 4500);
    EXPECT_EQ(form.RatioLock, TRatioLock::Locked);

    Install(6000, 4000);
    ChooseTemplate(QStringLiteral("9000x6000 (crop)"));
    EXPECT_EQ(form.SpEdWidth->Value(), 9000);
    EXPECT_EQ(form.SpEdHeight->Value(), 6000);
}

TEST_F(SizeControlsTest, TemplateWithBlanksAroundTheXSetsTheWidthAlone)
{
    TForm1& form = OpenWithFrame(TRatioLock::Locked);
    AddTemplate(QStringLiteral("1650 x 1100"));
    ChooseTemplate(QStringLiteral("1650 x 1100"));
    EXPECT_EQ(form.SpEdWidth->Value(), 1650);
    // The height stays at 6000 even with the ratio locked; derived from the new width it would be
    // 1100.
    EXPECT_EQ(form.SpEdHeight->Value(), 6000);
    AddTemplate(QStringLiteral("no template"));
    ChooseTemplate(QStringLiteral("no template"));
    // A text without a size changes nothing, so the width is still that of the previous choice.
    EXPECT_EQ(form.SpEdWidth->Value(), 1650);
}

TEST_F(SizeControlsTest, ResizingKeepsTheFrameCentredInsideTheImage)
{
    TForm1& form = OpenWithFrame(TRatioLock::Free);
    Install(6000, 4000);
    form.SpEdWidth->SetValue(1000);
    form.FFramePosInPixels.X = 500;
    form.SpEdWidth->SetValue(1200);
    // The centre stays put: 500 + 1000 / 2 = 1000, and 1000 - 1200 / 2 = 400.
    EXPECT_EQ(form.FFramePosInPixels.X, 400);
    form.FFramePosInPixels.X = 4900;
    form.SpEdWidth->SetValue(1400);
    // Keeping the centre at 4900 + 600 = 5500 would put the left edge at 4800 and the right one at
    // 6200, past the image's 6000; the left edge is therefore 6000 - 1400.
    EXPECT_EQ(form.FFramePosInPixels.X, 4600);  // pushed left to stay inside
}

TEST_F(SizeControlsTest, NewImageTurnsAndCentresTheFrame)
{
    TForm1& form = OpenWithFrame(TRatioLock::Locked);
    Install(5000, 7000);
    EXPECT_EQ(form.SpEdWidth->Value(), 6000);
    EXPECT_EQ(form.SpEdHeight->Value(), 9000);
    EXPECT_EQ(form.FFrameSizeInPixels, (TPoint{6000, 9000}));
    // A frame larger than the image is centred too, with a negative position: (5000 - 6000) / 2
    // and (7000 - 9000) / 2.
    EXPECT_EQ(form.FFramePosInPixels, (TPoint{-500, -1000}));
    EXPECT_EQ(form.RatioLock, TRatioLock::Locked);
    // These labels show the sides of the image, not those of the frame.
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("5000 →"));
    EXPECT_EQ(form.lblHeight->text(), QStringLiteral("7000 →"));
    EXPECT_EQ(form.windowTitle(),
              QString::fromStdString(BaseWindowTitle()) + QStringLiteral(" — [ПАПКА ИСТОЧНИКA]\\кадр 01.tif"));
}
