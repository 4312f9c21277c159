// The reset menu of the display track bars, the frame's colour lists with
// their named colours, and the dash up-down.
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "ColorBox.h"
#include "DashPattern.h"
#include "UpDown.h"
#include "WindowFixture.h"

namespace {

using AdjustControlsTest = WindowTest;

// Drives the main window's adjustment controls with events, direct handler calls and triggered
// actions, then checks both the controls and the state of the form. The colour list tests depend
// on the lists being filled at the first drop-down, so they compare captions before and after
// opening one. Answers to the colour dialog are queued in Dialogs before the action that asks for
// them. The dash test goes further and compares painted pixels with a frame drawn separately.
QStringList Captions(const TColorBox& box)
{
    QStringList captions;
    for (int i = 0; i < box.count(); ++i)
        captions.append(box.itemText(i));
    return captions;
}

// Showing the popup is what makes the box add its named colours; it is hidden at once because only
// the resulting entries matter.
void DropDown(TColorBox& box)
{
    box.showPopup();
    box.hidePopup();
}

// Order counts: index 0 is the custom entry and index 1 is yellow, and the tests below use these
// indexes directly.
const QStringList kNamedList{"Свой цвет...", "Жёлтый", "Оранжевый", "Лайм", "Голубой", "Розовый", "Белый", "Чёрный"};

}  // namespace

TEST_F(AdjustControlsTest, ResetMenuNamesItsTrackBarAndResetsOneOrAll)
{
    TForm1& form = OpenWindow();
    Install(300, 200);
    form.TrackBar1->setValue(40);
    form.TrackBar2->setValue(-120);
    form.TrackBar3->setValue(25);

    // A right click on the S-contrast track bar.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), form.TrackBar2->mapToGlobal(QPoint(5, 5)));
    // sendEvent returns once the handler is done, so the menu has to open without blocking for the
    // next check to be reached.
    QApplication::sendEvent(form.TrackBar2, &menuEvent);
    ASSERT_TRUE(form.PopupMenu2->isVisible());
    const QList<QAction*> items = form.PopupMenu2->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Сбросить S-контраст"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Сбросить всё"));
    form.PopupMenu2->close();
    // Triggered after the menu has closed, so the reset must still know which track bar the menu
    // was opened for.
    items[0]->trigger();
    EXPECT_EQ(form.TrackBar2->value(), 0);
    EXPECT_EQ(form.TrackBar1->value(), 40);
    EXPECT_EQ(form.TrackBar3->value(), 25);

    const std::pair<QSlider*, QString> captions[] = {{form.TrackBar1, QStringLiteral("Сбросить яркость")},
                                                     {form.TrackBar3, QStringLiteral("Сбросить гамму")}};
    for (const auto& [trackBar, caption] : captions) {
        form.PopupMenu2Popup(trackBar);
        EXPECT_EQ(form.N3->text(), caption);
    }
    form.PopupMenu2Popup(form.ImageViewer);  // not a track bar: the caption stays
    EXPECT_EQ(form.N3->text(), QStringLiteral("Сбросить гамму"));

    // TrackBar2 is already 0 here; the other two still hold 40 and 25, so they show that this item
    // resets them all.
    form.N4->trigger();
    EXPECT_EQ(form.TrackBar1->value(), 0);
    EXPECT_EQ(form.TrackBar3->value(), 0);
}

TEST_F(AdjustControlsTest, FirstDropDownAddsTheNamedColoursOnceAndSelectsTheLoadedOne)
{
    TForm1& form = OpenWindow();  // yellow and black, the defaults
    EXPECT_EQ(Captions(*form.ColorBox1), QStringList{"Custom..."});
    EXPECT_EQ(form.ColorBox1->Selected(), QColor(255, 255, 0));

    DropDown(*form.ColorBox1);
    EXPECT_EQ(Captions(*form.ColorBox1), kNamedList);
    EXPECT_EQ(form.ColorBox1->currentText(), QStringLiteral("Жёлтый"));
    EXPECT_EQ(Captions(*form.ColorBox2), QStringList{"Custom..."}) << "each list on its own drop-down";
    // A second drop-down must not append the seven colours again.
    DropDown(*form.ColorBox1);
    EXPECT_EQ(Captions(*form.ColorBox1), kNamedList);

    DropDown(*form.ColorBox2);
    EXPECT_EQ(Captions(*form.ColorBox2), kNamedList);
    EXPECT_EQ(form.ColorBox2->currentText(), QStringLiteral("Чёрный"));
    EXPECT_GE(form.ColorBox1->view()->minimumWidth(), form.ColorboxItemWidth);
}

