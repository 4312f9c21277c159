// The window's action list: one action a row of the command table, each
// running its command, and the buttons the commands click, so that a
// disabled button disables its keys too.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <utility>

#include "TagListHeight.h"
#include "Unit1.h"

void TForm1::BuildCommands()
{
    for (const TCommandInfo& info : kCommands) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromUtf8(info.Name.data(), qsizetype(info.Name.size())));
        action->setProperty("category", QString::fromUtf8(info.Category.data(), qsizetype(info.Category.size())));
        const TCommand command = info.Command;
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        FCommandActions[CommandRow(command)] = action;
    }
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(FClickFromCode ? nullptr : BtnSave); });
}

QAction* TForm1::CommandAction(TCommand command) const { return FCommandActions[CommandRow(command)]; }

THotkeySwitches TForm1::HotkeySwitches() const
{
    THotkeySwitches switches;
    switches.AltC = Chk_AltC->isChecked();
    switches.CtrlEnter = Chk_CtrlEnter->isChecked();
    switches.PgNext = ChkPgNext->isChecked();
    switches.ADNext = ChADNext->isChecked();
    return switches;
}

void TForm1::RunCommand(TCommand command)
{
    switch (command) {
    case TCommand::Tags:
        TagsExecute();
        break;
    case TCommand::Crop:
        ClickIfEnabled(BtnSave);
        break;
    case TCommand::Previous:
        ClickIfEnabled(BtnPrevious);
        break;
    case TCommand::Next:
        ClickIfEnabled(btnNext);
        break;
    case TCommand::RotLeft:
        ClickIfEnabled(BtnRotLeft);
        break;
    case TCommand::RotRight:
        ClickIfEnabled(BtnRotRight);
        break;
    case TCommand::Rotate:
        ClickIfEnabled(BtnRotate);
        break;
    case TCommand::Mirror:
        ClickIfEnabled(BtnFlip);
        break;
    case TCommand::Invert:
        ClickIfEnabled(BtnInvert);
        break;
    case TCommand::Help:
        HelpExecute();
        break;
    case TCommand::PreviousPgUp:
        PageKeyExecute(BtnPrevious, Qt::Key_PageUp);
        break;
    case TCommand::NextPgDn:
        PageKeyExecute(btnNext, Qt::Key_PageDown);
        break;
    case TCommand::OnlySave:
        OnlySaveExecute();
        break;
    case TCommand::Escape:
        EscapeExecute();
        break;
    case TCommand::Reload:
        ReloadExecute();
        break;
    case TCommand::FindFrame:
        ClickIfEnabled(BtnFindFrame);
        break;
    case TCommand::Overview:
        OverviewExecute();
        break;
    case TCommand::SaveAll:
        SaveAllExecute();
        break;
    }
}

void TForm1::ClickIfEnabled(QPushButton* button)
{
    if (!button || !button->isEnabled())
        return;
    const bool wasFromCode = std::exchange(FClickFromCode, true);
    button->click();
    FClickFromCode = wasFromCode;
}

// Without the image focused, lists, fields and track bars keep their PgUp and PgDn.
void TForm1::PageKeyExecute(QPushButton* button, int key)
{
    if (FImageHasFocus)
        ClickIfEnabled(button);
    else
        ForwardKeyToActiveControl(key);
}

void TForm1::TagsExecute() { ClickIfEnabled(btnTags); }

// Not through the button: the save's own guard decides.
void TForm1::OnlySaveExecute() { CropByFrame(false); }

void TForm1::ReloadExecute()
{
    if (!FFileList.isEmpty() && FCurrentIndex >= 0)
        GoToFile(FCurrentIndex);
}

void TForm1::EscapeExecute()
{
    if (SaveAllRunning()) {
        StopSaveAll();
        return;
    }
    HideHelp();
    const int height = TagListHeight();
    if (TagListIsOpen(height)) {
        ListViewHeight = height;
        SetTagListHeight(0);
    }
}

void TForm1::BtnSaveClick(QObject* Sender)
{
    // A shortcut always crops; a click with Ctrl held saves the whole image.
    if (!Sender)
        CropByFrame(true);
    else
        CropByFrame(LastShiftState != ssCtrl);
}
