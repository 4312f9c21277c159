// The wheel with Shift, Ctrl or Alt held moves the display adjustments,
// wherever the pointer is; the modifiers are those the keys last recorded.
#include <QApplication>
#include <QSlider>
#include <QWheelEvent>

#include "SpinEdit.h"
#include "WindowFixture.h"

namespace {

using KeysWheelTest = WindowTest;

void Wheel(QWidget* target, QPoint angleDelta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void Wheel(QWidget* target, int delta) { Wheel(target, QPoint(0, delta)); }

}  // namespace

TEST_F(KeysWheelTest, OneNotchWithEachModifierAndTheLimits)
{
    TForm1& form = OpenWindow();
    Install(300, 200);
    const int width = form.SpEdWidth->Value();

    Press(Qt::Key_Shift, Qt::ShiftModifier);
    Wheel(form.SpEdWidth, 120);  // the event itself carries no modifier: the recorded ones count
    EXPECT_EQ(form.TrackBar1->value(), 15);
    Release(Qt::Key_Shift, Qt::ShiftModifier);

    Press(Qt::Key_Control, Qt::ControlModifier);
    Wheel(form.ImageViewer, -120);
    EXPECT_EQ(form.TrackBar2->value(), -30);
    Release(Qt::Key_Control, Qt::ControlModifier);

    // Some platforms turn a wheel held with Alt sideways.
    Press(Qt::Key_Alt, Qt::AltModifier);
    Wheel(form.TrackBar1, QPoint(120, 0));
    EXPECT_EQ(form.TrackBar3->value(), 7);
    form.TrackBar3->setValue(-95);
    Wheel(form.TrackBar1, -120);
    EXPECT_EQ(form.TrackBar3->value(), -100);
    Release(Qt::Key_Alt, Qt::AltModifier);

    // Two modifiers move two track bars; each stops at its end.
    form.TrackBar1->setValue(250);
    Press(Qt::Key_Shift, Qt::ShiftModifier);
    Press(Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier);
    Wheel(form.ImageViewer, 240);
    EXPECT_EQ(form.TrackBar1->value(), 255);
    EXPECT_EQ(form.TrackBar2->value(), 30);
    Release(Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier);
    Release(Qt::Key_Shift, Qt::ShiftModifier);

    EXPECT_EQ(form.SpEdWidth->Value(), width) << "the wheel was taken by the adjustments";
    Wheel(form.SpEdWidth, 120);
    EXPECT_EQ(form.SpEdWidth->Value(), width + 1) << "without a modifier the wheel scrolls as usual";
}

TEST_F(KeysWheelTest, WithoutAnImageTheWheelScrollsAsUsual)
{
    TForm1& form = OpenWindow();
    form.SetRatioLock(TRatioLock::Free);
    const int width = form.SpEdWidth->Value();
    Press(Qt::Key_Shift, Qt::ShiftModifier);
    Wheel(form.SpEdWidth, 120);
    Release(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(form.TrackBar1->value(), 0);
    EXPECT_EQ(form.SpEdWidth->Value(), width + 1);
}