TEST_F(AdjustControlsTest, ACustomColourStaysInItsEntry)
{
    // Matches none of the named colours, so it must stay at index 0 instead of selecting another
    // entry.
    const QColor custom(10, 200, 30);
    {
        TForm1& form = OpenWindow();
        form.ColorBox1->SetSelected(custom);
        // Closing saves the colour, and the inner scope keeps the reference to this window from
        // being used after it.
        CloseWindow();  // written to the settings
    }
    TForm1& form = OpenWindow();
    ASSERT_EQ(form.ColorBox1->Selected(), custom);
    DropDown(*form.ColorBox1);
    EXPECT_EQ(Captions(*form.ColorBox1), kNamedList);
    EXPECT_EQ(form.ColorBox1->currentIndex(), 0);
    EXPECT_EQ(form.ColorBox1->Selected(), custom);

    // A colour chosen in the dialog belongs to the entry too, and a second drop-down keeps it.
    const QColor chosen(1, 2, 3);
    Dialogs->ColourAnswers.push_back(chosen);
    form.ColorBox1->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the
    // signal that opens the dialog is sent by hand.
    emit form.ColorBox1->activated(0);
    DropDown(*form.ColorBox1);
    EXPECT_EQ(Captions(*form.ColorBox1), kNamedList);
    EXPECT_EQ(form.ColorBox1->Selected(), chosen);

    // The wheel passing over the unfocused box changes nothing.
    form.ColorBox1->setCurrentIndex(1);
    form.EdPrefix->setFocus();
    const QPointF at(5, 5);
    // One notch up would normally take a combo box from index 1 to 0, the custom entry, so an
    // unchanged index shows that the event was ignored.
    QWheelEvent wheel(at, form.ColorBox1->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.ColorBox1, &wheel);
    EXPECT_EQ(form.ColorBox1->currentIndex(), 1);
    EXPECT_TRUE(Dialogs->ColourAnswers.empty());
}

TEST_F(AdjustControlsTest, DashUpDownShowsTheValueAndTheFocusedFrameUsesIt)
{
    TForm1& form = OpenWindow();
    Install(300, 200);
    // The frame is centred: (300 - 200) / 2 = 50 and (200 - 150) / 2 = 25.
    form.FFrameSizeInPixels = {200, 150};
    form.FFramePosInPixels = {50, 25};
    // Focus starts on an edit field so that the click on the up button can be seen to move it to
    // the image.
    form.EdPrefix->setFocus();
    ASSERT_FALSE(form.FImageHasFocus);
    ASSERT_EQ(form.lblUpDnDash->text(), QStringLiteral("36"));

    QTest::mouseClick(form.UpDnDash->UpButton(), Qt::LeftButton);
    EXPECT_EQ(form.lblUpDnDash->text(), QStringLiteral("37"));
    EXPECT_EQ(form.UpDnDash->Position(), 37);
    EXPECT_TRUE(form.FImageHasFocus);
    EXPECT_EQ(QApplication::focusWidget(), form.ImageViewer);

    // The top side of the painted frame, against the dashes of 37 drawn alone.
    const QImage view = PaintView();
    const TViewLayout layout = ComputeViewLayout(form.ImageViewer->width(), form.ImageViewer->height(), 300, 200);
    const TViewRect frame = FrameRectInView(layout, 50, 25, 200, 150);
    // Same size as the view, so a pixel has the same coordinates in both images.
    QImage expected(view.size(), QImage::Format_RGB32);
    expected.fill(QColor(40, 80, 120));
    {
        QPainter painter(&expected);
        TForm1::DrawDashedRect(painter, frame, QColor(255, 255, 0), QColor(0, 0, 0), 37, 18);
    }
    // Right() is used as an exclusive bound. ASSERT stops at the first differing pixel instead of
    // reporting the whole row.
    for (int x = frame.Left; x < frame.Right(); ++x)
        ASSERT_EQ(view.pixelColor(x, frame.Top), expected.pixelColor(x, frame.Top)) << x;
}
