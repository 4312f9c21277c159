// The window's action list: each command by name, the shared handlers that
// tell the commands apart, and the buttons they click, so that a disabled
// button disables its keys too.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <iterator>
#include <utility>

#include "TagListHeight.h"
#include "Unit1.h"

void TForm1::BuildCommands()
{
    QAction** members[] = {&Tags,   &Crop, &Previous,     &Next,     &RotLeft,  &RotRight, &Rotate, &Mirror,
                           &Invert, &Help, &PreviousPgUp, &NextPgDn, &OnlySave, &Escape,   &Reload, &FindFrame};
    static_assert(std::size(members) == kCommands.size());
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const TCommandInfo& info = kCommands[i];
        auto* action = new QAction(this);
        action->setObjectName(QString::fromUtf8(info.Name.data(), qsizetype(info.Name.size())));
        action->setProperty("category", QString::fromUtf8(info.Category.data(), qsizetype(info.Category.size())));
        const TCommand command = info.Command;
        connect(action, &QAction::triggered, this, [this, command, action] { RunCommand(command, action); });
        FCommandActions[i] = action;
        *members[i] = action;
    }
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(FClickFromCode ? nullptr : BtnSave); });
}

QAction* TForm1::CommandAction(TCommand command) const
{
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (kCommands[i].Command == command)
            return FCommandActions[i];
    return nullptr;
}

THotkeySwitches TForm1::HotkeySwitches() const
{
    THotkeySwitches switches;
    switches.AltC = Chk_AltC->isChecked();
    switches.CtrlEnter = Chk_CtrlEnter->isChecked();
    switches.PgNext = ChkPgNext->isChecked();
    switches.ADNext = ChADNext->isChecked();
    return switches;
}

void TForm1::RunCommand(TCommand command, QAction* action)
{
    switch (command) {
    case TCommand::Tags:
        TagsExecute();
        break;
    case TCommand::Crop:
    case TCommand::Previous:
    case TCommand::Next:
    case TCommand::PreviousPgUp:
    case TCommand::NextPgDn:
        ExecuteAlt(action);
        break;
    case TCommand::RotLeft:
    case TCommand::RotRight:
    case TCommand::Rotate:
    case TCommand::Mirror:
    case TCommand::Invert:
        ExecuteCtrl(action);
        break;
    case TCommand::Help:
        HelpExecute();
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

void TForm1::ExecuteAlt(QAction* action)
{
    const QString name = action ? action->objectName() : QString();
    if (name == QLatin1String("Crop"))
        ClickIfEnabled(BtnSave);
    else if (name == QLatin1String("Previous"))
        ClickIfEnabled(BtnPrevious);
    else if (name == QLatin1String("Next"))
        ClickIfEnabled(btnNext);
    // Without the image focused, lists, fields and track bars keep their PgUp and PgDn.
    else if (name == QLatin1String("PreviousPgUp")) {
        if (FImageHasFocus)
            ClickIfEnabled(BtnPrevious);
        else
            ForwardKeyToActiveControl(Qt::Key_PageUp);
    } else if (name == QLatin1String("NextPgDn")) {
        if (FImageHasFocus)
            ClickIfEnabled(btnNext);
        else
            ForwardKeyToActiveControl(Qt::Key_PageDown);
    }
}

void TForm1::ExecuteCtrl(QAction* action)
{
    const QString name = action ? action->objectName() : QString();
    if (name == QLatin1String("RotLeft"))
        ClickIfEnabled(BtnRotLeft);
    else if (name == QLatin1String("RotRight"))
        ClickIfEnabled(BtnRotRight);
    else if (name == QLatin1String("Rotate"))
        ClickIfEnabled(BtnRotate);
    else if (name == QLatin1String("Mirror"))
        ClickIfEnabled(BtnFlip);
    else if (name == QLatin1String("Invert"))
        ClickIfEnabled(BtnInvert);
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
