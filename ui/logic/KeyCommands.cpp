/*
 * Maps commands to key strokes and key strokes back to commands. CommandKeys holds the only
 * assignment; CommandForKey searches the lists it returns under the same switches, so a
 * switched-off key is neither listed nor matched.
 */
#include "KeyCommands.h"

std::vector<TKeyStroke> CommandKeys(TCommand command, const THotkeySwitches& switches)
{
    switch (command) {
    case TCommand::Tags:
        return {{ssCtrl, 'T'}};
    case TCommand::Crop: {
        // With both switches on, Alt+C comes first and so is the main shortcut; with both off, the
        // list is empty.
        std::vector<TKeyStroke> keys;
        if (switches.AltC)
            keys.push_back({ssAlt, 'C'});
        if (switches.CtrlEnter)
            keys.push_back({ssCtrl, vkReturn});
        return keys;
    }
    case TCommand::Previous:
        return switches.ADNext ? std::vector<TKeyStroke>{{ssAlt, 'A'}} : std::vector<TKeyStroke>{};
    case TCommand::Next:
        return switches.ADNext ? std::vector<TKeyStroke>{{ssAlt, 'D'}} : std::vector<TKeyStroke>{};
    case TCommand::RotLeft:
        return {{ssCtrl, 'L'}};
    case TCommand::RotRight:
        return {{ssCtrl, 'R'}};
    case TCommand::Rotate:
        return {{ssCtrl, 'O'}};
    case TCommand::Mirror:
        return {{ssCtrl, 'M'}};
    case TCommand::Invert:
        return {{ssCtrl, 'I'}};
    case TCommand::Help:
        return {{0, vkF1}};
    // Switched off, PgUp and PgDn simply stay with the focused control.
    case TCommand::PreviousPgUp:
        return switches.PgNext ? std::vector<TKeyStroke>{{0, vkPrior}} : std::vector<TKeyStroke>{};
    case TCommand::NextPgDn:
        return switches.PgNext ? std::vector<TKeyStroke>{{0, vkNext}} : std::vector<TKeyStroke>{};
    case TCommand::OnlySave:
        return {{ssCtrl, 'S'}};
    case TCommand::Escape:
        return {{0, vkEscape}};
    case TCommand::Reload:
        return {{0, vkF12}};
    case TCommand::FindFrame:
        return {{ssCtrl, 'F'}};
    case TCommand::Overview:
        return {{0, vkF7}};
    case TCommand::SaveAll:
        return {{ssCtrl | ssShift, 'S'}};
    }
    return {};
}

std::optional<TCommand> CommandForKey(TKeyStroke stroke, const THotkeySwitches& switches)
{
    // The comparison below is exact, so any other state bit left in would keep a stroke from
    // matching.
    stroke.Shift &= ssShift | ssAlt | ssCtrl;
    // The first match in table order wins. Since Shift is compared too, Ctrl+Shift+S passes over
    // OnlySave and reaches SaveAll.
    for (const TCommandInfo& info : kCommands)
        for (const TKeyStroke& key : CommandKeys(info.Command, switches))
            if (key == stroke)
                return info.Command;
    return std::nullopt;
}
