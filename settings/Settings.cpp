/*
 * Moves settings between a TIniDocument and TSettings by walking one table, in which each row ties
 * a section and key to a member of the struct. The kind of member pointer in the row picks the
 * conversion, in ReadKey for loading and in WriteKey for saving. A new setting therefore needs
 * only a member and a row, while a new kind of value needs a variant alternative and an arm in
 * both functions. Rules that concern more than one key, such as the folder fallback and the
 * maximized window, sit in ReadSettings and WriteSettings.
 */
#include "Settings.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <variant>

#include "IniDocument.h"
#include "IniValues.h"

namespace {

constexpr std::int32_t kSmallestInteger = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kLargestInteger = std::numeric_limits<std::int32_t>::max();

// Text written in double quotes, so that blanks at its ends survive the file.
struct TQuoted {
    // The wrapper gives quoted text a type of its own; a bare string member pointer would select
    // the unquoted arm. The comparison below is needed because IsWindowSize compares whole
    // variants.
    std::string TSettings::*Text;
    bool operator==(const TQuoted&) const = default;
};

using TSettingField = std::variant<bool TSettings::*, std::int32_t TSettings::*, std::string TSettings::*, TQuoted,
                                   TColour TSettings::*, TRatioLock TSettings::*>;

// One key of the file. A missing or malformed value gives the field's initial
// value in TSettings; an integer is kept within Low to High.
struct TSettingKey {
    std::string_view Section;
    std::string_view Key;
    TSettingField Field;
    // Only the integer arm of ReadKey looks at the limits; rows of other kinds leave them at the
    // full range, which changes nothing.
    std::int32_t Low = kSmallestInteger;
    std::int32_t High = kLargestInteger;
};

// Every key, in the order a new file shows them.
constexpr TSettingKey kSettingKeys[] = {
    {"Window", "Maximized", &TSettings::WindowMaximized},
    {"Window", "Width", &TSettings::WindowWidth, kMinWindowWidth},
    {"Window", "Height", &TSettings::WindowHeight, kMinWindowHeight},
    // Below the open height the list would count as closed when reopened.
    {"Window", "ListViewHeight", &TSettings::ListViewHeight, kTagListOpenHeight},
    {"Window", "FlagShowHelp", &TSettings::FlagShowHelp},
    {"Folders", "OpenDir", &TSettings::OpenDir},
    {"Folders", "SaveDir", &TSettings::SaveDir},
    {"UI", "ComboBoxIndex", &TSettings::ComboBoxIndex},
    {"UI", "Width", &TSettings::FrameWidth, 1},
    {"UI", "Height", &TSettings::FrameHeight, 1},
    {"UI", "LockRatio", &TSettings::LockRatio},
    {"Output", "Prefix", TQuoted{&TSettings::Prefix}},
    {"Output", "Postfix", TQuoted{&TSettings::Postfix}},
    {"UI", "Tags", &TSettings::NoTags},
    {"UI", "FrameColor1", &TSettings::FrameColor1},
    {"UI", "FrameColor2", &TSettings::FrameColor2},
    {"UI", "FrameDash", &TSettings::FrameDash, 1, 100},
    {"UI", "FrameBlank", &TSettings::FrameBlank, 0, 100},
    {"UI", "FindFilmFrame", &TSettings::FindFilmFrame},
    {"UI", "Loupe", &TSettings::LoupeOnMove},
    {"UI", "Overview", &TSettings::OverviewShown},
    {"UI", "OverviewHeight", &TSettings::OverviewHeight, kOverviewMinHeight, kOverviewMaxHeight},
    {"UI", "Uncompressed", &TSettings::SaveUncompressed},
    {"HotKey", "Trim_Space", &TSettings::TrimSpace},
    {"HotKey", "Trim_CtrlEnter", &TSettings::TrimCtrlEnter},
    {"HotKey", "Trim_AltC", &TSettings::TrimAltC},
    {"HotKey", "Next_Tab", &TSettings::NextTab},
    {"HotKey", "Next_Pg", &TSettings::NextPg},
    {"HotKey", "Next_AD", &TSettings::NextAD},
    {"HotKey", "Chk_NoModif", &TSettings::NoModif},
    {"DisplaySettings", "Brightness", &TSettings::Brightness, -255, 255},
    {"DisplaySettings", "SContrast", &TSettings::SContrast, -500, 500},
    {"DisplaySettings", "Gamma", &TSettings::Gamma, -100, 100},
};

// Joins several lambdas into one visitor by inheriting the call operator of each. std::visit needs
// an arm for every alternative of TSettingField, so a forgotten one stops the build.
template <class... TVisitors>
struct TOverloaded : TVisitors... {
    using TVisitors::operator()...;
};
// Spelled out: clang 14 does not deduce an aggregate's template arguments.
template <class... TVisitors>
TOverloaded(TVisitors...) -> TOverloaded<TVisitors...>;

void ReadKey(const TIniDocument& ini, const TSettingKey& key, TSettings& s)
{
    // A freshly built TSettings supplies the defaults, so they are stated once, in the struct's
    // initializers.
    const TSettings d;
    const auto section = key.Section;
    const auto name = key.Key;
    std::visit(TOverloaded{
                   [&](bool TSettings::*field) { s.*field = ini.ReadBool(section, name, d.*field); },
                   [&](std::int32_t TSettings::*field) {
                       // A number outside the range moves to the nearer limit, so a Brightness of
                       // 400 becomes 255. A number too large for 32 bits is malformed instead and
                       // gives the default.
                       s.*field = std::clamp(ini.ReadInteger(section, name, d.*field), key.Low, key.High);
                   },
                   [&](std::string TSettings::*field) { s.*field = ini.ReadString(section, name, d.*field); },
                   [&](TQuoted quoted) {
                       // The default is quoted first because the result is unquoted either way:
                       // "[] " gains its quotes and loses them again, with the trailing blank
                       // intact.
                       s.*quoted.Text = UnquoteText(ini.ReadString(section, name, QuoteText(d.*quoted.Text)));
                   },
                   [&](TColour TSettings::*field) {
                       // FindValue keeps a missing key apart from an empty value, yet both a
                       // missing key and text that is no colour end at the default.
                       const auto text = ini.FindValue(section, name);
                       const auto colour = text ? ColourFromText(*text) : std::nullopt;
                       s.*field = colour.value_or(d.*field);
                   },
                   [&](TRatioLock TSettings::*field) {
                       // The default passes through its stored form: Locked becomes 0 and returns
                       // as Locked, so a missing key leaves the ratio locked.
                       s.*field = RatioLockFromStored(ini.ReadInteger(section, name, StoredRatioLock(d.*field)));
                   },
               },
               key.Field);
}

// Each arm writes the form that the matching arm of ReadKey understands, so the two must change
// together. Limits are not applied here: a Gamma of 120 is written as it is and comes back as 100.
void WriteKey(TIniDocument& ini, const TSettingKey& key, const TSettings& s)
{
    const auto section = key.Section;
    const auto name = key.Key;
    std::visit(TOverloaded{
                   [&](bool TSettings::*field) { ini.WriteBool(section, name, s.*field); },
                   [&](std::int32_t TSettings::*field) { ini.WriteInteger(section, name, s.*field); },
                   [&](std::string TSettings::*field) { ini.WriteString(section, name, s.*field); },
                   [&](TQuoted quoted) { ini.WriteString(section, name, QuoteText(s.*quoted.Text)); },
                   [&](TColour TSettings::*field) { ini.WriteString(section, name, ColourToText(s.*field)); },
                   [&](TRatioLock TSettings::*field) { ini.WriteInteger(section, name, StoredRatioLock(s.*field)); },
               },
               key.Field);
}

bool IsWindowSize(const TSettingKey& key)
{
    // Compares the member pointers and not the key names, since the "UI" section has a Width and a
    // Height of its own that must still be written.
    return key.Field == TSettingField(&TSettings::WindowWidth) || key.Field == TSettingField(&TSettings::WindowHeight);
}

}  // namespace

