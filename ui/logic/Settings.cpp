/*
 * Loads a TSettings from an INI document and stores it back. ReadSettings lets one helper per
 * group of keys fill its part of the result, with a default for each missing key and limits on
 * most numbers. WriteSettings puts the values back under the same sections and keys, so a key
 * renamed on one side must be renamed on the other. The window size and the help flag are the
 * exceptions to a plain round trip, as they depend on more than the field's value.
 */
#include "Settings.h"

#include <algorithm>
#include <limits>

#include "IniDocument.h"
#include "IniValues.h"

namespace {

constexpr std::int32_t kLargestInteger = std::numeric_limits<std::int32_t>::max();

TColour ReadColour(const TIniDocument& ini, std::string_view key, TColour defaultColour)
{
    const auto text = ini.FindValue("UI", key);
    // A missing key and a text that is no colour both end in the default.
    const auto colour = text ? ColourFromText(*text) : std::nullopt;
    return colour.value_or(defaultColour);
}

std::int32_t ReadClamped(const TIniDocument& ini, std::string_view section, std::string_view key,
                         std::int32_t defaultValue, std::int32_t low, std::int32_t high)
{
    // A value out of range moves to the nearest limit, not to the default: a FrameDash of 500
    // becomes 100, and 0 becomes 1.
    return std::clamp(ini.ReadInteger(section, key, defaultValue), low, high);
}

std::string ReadOpenDir(const TIniDocument& ini, const std::string& documentsFolder,
                        const std::string& executableFolder)
{
    // An empty stored folder counts as missing. The documents folder comes next, then the
    // executable's; if all three are empty, so is the result.
    std::string folder = ini.ReadString("Folders", "OpenDir", "");
    if (folder.empty())
        folder = documentsFolder;
    if (folder.empty())
        folder = executableFolder;
    return folder;
}

void ReadWindow(const TIniDocument& ini, TSettings& s)
{
    // A fresh TSettings supplies the defaults, so they are set in the struct and not repeated
    // here.
    const TSettings d;
    // The largest integer as upper limit means that only the minimum has an effect.
    s.WindowWidth = ReadClamped(ini, "Window", "Width", d.WindowWidth, kMinWindowWidth, kLargestInteger);
    s.WindowHeight = ReadClamped(ini, "Window", "Height", d.WindowHeight, kMinWindowHeight, kLargestInteger);
    s.WindowMaximized = ini.ReadBool("Window", "Maximized", d.WindowMaximized);
    // Below the open height the list would count as closed when reopened.
    s.ListViewHeight = ReadClamped(ini, "Window", "ListViewHeight", d.ListViewHeight, kTagListOpenHeight,
                                   kLargestInteger);
    s.FlagShowHelp = ini.ReadBool("Window", "FlagShowHelp", d.FlagShowHelp);
}

void ReadFrame(const TIniDocument& ini, TSettings& s)
{
    const TSettings d;
    // The window knows only locked and free; any other stored value means free.
    s.LockRatio = ini.ReadInteger("UI", "LockRatio", d.LockRatio) == 0 ? 0 : 1;
    s.ComboBoxIndex = ini.ReadInteger("UI", "ComboBoxIndex", d.ComboBoxIndex);
    // The limit of 1 keeps a stored zero or negative size from reaching the frame.
    s.FrameWidth = ReadClamped(ini, "UI", "Width", d.FrameWidth, 1, kLargestInteger);
    s.FrameHeight = ReadClamped(ini, "UI", "Height", d.FrameHeight, 1, kLargestInteger);
    // The key is called "Tags" but holds NoTags as it is, without inversion. WriteSettings does
    // the same, so both must change together.
    s.NoTags = ini.ReadBool("UI", "Tags", d.NoTags);
    s.FindFilmFrame = ini.ReadBool("UI", "FindFilmFrame", d.FindFilmFrame);
    s.FrameColor1 = ReadColour(ini, "FrameColor1", d.FrameColor1);
    s.FrameColor2 = ReadColour(ini, "FrameColor2", d.FrameColor2);
    // A dash needs at least 1, since DashedRectSegments returns nothing for 0; the gap below may
    // be 0, which joins the dashes.
    s.FrameDash = ReadClamped(ini, "UI", "FrameDash", d.FrameDash, 1, 100);
    s.FrameBlank = ReadClamped(ini, "UI", "FrameBlank", d.FrameBlank, 0, 100);
}

void ReadHotKeys(const TIniDocument& ini, TSettings& s)
{
    const TSettings d;
    s.TrimSpace = ini.ReadBool("HotKey", "Trim_Space", d.TrimSpace);
    s.TrimCtrlEnter = ini.ReadBool("HotKey", "Trim_CtrlEnter", d.TrimCtrlEnter);
    s.TrimAltC = ini.ReadBool("HotKey", "Trim_AltC", d.TrimAltC);
    s.NextTab = ini.ReadBool("HotKey", "Next_Tab", d.NextTab);
    s.NextPg = ini.ReadBool("HotKey", "Next_Pg", d.NextPg);
    s.NextAD = ini.ReadBool("HotKey", "Next_AD", d.NextAD);
    s.NoModif = ini.ReadBool("HotKey", "Chk_NoModif", d.NoModif);
}

void ReadDisplay(const TIniDocument& ini, TSettings& s)
{
    // The defaults here are written out as 0 and do not come from TSettings, unlike those of the
    // other groups.
    s.Brightness = ReadClamped(ini, "DisplaySettings", "Brightness", 0, -255, 255);
    s.SContrast = ReadClamped(ini, "DisplaySettings", "SContrast", 0, -500, 500);
    s.Gamma = ReadClamped(ini, "DisplaySettings", "Gamma", 0, -100, 100);
}

}  // namespace

