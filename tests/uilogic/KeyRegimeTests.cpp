/*
 * Checks what the plain keys, Tab and the mouse wheel do, given the state of the window.
 * PlainKeyEffect takes a key and a context, TabEffect the modifiers, focus and shown page, and
 * WheelSteps the modifiers, the wheel delta and the enabled track bars. Each returns its decision
 * as a value, so the tests fill in a state and compare the answer, without a window.
 */
#include <gtest/gtest.h>

#include "KeyRegime.h"

namespace {

// The starting context for the plain key tests, which then change single fields. Fields not set
// here keep their defaults, and the tests rely on some of them: Space and CtrlEnter start switched
// on, and Shift starts with no modifier held.
TPlainKeyContext Focused(bool noModif)
{
    TPlainKeyContext context;
    context.ImageHasFocus = true;
    context.NoModif = noModif;
    context.CanReload = true;
    return context;
}

}  // namespace

TEST(PlainKeys, LettersActOnlyWithTheSwitchAndTheImageFocused)
{
    struct Case {
        TVirtualKey key;
        TPlainKeyEffect effect;
    };
    // clang-format off
    const Case letters[] = {
        {'C', TPlainKeyEffect::ClickSave},     {'S', TPlainKeyEffect::SaveWhole},
        {'A', TPlainKeyEffect::ClickPrevious}, {'D', TPlainKeyEffect::ClickNext},
        {'T', TPlainKeyEffect::ClickTags},     {'L', TPlainKeyEffect::ClickRotLeft},
        {'R', TPlainKeyEffect::ClickRotRight}, {'O', TPlainKeyEffect::ClickRotate},
        {'M', TPlainKeyEffect::ClickFlip},     {'I', TPlainKeyEffect::ClickInvert},
        {'F', TPlainKeyEffect::ClickFindFrame}, {vkReturn, TPlainKeyEffect::ClickSave},
        {'X', TPlainKeyEffect::None},
    };
    // clang-format on
    for (const Case& c : letters) {
        // Every key is tried with all conditions met and then with one broken at a time: the
        // switch off, the focus elsewhere, Shift held. X yields None throughout, as a letter
        // without an effect.
        EXPECT_EQ(PlainKeyEffect(c.key, Focused(true)), c.effect) << c.key;
        EXPECT_EQ(PlainKeyEffect(c.key, Focused(false)), TPlainKeyEffect::None) << c.key;
        TPlainKeyContext notFocused = Focused(true);
        notFocused.ImageHasFocus = false;
        EXPECT_EQ(PlainKeyEffect(c.key, notFocused), TPlainKeyEffect::None) << c.key;
        TPlainKeyContext withShift = Focused(true);
        withShift.Shift = ssShift;
        EXPECT_EQ(PlainKeyEffect(c.key, withShift), TPlainKeyEffect::None) << c.key;
    }
}

TEST(PlainKeys, PlusAndMinusZoomTheLoupeWithOrWithoutShift)
{
    struct Case {
        TShiftState Shift;
        bool Loupe, Focused;
        TPlainKeyEffect Plus, Minus;
    };
    // clang-format off
    const Case cases[] = {
        {0, true, true, TPlainKeyEffect::LoupeZoomIn, TPlainKeyEffect::LoupeZoomOut},
        {ssShift, true, true, TPlainKeyEffect::LoupeZoomIn, TPlainKeyEffect::LoupeZoomOut},  // "+" is Shift and "="
        {ssCtrl, true, true, TPlainKeyEffect::None, TPlainKeyEffect::None},
        {ssAlt, true, true, TPlainKeyEffect::None, TPlainKeyEffect::None},
        {0, false, true, TPlainKeyEffect::None, TPlainKeyEffect::None},  // the loupe switched off
        {0, true, false, TPlainKeyEffect::None, TPlainKeyEffect::None},
    };
    // clang-format on
    for (const Case& c : cases) {
        // NoModif is off here, so the loupe keys are shown to work without the switch that the
        // letters need.
        TPlainKeyContext context = Focused(false);
        context.Shift = c.Shift;
        context.Loupe = c.Loupe;
        context.ImageHasFocus = c.Focused;
        EXPECT_EQ(PlainKeyEffect(vkOemPlus, context), c.Plus) << c.Shift << c.Loupe << c.Focused;
        EXPECT_EQ(PlainKeyEffect(vkOemMinus, context), c.Minus) << c.Shift << c.Loupe << c.Focused;
    }
}

