#pragma once
// What the keys and the wheel do in the window's two regimes: with the image
// focused, plain keys, Tab and PgUp/PgDn work the batch; otherwise they stay
// with the focused control. Modifiers are those recorded at the last key event.
#include "ArrowStep.h"
#include "VirtualKeys.h"

// ---- Plain keys on the focused image

enum class TPlainKeyEffect {
    None,
    ClickSave,
    Reload,
    SaveWhole,
    ClickPrevious,
    ClickNext,
    ClickTags,
    ClickRotLeft,
    ClickRotRight,
    ClickRotate,
    ClickFlip,
    ClickInvert,
    ClickFindFrame,
    LoupeZoomIn,
    LoupeZoomOut,
};

struct TPlainKeyContext {
    bool ImageHasFocus = false;
    TShiftState Shift = 0;
    bool Space = true;       // Chk_Space
    bool NoModif = false;    // Chk_NoModif
    bool CtrlEnter = true;   // Chk_CtrlEnter
    bool CanReload = false;  // the batch is not empty and has a current file
    bool Loupe = true;       // chkLoupe
};

// None leaves the key to the focused control; anything else consumes it.
TPlainKeyEffect PlainKeyEffect(TVirtualKey key, const TPlainKeyContext& context);

// ---- Tab while an image is shown (it never moves the focus then)

enum class TTabEffect {
    None,
    FocusPagesShowCrop,
    FocusPagesShowSettings,
    ClickNext,
    ClickPrevious,
    ShowSettings,
    ShowCrop,
    FocusImage,
};

enum class TShownPage { Crop, Settings };

// Ctrl+Tab cycles image, "Обрезка", "Настройки"; Ctrl+Shift+Tab the other way.
TTabEffect TabEffect(TShiftState shift, bool imageHasFocus, bool tabNext, TShownPage page);

// ---- The wheel with modifiers moves the display adjustments

struct TWheelSteps {
    int Brightness = 0;    // added to TrackBar1
    int SContrast = 0;     // TrackBar2
    int Gamma = 0;         // TrackBar3
    bool Handled = false;  // the event goes no further
};

struct TTrackBarsEnabled {
    bool Brightness = false, SContrast = false, Gamma = false;
};

// delta: 120 per notch, negative towards the user. Each modifier held moves
// its track bar: Shift by delta/8, Ctrl by delta/4, Alt by delta/16.
TWheelSteps WheelSteps(TShiftState shift, int delta, TTrackBarsEnabled enabled);
