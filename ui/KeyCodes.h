#pragma once
// A Qt key event as the key pressed: letters by their place on the keyboard
// under a non-Latin layout, Enter on the keypad as Enter.
#include <Qt>

#include "ArrowStep.h"
#include "VirtualKeys.h"

class QKeyEvent;

TVirtualKey VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftFromModifiers(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ModifiersFromShift(TShiftState shift);
// The flag a modifier key itself stands for, 0 for other keys.
TShiftState ShiftOfModifierKey(int key);