TSettings ReadSettings(const TIniDocument& ini, const std::string& documentsFolder, const std::string& executableFolder)
{
    TSettings s;
    for (const TSettingKey& key : kSettingKeys)
        ReadKey(ini, key, s);
    // The order sets the preference: the executable's folder is used only when the documents
    // folder is empty as well. SaveDir gets no such fallback and may stay empty.
    if (s.OpenDir.empty())
        s.OpenDir = documentsFolder;
    if (s.OpenDir.empty())
        s.OpenDir = executableFolder;
    return s;
}

void WriteSettings(TIniDocument& ini, const TSettings& s)
{
    // Works on a copy because the help flag is changed for the file only; the caller's settings
    // keep theirs.
    TSettings saved = s;
    // The help opens by itself on the first start only.
    saved.FlagShowHelp = false;
    // Skipped keys are left as the document has them. If it has none, they stay absent and the
    // next reading gives 900 by 600.
    for (const TSettingKey& key : kSettingKeys) {
        // Maximized alone keeps the last normal size that the file holds.
        if (s.WindowMaximized && IsWindowSize(key))
            continue;
        WriteKey(ini, key, saved);
    }
}

std::int32_t ListViewHeightToSave(std::int32_t presentHeight, std::int32_t rememberedHeight)
{
    // At 30 the list counts as open and its height is stored; at 29 it counts as closed, and the
    // remembered height is kept for the next opening.
    return presentHeight >= kTagListOpenHeight ? presentHeight : rememberedHeight;
}
