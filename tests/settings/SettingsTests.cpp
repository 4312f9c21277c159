/*
 * Checks how settings are read from an INI document and written back to it, all in memory. Reading
 * fills each field from its key, takes the default for missing or unreadable values and fits
 * numbers to their ranges. Writing goes into the same document, so the order of keys, foreign
 * sections and the size of a maximized window depend on what it already holds. Most tests feed one
 * short text through ReadFrom and look at the fields that come out.
 */
#include <gtest/gtest.h>

#include "IniDocument.h"
#include "Settings.h"

namespace {

// The documents folder can be replaced by a test, while the program's folder is fixed, so a result
// of /opt/vellora/ shows that the last fallback was reached.
TSettings ReadFrom(std::string_view text, const std::string& documents = "/home/u/Documents/")
{
    return ReadSettings(TIniDocument::Parse(text), documents, "/opt/vellora/");
}

}  // namespace

// An empty document has no keys, so each value here comes from a default. The defaults also serve
// as the base that the tests below compare with.
TEST(Settings, FirstStartGivesTheDefaults)
{
    const TSettings s = ReadFrom("");
    EXPECT_EQ(s.WindowWidth, 900);
    EXPECT_EQ(s.WindowHeight, 600);
    EXPECT_FALSE(s.WindowMaximized);
    EXPECT_EQ(s.ListViewHeight, 200);
    EXPECT_TRUE(s.FlagShowHelp);
    EXPECT_EQ(s.OpenDir, "/home/u/Documents/");
    EXPECT_EQ(s.SaveDir, "");
    EXPECT_EQ(s.LockRatio, TRatioLock::Locked);
    EXPECT_EQ(s.ComboBoxIndex, 0);
    EXPECT_EQ(s.FrameWidth, 1650);
    EXPECT_EQ(s.FrameHeight, 1100);
    // The default is stored quoted, otherwise its final space would be trimmed on the next load.
    EXPECT_EQ(s.Prefix, "[] ");
    EXPECT_EQ(s.Postfix, "");
    EXPECT_FALSE(s.NoTags);
    EXPECT_FALSE(s.FindFilmFrame);
    EXPECT_TRUE(s.LoupeOnMove);
    EXPECT_TRUE(s.OverviewShown);
    EXPECT_EQ(s.OverviewHeight, kOverviewDefaultHeight);
    EXPECT_FALSE(s.SaveUncompressed);
    EXPECT_EQ(s.FrameColor1, MakeColour(255, 255, 0));
    EXPECT_EQ(s.FrameColor2, MakeColour(0, 0, 0));
    EXPECT_EQ(s.FrameDash, 36);
    EXPECT_EQ(s.FrameBlank, 18);
    EXPECT_TRUE(s.TrimSpace && s.TrimCtrlEnter && s.NextTab && s.NextPg);
    EXPECT_FALSE(s.TrimAltC || s.NextAD || s.NoModif);
    EXPECT_EQ(s.Brightness, 0);
    EXPECT_EQ(s.SContrast, 0);
    EXPECT_EQ(s.Gamma, 0);
}

// An empty OpenDir counts as missing, although the document itself returns it as empty text. The
// program's folder is used only when the documents folder is empty too.
TEST(Settings, OpenDirFallsBackToDocumentsThenExecutableFolder)
{
    EXPECT_EQ(ReadFrom("[Folders]\nOpenDir=/scans/\n").OpenDir, "/scans/");
    EXPECT_EQ(ReadFrom("[Folders]\nOpenDir=\n").OpenDir, "/home/u/Documents/");
    EXPECT_EQ(ReadFrom("", "").OpenDir, "/opt/vellora/");
}

