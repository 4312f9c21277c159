// What the keys and the wheel do once the window has caught them: Tab, the
// commands' keys, the plain keys on the focused image and the wheel with
// Shift, Ctrl or Alt.
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QWheelEvent>

#include "KeyCodes.h"
#include "Unit1.h"

// Carries out what keys and wheel turns ask for, while functions such as TabEffect and WheelSteps
// decide what that is. Tab and the wheel depend on LastShiftState, so it must be recorded before
// they are handled. HandleKeyDown tries Tab first while an image is shown, then RunCommandKey,
// then the plain keys, so ApplyPlainKey gets only keys the others left. Returning true tells the
// event filter to keep the event from the control.
void TForm1::TabKeyDown()
{
    // A current page other than TabSheet2 counts as the crop page.
    const TShownPage page = PageControl1->currentWidget() == TabSheet2 ? TShownPage::Settings : TShownPage::Crop;
    switch (TabEffect(LastShiftState, FImageHasFocus, ChkTabNext->isChecked(), page)) {
    case TTabEffect::None:
        break;
    case TTabEffect::FocusPagesShowCrop:
        PageControl1->setFocus(Qt::TabFocusReason);
        PageControl1->setCurrentWidget(TabSheet1);
        break;
    case TTabEffect::FocusPagesShowSettings:
        PageControl1->setFocus(Qt::TabFocusReason);
        PageControl1->setCurrentWidget(TabSheet2);
        break;
    case TTabEffect::ClickNext:
        RunCommand(TCommand::Next);
        break;
    case TTabEffect::ClickPrevious:
        RunCommand(TCommand::Previous);
        break;
    case TTabEffect::ShowSettings:
        PageControl1->setCurrentWidget(TabSheet2);
        break;
    case TTabEffect::ShowCrop:
        PageControl1->setCurrentWidget(TabSheet1);
        break;
    case TTabEffect::FocusImage:
        FocusShownImage();
        break;
    }
}

bool TForm1::RunCommandKey(const QKeyEvent& event)
{
    const std::optional<TCommand> command =
        CommandForKey({ShiftFromModifiers(event.modifiers()), VirtualKeyOf(event)}, HotkeySwitches());
    if (!command)
        return false;
    // A matched key counts as handled whatever the action then does, so it never falls through to
    // the plain keys.
    CommandAction(*command)->trigger();
    return true;
}

void TForm1::ApplyPlainKey(TPlainKeyEffect effect)
{
    switch (effect) {
    case TPlainKeyEffect::None:
        break;
    case TPlainKeyEffect::ClickSave:
        RunCommand(TCommand::Crop);
        break;
    case TPlainKeyEffect::Reload:
        // Going to the current index reads the same file again; GoToFile refuses while a job runs.
        GoToFile(FRoll.Current());
        break;
    case TPlainKeyEffect::SaveWhole:
        CropByFrame(false);
        break;
    case TPlainKeyEffect::ClickPrevious:
        RunCommand(TCommand::Previous);
        break;
    case TPlainKeyEffect::ClickNext:
        RunCommand(TCommand::Next);
        break;
    case TPlainKeyEffect::ClickTags:
        RunCommand(TCommand::Tags);
        break;
    case TPlainKeyEffect::ClickRotLeft:
        RunCommand(TCommand::RotLeft);
        break;
    case TPlainKeyEffect::ClickRotRight:
        RunCommand(TCommand::RotRight);
        break;
    case TPlainKeyEffect::ClickRotate:
        RunCommand(TCommand::Rotate);
        break;
    case TPlainKeyEffect::ClickFlip:
        RunCommand(TCommand::Mirror);
        break;
    case TPlainKeyEffect::ClickInvert:
        RunCommand(TCommand::Invert);
        break;
    case TPlainKeyEffect::ClickFindFrame:
        RunCommand(TCommand::FindFrame);
        break;
    case TPlainKeyEffect::LoupeZoomIn:
        ZoomLoupe(+1);
        break;
    case TPlainKeyEffect::LoupeZoomOut:
        ZoomLoupe(-1);
        break;
    }
}

bool TForm1::HandleWheel(QWheelEvent& event)
{
    // Some platforms turn a wheel held with Alt sideways.
    if (LoupeWheel(event))
        return true;
    const QPoint angle = event.angleDelta();
    // The sideways angle counts only when the vertical one is zero: (120, 0) gives 120, while
    // (120, -120) gives -120.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const TWheelSteps steps =
        WheelSteps(LastShiftState, delta, {TrackBar1->isEnabled(), TrackBar2->isEnabled(), TrackBar3->isEnabled()});
    if (!steps.Handled)
        return false;
    const std::pair<QSlider*, int> moves[] = {
        {TrackBar1, steps.Brightness}, {TrackBar2, steps.SContrast}, {TrackBar3, steps.Gamma}};
    // The slider keeps the value within its own range: at 98 of 100, a step of 5 stops at 100. A
    // changed value reaches the track bar's handler through valueChanged.
    for (const auto& [trackBar, step] : moves)
        if (step != 0)
            trackBar->setValue(trackBar->value() + step);
    // Accepted, it scrolls nothing else.
    event.accept();
    return true;
}

void TForm1::FocusShownImage()
{
    // The view cannot take the focus while the help covers it.
    HideHelp();
    // Comes after HideHelp, which may give the focus back to the control that had it before the
    // help opened; the image must win.
    FocusImageView();
}
