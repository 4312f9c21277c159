#pragma once
// The window's commands and the keys that run them. The hotkey switches of
// the settings page turn some of the keys on and off, as their captions and
// the buttons' hints tell the user.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "ArrowStep.h"
#include "VirtualKeys.h"

enum class TCommand {
    Tags,
    Crop,
    Previous,
    Next,
    RotLeft,
    RotRight,
    Rotate,
    Mirror,
    Invert,
    Help,
    PreviousPgUp,
    NextPgDn,
    OnlySave,
    Escape,
    Reload,
    FindFrame,
    Overview,
    SaveAll,
};

struct TCommandInfo {
    TCommand Command;
    std::string_view Name;
    std::string_view Category;  // empty for none
};

inline constexpr std::array<TCommandInfo, 18> kCommands{{
    {TCommand::Tags, "Tags", "Tags"},
    {TCommand::Crop, "Crop", "ExtremalAlt"},
    {TCommand::Previous, "Previous", "ExtremalAlt"},
    {TCommand::Next, "Next", "ExtremalAlt"},
    {TCommand::RotLeft, "RotLeft", "TransformCtrl"},
    {TCommand::RotRight, "RotRight", "TransformCtrl"},
    {TCommand::Rotate, "Rotate", "TransformCtrl"},
    {TCommand::Mirror, "Mirror", "TransformCtrl"},
    {TCommand::Invert, "Invert", "TransformCtrl"},
    {TCommand::Help, "Help", ""},
    {TCommand::PreviousPgUp, "PreviousPgUp", "ExtremalAlt"},
    {TCommand::NextPgDn, "NextPgDn", "ExtremalAlt"},
    {TCommand::OnlySave, "OnlySave", "ExtremalAlt"},
    {TCommand::Escape, "Escape", ""},
    {TCommand::Reload, "Reload", ""},
    {TCommand::FindFrame, "FindFrame", ""},
    {TCommand::Overview, "Overview", ""},
    {TCommand::SaveAll, "SaveAll", ""},
}};

// The table lists the commands in the enum's order, so that a command's
// number is its row, and the window's actions, built from the rows, keep it.
constexpr bool CommandsInTableOrder()
{
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (kCommands[i].Command != TCommand(i))
            return false;
    return kCommands.back().Command == TCommand::SaveAll;
}
static_assert(CommandsInTableOrder(), "kCommands must list every TCommand once, in the enum's order");

constexpr std::size_t CommandRow(TCommand command) { return std::size_t(command); }

struct TKeyStroke {
    TShiftState Shift = 0;
    TVirtualKey Key = vkNone;
    friend bool operator==(const TKeyStroke&, const TKeyStroke&) = default;
};

// The check boxes "Alt+С", "Ctrl+Enter", "PgDn, PgUp" and "Alt+D. Alt+A".
struct THotkeySwitches {
    bool AltC = false;
    bool CtrlEnter = true;
    bool PgNext = true;
    bool ADNext = false;
};

// The keys of a command, its main shortcut first; a switched-off key is left out.
std::vector<TKeyStroke> CommandKeys(TCommand command, const THotkeySwitches& switches);

// The command that a key stroke runs, if any.
std::optional<TCommand> CommandForKey(TKeyStroke stroke, const THotkeySwitches& switches);