TSettings ReadSettings(const TIniDocument& ini, const std::string& documentsFolder,
                       const std::string& executableFolder)
{
    TSettings s;
    ReadWindow(ini, s);
    s.OpenDir = ReadOpenDir(ini, documentsFolder, executableFolder);
    // Unlike OpenDir, an empty SaveDir has no fallback and stays empty.
    s.SaveDir = ini.ReadString("Folders", "SaveDir", "");
    ReadFrame(ini, s);
    // UnquoteText runs on whatever ReadString returns, so the default has to be quoted first to
    // come out unchanged.
    s.Prefix = UnquoteText(ini.ReadString("Output", "Prefix", QuoteText(TSettings().Prefix)));
    s.Postfix = UnquoteText(ini.ReadString("Output", "Postfix", QuoteText(TSettings().Postfix)));
    ReadHotKeys(ini, s);
    ReadDisplay(ini, s);
    return s;
}

void WriteSettings(TIniDocument& ini, const TSettings& s)
{
    // Maximized alone keeps the last normal size that the file holds.
    ini.WriteBool("Window", "Maximized", s.WindowMaximized);
    // The skipped sizes survive only if ini already holds them, so the caller should pass the
    // document that was loaded, not an empty one.
    if (!s.WindowMaximized) {
        ini.WriteInteger("Window", "Width", s.WindowWidth);
        ini.WriteInteger("Window", "Height", s.WindowHeight);
    }
    // Written as it stands; ListViewHeightToSave is the place where a closed list's height is
    // replaced.
    ini.WriteInteger("Window", "ListViewHeight", s.ListViewHeight);
    // The help opens by itself on the first start only.
    ini.WriteBool("Window", "FlagShowHelp", false);

    ini.WriteString("Folders", "OpenDir", s.OpenDir);
    ini.WriteString("Folders", "SaveDir", s.SaveDir);

    ini.WriteInteger("UI", "ComboBoxIndex", s.ComboBoxIndex);
    ini.WriteInteger("UI", "Width", s.FrameWidth);
    ini.WriteInteger("UI", "Height", s.FrameHeight);
    ini.WriteInteger("UI", "LockRatio", s.LockRatio);

    // Quoted to match the UnquoteText in ReadSettings.
    ini.WriteString("Output", "Prefix", QuoteText(s.Prefix));
    ini.WriteString("Output", "Postfix", QuoteText(s.Postfix));

    ini.WriteBool("UI", "Tags", s.NoTags);
    ini.WriteString("UI", "FrameColor1", ColourToText(s.FrameColor1));
    ini.WriteString("UI", "FrameColor2", ColourToText(s.FrameColor2));
    ini.WriteInteger("UI", "FrameDash", s.FrameDash);
    ini.WriteInteger("UI", "FrameBlank", s.FrameBlank);
    ini.WriteBool("UI", "FindFilmFrame", s.FindFilmFrame);

    ini.WriteBool("HotKey", "Trim_Space", s.TrimSpace);
    ini.WriteBool("HotKey", "Trim_CtrlEnter", s.TrimCtrlEnter);
    ini.WriteBool("HotKey", "Trim_AltC", s.TrimAltC);
    ini.WriteBool("HotKey", "Next_Tab", s.NextTab);
    ini.WriteBool("HotKey", "Next_Pg", s.NextPg);
    ini.WriteBool("HotKey", "Next_AD", s.NextAD);
    ini.WriteBool("HotKey", "Chk_NoModif", s.NoModif);

    ini.WriteInteger("DisplaySettings", "Brightness", s.Brightness);
    ini.WriteInteger("DisplaySettings", "SContrast", s.SContrast);
    ini.WriteInteger("DisplaySettings", "Gamma", s.Gamma);
}

std::int32_t ListViewHeightToSave(std::int32_t presentHeight, std::int32_t rememberedHeight)
{
    // A list lower than the open height is closed, and storing that height would lose the
    // remembered one: on the next start ReadWindow would raise it to kTagListOpenHeight. A height
    // exactly at the limit counts as open and is kept.
    return presentHeight >= kTagListOpenHeight ? presentHeight : rememberedHeight;
}