// Values are fitted in two ways. A window size that is too small goes back to the default, so
// width 300 gives 900, while the other numbers move to the nearest limit, so a dash of 250 gives
// 100. Text that is no integer, such as 9e3, gives the default and not a limit. ComboBoxIndex
// keeps -1, which stands for no selection.
TEST(Settings, OutOfRangeAndMalformedValuesAreFitted)
{
    struct Case {
        const char* text;
        // A pointer to the member lets one loop check a different field for each row.
        std::int32_t TSettings::*field;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"[Window]\nWidth=300", &TSettings::WindowWidth, 900},
        {"[Window]\nWidth=1920", &TSettings::WindowWidth, 1920},
        {"[Window]\nHeight=10", &TSettings::WindowHeight, 600},
        {"[Window]\nListViewHeight=12", &TSettings::ListViewHeight, 30},
        {"[Window]\nListViewHeight=wide", &TSettings::ListViewHeight, 200},
        {"[UI]\nComboBoxIndex=-1", &TSettings::ComboBoxIndex, -1},
        {"[UI]\nWidth=0", &TSettings::FrameWidth, 1},
        {"[UI]\nHeight=-5", &TSettings::FrameHeight, 1},
        {"[UI]\nHeight=9e3", &TSettings::FrameHeight, 1100},
        {"[UI]\nFrameDash=0", &TSettings::FrameDash, 1},
        {"[UI]\nFrameDash=250", &TSettings::FrameDash, 100},
        {"[UI]\nFrameBlank=-3", &TSettings::FrameBlank, 0},
        {"[UI]\nFrameBlank=101", &TSettings::FrameBlank, 100},
        {"[UI]\nOverviewHeight=5", &TSettings::OverviewHeight, kOverviewMinHeight},
        {"[UI]\nOverviewHeight=4000", &TSettings::OverviewHeight, kOverviewMaxHeight},
        {"[DisplaySettings]\nBrightness=-300", &TSettings::Brightness, -255},
        {"[DisplaySettings]\nSContrast=501", &TSettings::SContrast, 500},
        {"[DisplaySettings]\nGamma=-101", &TSettings::Gamma, -100},
        {"[DisplaySettings]\nGamma=37", &TSettings::Gamma, 37},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadFrom(c.text).*c.field, c.expected) << c.text;
    // The window knows only locked and free; any other stored value means free.
    EXPECT_EQ(ReadFrom("[UI]\nLockRatio=2").LockRatio, TRatioLock::Free);
    EXPECT_EQ(ReadFrom("[UI]\nLockRatio=-1").LockRatio, TRatioLock::Free);
}

// Each row flips one key and then looks at all fields of the table, not just its own. A key wired
// to the wrong field fails twice: its own field did not change and another one did.
TEST(Settings, EachBooleanKeyFeedsItsOwnField)
{
    struct Case {
        // Setting a key to its default would prove nothing, as the field would look the same if
        // the key were never read.
        const char* text;  // the key set against its default
        bool TSettings::*field;
    };
    // clang-format off
    const Case cases[] = {
        {"[Window]\nMaximized=1", &TSettings::WindowMaximized}, {"[Window]\nFlagShowHelp=0", &TSettings::FlagShowHelp},
        {"[UI]\nTags=1", &TSettings::NoTags},                  {"[HotKey]\nTrim_Space=0", &TSettings::TrimSpace},
        {"[HotKey]\nTrim_CtrlEnter=0", &TSettings::TrimCtrlEnter}, {"[HotKey]\nTrim_AltC=1", &TSettings::TrimAltC},
        {"[HotKey]\nNext_Tab=0", &TSettings::NextTab},         {"[HotKey]\nNext_Pg=0", &TSettings::NextPg},
        {"[HotKey]\nNext_AD=1", &TSettings::NextAD},           {"[HotKey]\nChk_NoModif=1", &TSettings::NoModif},
        {"[UI]\nFindFilmFrame=1", &TSettings::FindFilmFrame},  {"[UI]\nLoupe=0", &TSettings::LoupeOnMove},
        {"[UI]\nOverview=0", &TSettings::OverviewShown},
        {"[UI]\nUncompressed=1", &TSettings::SaveUncompressed},
    };
    // clang-format on
    const TSettings defaults = ReadFrom("");
    // In the inner loop the row's own field must be the opposite of its default, and the others
    // must equal theirs.
    for (const Case& c : cases) {
        const TSettings s = ReadFrom(c.text);
        for (const Case& other : cases)
            EXPECT_EQ(s.*other.field, other.field == c.field ? !(defaults.*c.field) : defaults.*other.field)
                << c.text << " and " << other.text;
    }
}

