#include "KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <utility>

namespace {

// Each modifier as Qt holds it on an event, as its own key, and as a shift flag.
struct TModifier {
    Qt::KeyboardModifier Modifier;
    Qt::Key Key;
    TShiftFlag Flag;
};
constexpr TModifier kModifiers[] = {
    {Qt::ShiftModifier, Qt::Key_Shift, ssShift},
    {Qt::ControlModifier, Qt::Key_Control, ssCtrl},
    {Qt::AltModifier, Qt::Key_Alt, ssAlt},
};

// The keys the window's rules name, besides the letters.
constexpr std::pair<Qt::Key, TVirtualKey> kNamedKeys[] = {
    {Qt::Key_Space, vkSpace},   {Qt::Key_Backspace, vkBack}, {Qt::Key_Return, vkReturn},  {Qt::Key_Enter, vkReturn},
    {Qt::Key_Tab, vkTab},       {Qt::Key_Backtab, vkTab},    {Qt::Key_Escape, vkEscape},  {Qt::Key_PageUp, vkPrior},
    {Qt::Key_PageDown, vkNext}, {Qt::Key_F1, vkF1},          {Qt::Key_F7, vkF7},          {Qt::Key_F12, vkF12},
    {Qt::Key_Plus, vkOemPlus},  {Qt::Key_Equal, vkOemPlus},  {Qt::Key_Minus, vkOemMinus},
};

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
    for (const auto& [named, virtualKey] : kNamedKeys)
        if (key == named)
            return virtualKey;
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
    for (const TModifier& modifier : kModifiers)
        if (modifiers & modifier.Modifier)
            shift |= modifier.Flag;
    return shift;
}

Qt::KeyboardModifiers ModifiersFromShift(TShiftState shift)
{
    Qt::KeyboardModifiers modifiers;
    for (const TModifier& modifier : kModifiers)
        if (shift & modifier.Flag)
            modifiers |= modifier.Modifier;
    return modifiers;
}

TShiftState ShiftOfModifierKey(int key)
{
    for (const TModifier& modifier : kModifiers)
        if (key == modifier.Key)
            return modifier.Flag;
    return 0;
}
