/*
 * Turns a set of modifier flags into a step, testing combinations before single keys.
 */
#include "ArrowStep.h"

std::int32_t ArrowStep(TShiftState shift)
{
    // Other bits would make the equality tests below fail.
    shift &= ssShift | ssAlt | ssCtrl;
    if (shift == (ssCtrl | ssShift | ssAlt))
        return 128;
    if (shift == (ssShift | ssAlt))
        return 64;
    if (shift == (ssCtrl | ssAlt))
        return 32;
    if (shift == (ssCtrl | ssShift))
        return 8;
    if (shift & ssAlt)
        return 16;
    if (shift & ssShift)
        return 4;
    if (shift & ssCtrl)
        return 2;
    return 1;
}
