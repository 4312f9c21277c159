#include "KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// Platforms whose native scan code is the XKB key code.
bool ScanCodeIsXkbKeycode()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

}  // namespace

TVirtualKey VirtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    switch (key) {
    case Qt::Key_Space:
        return vkSpace;
    case Qt::Key_Backspace:
        return vkBack;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vkTab;
    case Qt::Key_Escape:
        return vkEscape;
    case Qt::Key_PageUp:
        return vkPrior;
    case Qt::Key_PageDown:
        return vkNext;
    case Qt::Key_F1:
        return vkF1;
    case Qt::Key_F12:
        return vkF12;
    default:
        break;
    }
    // Qt codes a letter without a key constant of its own by its upper-case
    // character. Such a letter of another layout counts as the key it lies on.
    const bool otherLetter = key > 0xFF && key <= 0xFFFF && QChar::isLetter(char32_t(key));
    if (otherLetter && ScanCodeIsXkbKeycode())
        if (const char latin = LatinLetterOfXkbKeycode(event.nativeScanCode()))
            return latin;
    if (const char latin = LatinLetterOnKeyOf(char32_t(key)))
        return latin;
    const QString text = event.text();
    if (text.size() == 1)
        if (const char latin = LatinLetterOnKeyOf(char32_t(text.at(0).unicode())))
            return latin;
    return vkNone;
}

TShiftState ShiftFromModifiers(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    return shift;
}

Qt::KeyboardModifiers ModifiersFromShift(TShiftState shift)
{
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    return modifiers;
}
