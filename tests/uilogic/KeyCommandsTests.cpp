/*
 * Checks which command a key stroke runs. A stroke is a modifier set plus a key, and nullopt means
 * that it runs no command. The tests cover the strokes under the default switches, the exact match
 * of modifiers, the hotkey switches that enable some strokes, and the absence of clashes between
 * commands.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "KeyCommands.h"

namespace {

// Leaving out the switches gives the defaults of THotkeySwitches, which are not all off:
// Ctrl+Enter, PgUp and PgDn work without passing any.
std::optional<TCommand> CommandOf(TShiftState shift, TVirtualKey key, const THotkeySwitches& switches = {})
{
    return CommandForKey({shift, key}, switches);
}

// A key stroke and the command it runs.
struct TKeyCase {
    TShiftState shift;
    TVirtualKey key;
    TCommand command;
};

}  // namespace

TEST(KeyCommands, EveryCommandHasItsKeysWithTheDefaultSwitches)
{
    // clang-format off
    const TKeyCase cases[] = {
        {ssCtrl, 'T', TCommand::Tags},         {ssCtrl, vkReturn, TCommand::Crop},
        {ssCtrl, 'L', TCommand::RotLeft},      {ssCtrl, 'R', TCommand::RotRight},
        {ssCtrl, 'O', TCommand::Rotate},       {ssCtrl, 'M', TCommand::Mirror},
        {ssCtrl, 'I', TCommand::Invert},       {0, vkF1, TCommand::Help},
        {0, vkPrior, TCommand::PreviousPgUp},  {0, vkNext, TCommand::NextPgDn},
        {ssCtrl, 'S', TCommand::OnlySave},     {0, vkEscape, TCommand::Escape},
        {0, vkF12, TCommand::Reload},          {ssCtrl, 'F', TCommand::FindFrame},
        {0, vkF7, TCommand::Overview},         {ssCtrl | ssShift, 'S', TCommand::SaveAll},
    };
    // clang-format on
    for (const TKeyCase& c : cases)
        EXPECT_EQ(CommandOf(c.shift, c.key), c.command) << c.key;
}

TEST(KeyCommands, OnlyTheExactModifiersMatch)
{
    // An extra modifier rules a stroke out just as a missing one does: Ctrl+S saves, but
    // Ctrl+Alt+S must not fall back to it.
    EXPECT_EQ(CommandOf(ssCtrl | ssAlt, 'S'), std::nullopt);
    EXPECT_EQ(CommandOf(0, 'S'), std::nullopt);  // the plain letter is the focused image's, not a command's
    EXPECT_EQ(CommandOf(ssShift, vkF1), std::nullopt);
    EXPECT_EQ(CommandOf(ssCtrl, vkNext), std::nullopt);
}

TEST(KeyCommands, HotkeySwitchesTurnTheirKeysOnAndOff)
{
    // The four switches govern the six strokes in the table below, so each stroke is tried with
    // everything on and with everything off.
    THotkeySwitches all{true, true, true, true};
    THotkeySwitches none{false, false, false, false};
    // clang-format off
    const TKeyCase switched[] = {
        {ssAlt, 'C', TCommand::Crop},         {ssCtrl, vkReturn, TCommand::Crop},
        {ssAlt, 'A', TCommand::Previous},     {ssAlt, 'D', TCommand::Next},
        {0, vkPrior, TCommand::PreviousPgUp}, {0, vkNext, TCommand::NextPgDn},
    };
    // clang-format on
    for (const TKeyCase& c : switched) {
        EXPECT_EQ(CommandOf(c.shift, c.key, all), c.command) << c.key;
        EXPECT_EQ(CommandOf(c.shift, c.key, none), std::nullopt) << c.key;
    }
    // Each switch stands for its own keys only.
    EXPECT_EQ(CommandOf(ssAlt, 'C', {.AltC = true, .CtrlEnter = false}), TCommand::Crop);
    // Crop has two strokes, each behind its own switch, so turning Ctrl+Enter off must leave Alt+C
    // working.
    EXPECT_EQ(CommandOf(ssCtrl, vkReturn, {.AltC = true, .CtrlEnter = false}), std::nullopt);
    // The defaults: Alt+C and Alt+D, Alt+A off, the rest on; the other commands ignore the switches.
    EXPECT_EQ(CommandOf(ssAlt, 'C'), std::nullopt);
    EXPECT_EQ(CommandOf(ssAlt, 'D'), std::nullopt);
    EXPECT_EQ(CommandOf(ssCtrl, 'T', none), TCommand::Tags);
    EXPECT_EQ(CommandOf(ssCtrl, 'S', none), TCommand::OnlySave);
}

TEST(KeyCommands, NoKeyRunsTwoCommands)
{
    // All switches are on, because a clash shows only when both strokes are active.
    const THotkeySwitches all{true, true, true, true};
    std::vector<TKeyStroke> seen;
    for (const TCommandInfo& info : kCommands)
        for (const TKeyStroke& key : CommandKeys(info.Command, all)) {
            // Each stroke is looked up before it is added, so one listed twice for the same
            // command is caught as well. The name printed is that of the later command.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0) << info.Name;
            seen.push_back(key);
        }
}