TEST(PlainKeys, SpaceBackspaceAndEnterFollowTheirOwnConditions)
{
    // Space and Backspace act although NoModif is off: Space follows its own flag and Backspace
    // follows CanReload.
    TPlainKeyContext context = Focused(false);
    EXPECT_EQ(PlainKeyEffect(vkSpace, context), TPlainKeyEffect::ClickSave);
    EXPECT_EQ(PlainKeyEffect(vkBack, context), TPlainKeyEffect::Reload);
    context.Space = false;
    context.CanReload = false;
    EXPECT_EQ(PlainKeyEffect(vkSpace, context), TPlainKeyEffect::None);
    EXPECT_EQ(PlainKeyEffect(vkBack, context), TPlainKeyEffect::None);

    // A fresh context turns Space and CanReload back on, so CtrlEnter is the only thing that keeps
    // Enter from saving.
    context = Focused(true);
    context.CtrlEnter = false;
    // Plain Enter depends on CtrlEnter too, even though no Ctrl is held.
    EXPECT_EQ(PlainKeyEffect(vkReturn, context), TPlainKeyEffect::None);
    context.Space = false;  // falls through to the letters, where it matches nothing
    EXPECT_EQ(PlainKeyEffect(vkSpace, context), TPlainKeyEffect::None);
}

TEST(TabKey, CyclesFocusAndPagesAndStepsThroughTheBatch)
{
    using enum TTabEffect;
    struct Case {
        TShiftState shift;
        bool imageFocused;
        bool tabNext;
        TShownPage page;
        TTabEffect effect;
    };
    const TShownPage crop = TShownPage::Crop, settings = TShownPage::Settings;
    // With the image focused, plain Tab steps forward through the batch and Shift+Tab back,
    // provided tabNext is set. Ctrl+Tab walks a ring whatever tabNext says: image, Crop page,
    // Settings page, image again; adding Shift walks it the other way. Alt, or a plain Tab outside
    // the image, gives None.
    const Case cases[] = {
        {0, true, true, crop, ClickNext},
        {ssShift, true, true, crop, ClickPrevious},
        {0, true, false, crop, None},
        {ssShift, true, false, crop, None},
        {ssCtrl, true, true, settings, FocusPagesShowCrop},
        {ssCtrl | ssShift, true, false, crop, FocusPagesShowSettings},
        {ssAlt, true, true, crop, None},
        {ssCtrl | ssAlt, true, true, crop, None},
        {ssCtrl, false, true, crop, ShowSettings},
        {ssCtrl, false, true, settings, FocusImage},
        {ssCtrl | ssShift, false, true, crop, FocusImage},
        {ssCtrl | ssShift, false, true, settings, ShowCrop},
        {0, false, true, crop, None},
        {ssShift, false, true, settings, None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabEffect(c.shift, c.imageFocused, c.tabNext, c.page), c.effect)
            << c.shift << " " << c.imageFocused << " " << c.tabNext << " " << int(c.page);
}

TEST(Wheel, EachModifierHeldMovesItsTrackBar)
{
    const TTrackBarsEnabled enabled{true, true, true};
    struct Case {
        TShiftState shift;
        int delta;
        int brightness, contrast, gamma;
        bool handled;
    };
    // The steps are the delta divided by 8 for brightness, 4 for contrast and 16 for gamma. A
    // delta of 120 gives 15, 30 and 7, the last cut from 7.5; -120 gives -7, where rounding down
    // would give -8. Modifiers held together move their bars together. Handled needs a modifier
    // and a delta other than zero, not an actual movement.
    const Case cases[] = {
        {ssShift, 120, 15, 0, 0, true},
        {ssCtrl, 120, 0, 30, 0, true},
        {ssAlt, 120, 0, 0, 7, true},
        {ssAlt, -120, 0, 0, -7, true},  // truncated towards zero
        {ssShift | ssCtrl, -240, -30, -60, 0, true},
        {ssShift, 7, 0, 0, 0, true},  // too small a step still takes the event
        {ssShift, 0, 0, 0, 0, false},
        {0, 120, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const TWheelSteps steps = WheelSteps(c.shift, c.delta, enabled);
        EXPECT_EQ(steps.Brightness, c.brightness) << c.shift << " " << c.delta;
        EXPECT_EQ(steps.SContrast, c.contrast) << c.shift << " " << c.delta;
        EXPECT_EQ(steps.Gamma, c.gamma) << c.shift << " " << c.delta;
        EXPECT_EQ(steps.Handled, c.handled) << c.shift << " " << c.delta;
    }
}

TEST(Wheel, DisabledTrackBarsAreLeftAloneAndTheWheelScrollsAsUsual)
{
    // The empty braces leave all three bars disabled. A positive delta can only give positive
    // steps, so a sum of zero means that none of them moved.
    const TWheelSteps none = WheelSteps(ssShift | ssCtrl | ssAlt, 120, {});
    EXPECT_EQ(none.Brightness + none.SContrast + none.Gamma, 0);
    EXPECT_FALSE(none.Handled);
    // One enabled bar is enough to take the event; brightness stays at 0 although its Shift is
    // held.
    const TWheelSteps some = WheelSteps(ssShift | ssCtrl, 120, {false, true, false});
    EXPECT_EQ(some.Brightness, 0);
    EXPECT_EQ(some.SContrast, 30);
    EXPECT_TRUE(some.Handled);
}