TEST(Settings, TextAndColourValues)
{
    // Quotes are needed only to keep outer spaces; a plain text is taken as it stands.
    const TSettings s = ReadFrom("[Output]\nPrefix=\"  pre \"\nPostfix=plain\n"
                                 "[UI]\nFrameColor1=no colour\nFrameColor2=$000080FF\n");
    EXPECT_EQ(s.Prefix, "  pre ");
    EXPECT_EQ(s.Postfix, "plain");
    EXPECT_EQ(s.FrameColor1, MakeColour(255, 255, 0));  // unknown text keeps the default
    // The lowest byte is red: FF is 255, 80 is 128 for green, and blue is 0.
    EXPECT_EQ(s.FrameColor2, MakeColour(255, 128, 0));
}

// The order of the writes decides the layout of a new file, so moving one in WriteSettings changes
// this text. FlagShowHelp is written as 0 although it was read as true, and the two default
// colours are written by name.
TEST(Settings, NewFileListsSectionsAndKeysInWritingOrder)
{
    TIniDocument ini;
    WriteSettings(ini, ReadFrom(""));
    EXPECT_EQ(ini.Text(),
              "[Window]\r\nMaximized=0\r\nWidth=900\r\nHeight=600\r\nListViewHeight=200\r\nFlagShowHelp=0\r\n"
              "\r\n[Folders]\r\nOpenDir=/home/u/Documents/\r\nSaveDir=\r\n"
              "\r\n[UI]\r\nComboBoxIndex=0\r\nWidth=1650\r\nHeight=1100\r\nLockRatio=0\r\n"
              "Tags=0\r\nFrameColor1=clYellow\r\nFrameColor2=clBlack\r\nFrameDash=36\r\nFrameBlank=18\r\n"
              "FindFilmFrame=0\r\nLoupe=1\r\nOverview=1\r\nOverviewHeight=150\r\nUncompressed=0\r\n"
              "\r\n[Output]\r\nPrefix=\"[] \"\r\nPostfix=\"\"\r\n"
              "\r\n[HotKey]\r\nTrim_Space=1\r\nTrim_CtrlEnter=1\r\nTrim_AltC=0\r\nNext_Tab=1\r\nNext_Pg=1\r\n"
              "Next_AD=0\r\nChk_NoModif=0\r\n"
              "\r\n[DisplaySettings]\r\nBrightness=0\r\nSContrast=0\r\nGamma=0\r\n");
}

// The size of a maximized window is that of the screen, so writing it would lose the size to
// return to. Only the flag is written, and Width and Height stay as the document has them.
TEST(Settings, MaximizedWindowKeepsTheStoredNormalSize)
{
    TIniDocument ini = TIniDocument::Parse("[Window]\nWidth=1300\nHeight=800\nMaximized=0\n[Extra]\nMine=1\n");
    TSettings s = ReadSettings(ini, "", "/opt/vellora/");
    s.WindowMaximized = true;
    s.WindowWidth = 2560;
    s.WindowHeight = 1440;
    // Written into the document that was read, not a new one; a new one would hold neither the old
    // size nor the section Extra.
    WriteSettings(ini, s);

    // Parsed from the text again, which is what the next start would see.
    const TSettings next = ReadSettings(TIniDocument::Parse(ini.Text()), "", "/opt/vellora/");
    EXPECT_TRUE(next.WindowMaximized);
    EXPECT_EQ(next.WindowWidth, 1300);
    EXPECT_EQ(next.WindowHeight, 800);
    EXPECT_FALSE(next.FlagShowHelp);
    EXPECT_EQ(TIniDocument::Parse(ini.Text()).ReadString("Extra", "Mine", ""), "1");
}

// Below 30 the list counts as closed and the remembered height is stored, so 29 gives 240. From 30
// on its own height is stored. That is also the lowest height reading allows, so a stored value is
// not changed on the next load.
TEST(Settings, ClosedTagListStoresTheRememberedHeight)
{
    EXPECT_EQ(ListViewHeightToSave(0, 240), 240);
    EXPECT_EQ(ListViewHeightToSave(29, 240), 240);
    EXPECT_EQ(ListViewHeightToSave(30, 240), 30);
    EXPECT_EQ(ListViewHeightToSave(310, 240), 310);
}
