/*
 * Runs the settings and the frame templates through real files in a temporary folder, as a start
 * and a shut-down of the program would. Each test puts raw bytes in place or saves through the
 * functions under test, then loads again and also looks at the bytes on disk. The later tests
 * cover replacing a file: the new content takes over whole, or the old one stays and an exception
 * is thrown.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "FrameTemplates.h"
#include "IniDocument.h"
#include "SettingsFiles.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fixture, and so a folder, of its own.
class SettingsFilesTest : public testing::Test {
protected:
    void Put(const fs::path& name, std::string_view bytes) const
    {
        // Binary keeps CR LF and the code page bytes as given on every platform. The unnamed
        // stream is closed at the end of the statement, so the file is complete when Put returns.
        std::ofstream(FFolder / name, std::ios::binary) << bytes;
    }
    // A missing file gives a text that no test expects, so the comparison fails with a readable
    // message.
    std::string Get(const fs::path& name) const { return ReadWholeFile(FFolder / name).value_or("<missing>"); }
    std::size_t EntryCount() const
    {
        // Counts direct entries only, so a folder with files inside is one.
        return std::size_t(std::distance(fs::directory_iterator(FFolder), fs::directory_iterator()));
    }

    // Declared before FFolder, which is initialized from it; members are built in the order of
    // declaration.
    const TTempFolder FTemp;
    const fs::path FFolder = FTemp.Path();
};

}  // namespace

// A failure shows the settings as a new file lists them.
void PrintTo(const TSettings& settings, std::ostream* out)
{
    TSettings shown = settings;
    shown.WindowMaximized = false;  // else the size is left out
    TIniDocument ini;
    // WriteSettings stores FlagShowHelp as 0 whatever its value, so the real one is printed apart
    // from this text.
    WriteSettings(ini, shown);
    *out << "Maximized=" << settings.WindowMaximized << " FlagShowHelp=" << settings.FlagShowHelp << '\n' << ini.Text();
}

// Without files the templates are absent, not an empty list, and the settings are the defaults.
// The documents folder is passed empty here, so OpenDir falls back to the folder of the settings
// with a slash added. Saving turns the help flag off, so help is due on the first start only.
TEST_F(SettingsFilesTest, FirstShutDownCreatesBothFiles)
{
    EXPECT_FALSE(LoadFrameTemplates(FFolder));
    const TSettings first = LoadSettingsFile(FFolder, "");
    EXPECT_TRUE(first.FlagShowHelp);
    EXPECT_EQ(first.OpenDir, FFolder.string() + "/");

    SaveFrameTemplates(FFolder, BuiltInFrameTemplates());
    SaveSettingsFile(FFolder, first);

    const std::string templates = Get("VelloraFrames.txt");
    EXPECT_TRUE(templates.starts_with("\xEF\xBB\xBF"
                                      "1650x1100 (crop)\r\n1687x1125 (1200 ppi)\r\n"));
    EXPECT_EQ(LoadFrameTemplates(FFolder), BuiltInFrameTemplates());
    EXPECT_NE(Get("Vellora.ini").find("FlagShowHelp=0\r\n"), std::string::npos);
    EXPECT_FALSE(LoadSettingsFile(FFolder, "").FlagShowHelp);
}

TEST_F(SettingsFilesTest, EverythingSurvivesASaveAndALoad)
{
    // "1650x1100 Кроп" and "Рамка" in the Cyrillic code page, as older files are.
    Put("VelloraFrames.txt", "1650x1100 \xCA\xF0\xEE\xEF\r\n\r\n\xD0\xE0\xEC\xEA\xE0\r\n");
    // The size is what a maximized window must leave alone, and the section Mine stands for lines
    // the program does not know.
    Put("Vellora.ini", "[Window]\r\nWidth=1400\r\nHeight=900\r\n[Mine]\r\nNote=keep\r\n");

    const auto templates = LoadFrameTemplates(FFolder);
    ASSERT_TRUE(templates);
    EXPECT_EQ(*templates, (std::vector<std::string>{"1650x1100 Кроп", "", "Рамка"}));

    TSettings s = LoadSettingsFile(FFolder, "/home/u/Documents/");
    s.WindowMaximized = true;
    s.WindowWidth = 2560;
    // Height 0 means the list is closed, so the remembered 260 is stored.
    s.ListViewHeight = ListViewHeightToSave(0, 260);
    s.SaveDir = "/scans/out put/";
    s.ComboBoxIndex = 2;
    s.FrameWidth = 4535;
    s.FrameHeight = 3024;
    s.LockRatio = TRatioLock::Free;
    // The spaces at both ends survive only because the file holds the text in quotes.
    s.Prefix = "  [x] ";
    s.Postfix = " end ";
    s.NoTags = true;
    s.FindFilmFrame = true;
    s.FrameColor1 = MakeColour(12, 34, 56);
    s.FrameColor2 = MakeColour(255, 128, 0);
    s.FrameDash = 7;
    s.FrameBlank = 0;
    s.TrimSpace = false;
    s.NextAD = true;
    s.NoModif = true;
    s.Brightness = -255;
    s.SContrast = 120;
    s.Gamma = 100;
    SaveFrameTemplates(FFolder, *templates);
    SaveSettingsFile(FFolder, s);

    // The old code page is gone after one save: the same items are now UTF-8 with the mark.
    EXPECT_EQ(Get("VelloraFrames.txt"), "\xEF\xBB\xBF"
                                        "1650x1100 Кроп\r\n\r\nРамка\r\n");
    EXPECT_EQ(LoadFrameTemplates(FFolder), templates);

    const TSettings back = LoadSettingsFile(FFolder, "/elsewhere/");
    TSettings expected = s;
    expected.WindowWidth = 1400;  // not written while maximized
    // Any save clears it, although s still holds true.
    expected.FlagShowHelp = false;
    EXPECT_EQ(back, expected);
    // What the file held before, and the stored folder rather than the fallback.
    EXPECT_EQ(back.WindowHeight, 900);
    EXPECT_EQ(back.ListViewHeight, 260);
    EXPECT_EQ(back.OpenDir, "/home/u/Documents/");

    const std::string ini = Get("Vellora.ini");
    EXPECT_TRUE(ini.starts_with("[Window]\r\nWidth=1400\r\nHeight=900\r\nMaximized=1\r\n")) << ini;
    EXPECT_NE(ini.find("[Mine]\r\nNote=keep\r\n"), std::string::npos);
    // The bytes run blue, green, red: 12, 34, 56 is 0C, 22, 38 in hex and is written as 0038220C.
    EXPECT_NE(ini.find("FrameColor1=$0038220C\r\nFrameColor2=$000080FF\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Prefix=\"  [x] \"\r\n"), std::string::npos);
    EXPECT_NE(ini.find("LockRatio=1\r\n"), std::string::npos);
}

// Putting a new file over the old one could lose the old permissions, so they have to be carried
// over.
TEST_F(SettingsFilesTest, ReplacingKeepsPermissionsAndLeavesNoTemporaryFile)
{
    Put("Vellora.ini", "old");
    fs::permissions(FFolder / "Vellora.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileReplacing(FFolder / "Vellora.ini", "new");
    EXPECT_EQ(Get("Vellora.ini"), "new");
    EXPECT_EQ(fs::status(FFolder / "Vellora.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SettingsFilesTest, FailedReplaceLeavesTheOldOneWhole)
{
    // A folder where the file should be cannot be renamed over.
    fs::create_directory(FFolder / "VelloraFrames.txt");
    // The content makes the folder non-empty, so a rename cannot replace it.
    Put("VelloraFrames.txt/inside", "precious");
    EXPECT_THROW(SaveFrameTemplates(FFolder, {"1x1"}), std::runtime_error);
    EXPECT_EQ(Get("VelloraFrames.txt/inside"), "precious");
    // Only the folder is left, so the failed save removed whatever it had written beside it.
    EXPECT_EQ(EntryCount(), 1u);

    // A missing parent folder is an error and is not created.
    EXPECT_THROW(WriteFileReplacing(FFolder / "missing" / "Vellora.ini", "x"), std::runtime_error);
}
