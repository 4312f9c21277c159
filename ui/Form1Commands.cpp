// The window's action list: one action a row of the command table, each
// running its command; a button's command runs what the button runs, and only
// while the button is enabled, so that a disabled button disables its keys too.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include "TagListHeight.h"
#include "Unit1.h"

// Must run once the buttons exist, since it connects BtnSave. The actions are children of the
// window and are deleted with it; FCommandActions only points to them, under the row that
// CommandRow gives, which is how CommandAction finds them again.
void TForm1::BuildCommands()
{
    for (const TCommandInfo& info : kCommands) {
        auto* action = new QAction(this);
        // The length is passed along, so the name need not end in a zero.
        action->setObjectName(QString::fromUtf8(info.Name.data(), qsizetype(info.Name.size())));
        action->setProperty("category", QString::fromUtf8(info.Category.data(), qsizetype(info.Category.size())));
        // The handler keeps its own copy of the command, because it runs long after this loop's
        // `info` is gone.
        const TCommand command = info.Command;
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        FCommandActions[CommandRow(command)] = action;
    }
    // The mouse click passes the button as the sender, while RunCommand passes nullptr;
    // BtnSaveClick tells a click from a shortcut by this alone.
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(BtnSave); });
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

// One way in for all commands. A command whose button is disabled is dropped before CommandRan is
// emitted, so listeners hear only of commands that are let through, and hear of them before the
// work starts.
void TForm1::RunCommand(TCommand command)
{
    // Commands for which CommandButton gives nullptr, such as Escape or Reload, always pass; their
    // own methods decide whether there is anything to do.
    if (const QPushButton* button = CommandButton(command); button && !button->isEnabled())
        return;
    emit CommandRan(command);
    switch (command) {
    case TCommand::Tags:
        btnTagsClick();
        break;
    case TCommand::Crop:
        BtnSaveClick(nullptr);
        break;
    case TCommand::Previous:
        BtnPreviousClick();
        break;
    case TCommand::Next:
        btnNextClick();
        break;
    case TCommand::RotLeft:
        PerformImageTransform(tt90CCW);
        break;
    case TCommand::RotRight:
        PerformImageTransform(tt90CW);
        break;
    case TCommand::Rotate:
        PerformImageTransform(tt180);
        break;
    case TCommand::Mirror:
        PerformImageTransform(ttFlipH);
        break;
    case TCommand::Invert:
        PerformImageTransform(ttInvert);
        break;
    case TCommand::Help:
        HelpExecute();
        break;
    case TCommand::PreviousPgUp:
        // The page keys have no button of their own, so they pass the check above even when
        // BtnPrevious is disabled, and can still reach a focused list. With the image focused,
        // PageKeyExecute calls RunCommand again with Previous, which does check the button;
        // CommandRan is then emitted twice, first for PreviousPgUp and then for Previous.
        PageKeyExecute(TCommand::Previous, Qt::Key_PageUp);
        break;
    case TCommand::NextPgDn:
        PageKeyExecute(TCommand::Next, Qt::Key_PageDown);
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
        BtnFindFrameClick();
        break;
    case TCommand::Overview:
        OverviewExecute();
        break;
    case TCommand::SaveAll:
        SaveAllExecute();
        break;
    }
}

// Pairs a command with the button that gates it. A new command with a button needs a case here, or
// its keys will work while the button is disabled.
QPushButton* TForm1::CommandButton(TCommand command) const
{
    switch (command) {
    case TCommand::Tags:
        return btnTags;
    case TCommand::Crop:
        return BtnSave;
    case TCommand::Previous:
        return BtnPrevious;
    case TCommand::Next:
        return btnNext;
    case TCommand::RotLeft:
        return BtnRotLeft;
    case TCommand::RotRight:
        return BtnRotRight;
    case TCommand::Rotate:
        return BtnRotate;
    case TCommand::Mirror:
        return BtnFlip;
    case TCommand::Invert:
        return BtnInvert;
    case TCommand::FindFrame:
        return BtnFindFrame;
    default:
        return nullptr;
    }
}

// Without the image focused, lists, fields and track bars keep their PgUp and PgDn.
void TForm1::PageKeyExecute(TCommand command, int key)
{
    if (FImageHasFocus)
        RunCommand(command);
    else
        ForwardKeyToActiveControl(key);
}

void TForm1::TagsExecute() { RunCommand(TCommand::Tags); }

// Not through the button: the save's own guard decides.
void TForm1::OnlySaveExecute() { CropByFrame(false); }

void TForm1::ReloadExecute()
{
    // Going to the current index again is what reloads the file; without a batch or a current file
    // nothing happens.
    if (FRoll.HasBatch() && FRoll.Current() >= 0)
        GoToFile(FRoll.Current());
}

void TForm1::EscapeExecute()
{
    // While a save of all files runs, Escape only stops it and returns; the help and the tag list
    // stay open until the next press.
    if (SaveAllRunning()) {
        StopSaveAll();
        return;
    }
    HideHelp();
    const int height = TagListHeight();
    if (TagListIsOpen(height)) {
        // The height is kept before the list is closed, as it can no longer be read from a list of
        // height 0.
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
