// The busy state that every job switches on while it runs, the enabled state
// of the buttons, the hints' rules and the status bar.
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>
#include <array>

#include "ActivityIndicator.h"
#include "HintRules.h"
#include "Hints.h"
#include "StatusBar.h"
#include "Unit1.h"

namespace {

using TButtonFlag = bool TButtonEnabledState::*;

}  // namespace

// Switching on records which of the ten buttons were enabled and disables them all; switching off
// puts the recorded state back. The calls must come in pairs: a second `true` in a row would
// record the buttons as already disabled, and the later `false` would then leave them so.
void TForm1::SetBusyState(bool busy)
{
    // The ten buttons in the order of the saved record.
    const std::array<std::pair<QPushButton*, TButtonFlag>, 10> buttons{{
        {BtnOpen, &TButtonEnabledState::BtnOpen},
        {BtnSaveFolder, &TButtonEnabledState::BtnSaveFolder},
        {BtnRotLeft, &TButtonEnabledState::BtnRotLeft},
        {BtnRotRight, &TButtonEnabledState::BtnRotRight},
        {BtnRotate, &TButtonEnabledState::BtnRotate},
        {BtnFlip, &TButtonEnabledState::BtnFlip},
        {BtnSave, &TButtonEnabledState::BtnSave},
        {BtnPrevious, &TButtonEnabledState::BtnPrevious},
        {btnNext, &TButtonEnabledState::BtnNext},
        {BtnInvert, &TButtonEnabledState::BtnInvert},
    }};
    if (busy) {
        ActivityIndicator1->show();
        ActivityIndicator1->StartAnimation();
        InfoPanel->hide();
        ActivityIndicator2->show();
        ActivityIndicator2->StartAnimation();
        // The state has to be read before the next loop disables the buttons, or there would be
        // nothing to restore.
        for (const auto& [button, flag] : buttons)
            ButtonEnabledState.*flag = button->isEnabled();
        for (const auto& [button, flag] : buttons)
            button->setEnabled(false);
    } else {
        // A button enabled meanwhile stays enabled.
        for (const auto& [button, flag] : buttons)
            if (!button->isEnabled())
                button->setEnabled(ButtonEnabledState.*flag);
        // Both indicators are stopped as well as hidden, so that their timers do not go on ticking
        // unseen.
        for (TActivityIndicator* indicator : {ActivityIndicator1, ActivityIndicator2}) {
            indicator->hide();
            indicator->StopAnimation();
        }
        InfoPanel->show();
    }
    FBusy = busy;
}

// Sets the buttons outright, without looking at FBusy. When it enables one during a job,
// SetBusyState(false) finds it enabled and keeps it; one it disables during a job gets its
// recorded state back instead, so call this again after the job if the image or the place in the
// roll has changed.
void TForm1::UpdateButtons()
{
    BtnPrevious->setEnabled(StepFromHere(TStepDirection::Previous).Kind != TStepKind::None);
    btnNext->setEnabled(StepFromHere(TStepDirection::Next).Kind != TStepKind::None);
    const bool imageShown = FCachedBitmap != nullptr;
    // btnTags, BtnFindFrame and the track bars are not among the ten buttons of SetBusyState, so
    // only this call switches them here.
    for (QWidget* control :
         std::initializer_list<QWidget*>{BtnSave, btnTags, BtnRotLeft, BtnRotRight, BtnRotate, BtnFlip, BtnInvert,
                                         BtnFindFrame, TrackBar1, TrackBar2, TrackBar3})
        control->setEnabled(imageShown);
}

// Rewrites the hints already set on the controls, so it has to run after they are given. Buttons
// without an icon keep their hints as they are, and so do controls with an empty hint.
void TForm1::DrawHintRules()
{
    // Measured in the tooltip's own font, so that the widths given to the rules, in pixels, are
    // those the hint will have on screen.
    const QFontMetrics metrics(QToolTip::font());
    const TTextMeasure measure = [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
    const auto apply = [&](QWidget* control) {
        const QString hint = Hint(control);
        if (!hint.isEmpty())
            SetHint(control, QString::fromStdString(ApplyHintRules(hint.toStdString(), measure)));
    };
    for (QPushButton* button : findChildren<QPushButton*>())
        if (!button->icon().isNull())
            apply(button);
    for (QSlider* trackBar : findChildren<QSlider*>())
        apply(trackBar);
}

// A click on the status bar copies its text to the clipboard, replacing what was there.
void TForm1::StatusBar1Click() { QGuiApplication::clipboard()->setText(StatusBar1->text()); }

QString TForm1::StatusText() const { return StatusBar1->text(); }

void TForm1::SetStatusText(const QString& text) { StatusBar1->setText(text); }
