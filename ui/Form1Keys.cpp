// The window sees every key and wheel turn before the focused control: it
// records the modifier keys held, lets its commands catch their keys first,
// and hands keys it does not want on to the focused control.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QWheelEvent>
#include <utility>

#include "KeyCodes.h"
#include "Unit1.h"

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    return HandleFileDrag(watched, event) || HandleAppMessage(watched, event) || QWidget::eventFilter(watched, event);
}

bool TForm1::HandleAppMessage(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && watched == this) {
        // The keys released in another window never reach this one.
        LastShiftState = 0;
        if (FCachedBitmap)
            ImageViewer->update();
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::Wheel)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    // A wheel turn goes first to the control under the pointer, then to its parents.
    if (type == QEvent::Wheel)
        return HandleWheel(static_cast<QWheelEvent&>(*event));
    // A key reaches the focused control first and then its parents; take it once, on its first stop.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != this)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    switch (type) {
    case QEvent::ShortcutOverride:
        if (FForwardingKey) {
            // A forwarded key belongs to the control: accepting the override keeps the commands out.
            key.accept();
            return true;
        }
        RecordShiftState(key);
        // Left unaccepted, the key goes to the window's command before the control sees it.
        return IsWindowShortcut(key);
    case QEvent::KeyPress:
        return HandleKeyDown(key);
    default:
        FormKeyUp(key);
        return false;
    }
}

bool TForm1::HandleKeyDown(QKeyEvent& event)
{
    if (FForwardingKey) {
        RecordShiftState(event);
        return false;
    }
    RecordShiftState(event);
    // Tab never moves the focus while an image is shown.
    if (VirtualKeyOf(event) == vkTab && FCachedBitmap) {
        TabKeyDown();
        return true;
    }
    if (RunCommandKey(event))
        return true;
    return FormKeyDown(event);
}

bool TForm1::IsWindowShortcut(const QKeyEvent& event) const
{
    if (CommandForKey({ShiftFromModifiers(event.modifiers()), VirtualKeyOf(event)}, HotkeySwitches()))
        return true;
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (const QAction* action : actions())
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    return false;
}

void TForm1::RecordShiftState(const QKeyEvent& event)
{
    TShiftState shift = ShiftFromModifiers(event.modifiers());
    // A modifier key's own event may or may not list it yet; the press holds it, the release lets it go.
    if (const TShiftState own = ShiftOfModifierKey(event.key()))
        shift = event.type() == QEvent::KeyRelease ? (shift & ~own) : (shift | own);
    LastShiftState = shift;
}

std::int32_t TForm1::ArrowStep() const { return ::ArrowStep(LastShiftState); }

void TForm1::ForwardKeyToActiveControl(int key)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    const Qt::KeyboardModifiers modifiers = ModifiersFromShift(LastShiftState);
    const bool wasForwarding = std::exchange(FForwardingKey, true);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(focus, &release);
    FForwardingKey = wasForwarding;
}

bool TForm1::FormKeyDown(QKeyEvent& event)
{
    RecordShiftState(event);
    if (FCachedBitmap)
        ImageViewer->update();
    TPlainKeyContext context;
    context.ImageHasFocus = FImageHasFocus;
    context.Shift = LastShiftState;
    context.Space = Chk_Space->isChecked();
    context.NoModif = Chk_NoModif->isChecked();
    context.CtrlEnter = Chk_CtrlEnter->isChecked();
    context.CanReload = FRoll.HasBatch() && FRoll.Current() >= 0;
    context.Loupe = chkLoupe->isChecked();
    const TPlainKeyEffect effect = PlainKeyEffect(VirtualKeyOf(event), context);
    if (effect == TPlainKeyEffect::None)
        return false;
    ApplyPlainKey(effect);
    return true;
}

void TForm1::FormKeyUp(QKeyEvent& event)
{
    RecordShiftState(event);
    if (FCachedBitmap)
        ImageViewer->update();
}

void TForm1::ActiveControlChanged(QWidget*, QWidget* now)
{
    // Focus leaving the program, or moving into a popup, changes no control of the window.
    if (!now || now->window() != this || now == ImageViewer)
        return;
    FImageHasFocus = false;
    ImageViewer->update();
}
