#pragma once
// The modifier keys recorded at the window's last key event and the frame's
// arrow step they select: Ctrl 2, Shift 4, Alt 16, multiplied when combined.
#include <cstdint>

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;  // a set of TShiftFlag

std::int32_t ArrowStep(TShiftState shift);
