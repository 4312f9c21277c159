/*
 * Decides what a plain key, Tab or a turn of the wheel should do, from the modifiers, focus and
 * switches passed in. The functions keep no state and carry nothing out: they return an effect or
 * step sizes for the caller to apply. In each, the order of the tests or the masking of the
 * modifiers settles which rule wins.
 */
#include "KeyRegime.h"

TPlainKeyEffect PlainKeyEffect(TVirtualKey key, const TPlainKeyContext& context)
{
    if (!context.ImageHasFocus)
        return TPlainKeyEffect::None;
    // "+" is Shift with "=" on most keyboards, so Shift does not matter to the loupe's keys.
    if (context.Loupe && (context.Shift & (ssAlt | ssCtrl)) == 0) {
        if (key == vkOemPlus)
            return TPlainKeyEffect::LoupeZoomIn;
        if (key == vkOemMinus)
            return TPlainKeyEffect::LoupeZoomOut;
    }
    // This also turns away Shift, so the loupe's keys have to be tested before it.
    if ((context.Shift & (ssShift | ssAlt | ssCtrl)) != 0)
        return TPlainKeyEffect::None;
    if (key == vkSpace && context.Space)
        return TPlainKeyEffect::ClickSave;
    if (key == vkBack && context.CanReload)
        return TPlainKeyEffect::Reload;
    // Space and Backspace are settled above without NoModif; Enter and the letters need it, and
    // Enter needs CtrlEnter as well.
    if (!context.NoModif)
        return TPlainKeyEffect::None;
    switch (key) {
    case vkReturn:
        return context.CtrlEnter ? TPlainKeyEffect::ClickSave : TPlainKeyEffect::None;
    case 'C':
        return TPlainKeyEffect::ClickSave;
    case 'S':
        return TPlainKeyEffect::SaveWhole;
    case 'A':
        return TPlainKeyEffect::ClickPrevious;
    case 'D':
        return TPlainKeyEffect::ClickNext;
    case 'T':
        return TPlainKeyEffect::ClickTags;
    case 'L':
        return TPlainKeyEffect::ClickRotLeft;
    case 'R':
        return TPlainKeyEffect::ClickRotRight;
    case 'O':
        return TPlainKeyEffect::ClickRotate;
    case 'M':
        return TPlainKeyEffect::ClickFlip;
    case 'I':
        return TPlainKeyEffect::ClickInvert;
    case 'F':
        return TPlainKeyEffect::ClickFindFrame;
    default:
        return TPlainKeyEffect::None;
    }
}

TTabEffect TabEffect(TShiftState shift, bool imageHasFocus, bool tabNext, TShownPage page)
{
    // Other state bits are cleared because the tests below compare the whole value.
    shift &= ssShift | ssAlt | ssCtrl;
    const bool onCrop = page == TShownPage::Crop;
    if (imageHasFocus) {
        if (shift == ssCtrl)
            return TTabEffect::FocusPagesShowCrop;
        if (shift == (ssCtrl | ssShift))
            return TTabEffect::FocusPagesShowSettings;
        if (shift == 0)
            return tabNext ? TTabEffect::ClickNext : TTabEffect::None;
        if (shift == ssShift)
            return tabNext ? TTabEffect::ClickPrevious : TTabEffect::None;
        return TTabEffect::None;
    }
    // The focus is outside the image here. Ctrl+Tab goes from Crop to Settings and from Settings
    // to the image, where the branch above leads back to Crop, closing the ring.
    if (shift == ssCtrl)
        return onCrop ? TTabEffect::ShowSettings : TTabEffect::FocusImage;
    if (shift == (ssCtrl | ssShift))
        return onCrop ? TTabEffect::FocusImage : TTabEffect::ShowCrop;
    return TTabEffect::None;
}

TWheelSteps WheelSteps(TShiftState shift, int delta, TTrackBarsEnabled enabled)
{
    // The modifiers are tested independently, so Ctrl with Shift can move two track bars in one
    // turn.
    TWheelSteps steps;
    bool applied = false;
    if ((shift & ssShift) && enabled.Brightness) {
        steps.Brightness = delta / 8;
        applied = true;
    }
    if ((shift & ssCtrl) && enabled.SContrast) {
        steps.SContrast = delta / 4;
        applied = true;
    }
    if ((shift & ssAlt) && enabled.Gamma) {
        steps.Gamma = delta / 16;
        applied = true;
    }
    // Division drops the fraction: a delta of 120 gives 15, 30 or 7, and a delta of 4 with Shift
    // gives 0. Such a small turn still counts as handled.
    steps.Handled = applied && delta != 0;
    return steps;
}
