/*
 * Checks two decisions made at launch: what the command line asks for, and whether settings live
 * beside the program or in the user's configuration folder. ParseCommandLine turns the arguments
 * into an action with files or an error text. IsInstalledProgram judges the program's folder, and
 * SettingsFolder gives a result that agrees with it. The last test builds real folders, because a
 * desktop entry has to be found on disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "CommandLine.h"
#include "SettingsPlace.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

TEST(CommandLine, FilesOpenInTheirOrderAndOnlyKnownOptionsPass)
{
    struct TCase {
        std::vector<std::string> arguments;
        TLaunchAction action;
        std::vector<std::string> files;
        std::string errorPart;
    };
    // Arguments are read from left to right and the first decisive one wins: --help before --bogus
    // shows the help, the other order is refused. The value xcb belongs to -platform, so it is not
    // taken for a file, while -style=fusion carries its value itself. After a bare -- everything
    // is a file, even --help.
    const TCase cases[] = {
        {{}, TLaunchAction::Run, {}, ""},
        {{"b.tif", "/scans/a.tif", "c d.tiff"}, TLaunchAction::Run, {"b.tif", "/scans/a.tif", "c d.tiff"}, ""},
        {{"-platform", "xcb", "a.tif", "-style=fusion", "--reverse"}, TLaunchAction::Run, {"a.tif"}, ""},
        {{"--", "--help", "-"}, TLaunchAction::Run, {"--help", "-"}, ""},
        {{"a.tif", "--help", "--bogus"}, TLaunchAction::ShowHelp, {}, ""},
        {{"-h"}, TLaunchAction::ShowHelp, {}, ""},
        {{"--version", "a.tif"}, TLaunchAction::ShowVersion, {}, ""},
        {{"a.tif", "--bogus", "--help"}, TLaunchAction::Refuse, {}, "«--bogus»"},
        {{"-v"}, TLaunchAction::Refuse, {}, "«-v»"},
        {{"-platformx"}, TLaunchAction::Refuse, {}, "неизвестный параметр"},
        {{"a.tif", "-style"}, TLaunchAction::Refuse, {}, "нет значения"},
        {{"-reverse=1"}, TLaunchAction::Refuse, {}, "не бывает значения"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const TLaunch launch = ParseCommandLine(c.arguments);
        EXPECT_EQ(launch.Action, c.action);
        // Files already read are dropped when the action is not Run: a.tif before --help leaves an
        // empty list.
        EXPECT_EQ(launch.Files, c.action == TLaunchAction::Run ? c.files : std::vector<std::string>{});
        // An empty errorPart is found in any text, so this line tests only the refusals; the next
        // one makes sure that the other actions carry no error.
        EXPECT_NE(launch.Error.find(c.errorPart), std::string::npos) << launch.Error;
        EXPECT_EQ(launch.Error.empty(), c.action != TLaunchAction::Refuse);
    }
    EXPECT_EQ(CommandLineErrorText(ParseCommandLine({"-x"})),
              "vellora: неизвестный параметр «-x»\nСправка: vellora --help\n");
    EXPECT_EQ(CommandLineVersionText("1.2.3 (сборка 4, x64)"), "Веллора 1.2.3 (сборка 4, x64)\n");
}

TEST(SettingsPlace, SystemFoldersAndInstalledPrefixesNeverHoldTheFiles)
{
    struct TCase {
        const char* folder;
        bool writable;
        bool installed;
    };
    // Folders are compared by whole path parts after .. is resolved: /usrlocal is not inside /usr,
    // and /usr/../home leads out of it. A folder that can't be written counts as installed
    // wherever it is, since the settings could not be saved there.
    const TCase cases[] = {
        {"/usr/bin", true, true},  // even for root, who may write there
        {"/usr/local/bin/", true, true},
        {"/opt/vellora/bin", true, true},
        {"/bin", true, true},
        {"/snap/vellora/current/usr/bin", true, true},
        {"/usr/../home/anna/vellora/build/ui", true, false},
        {"/usrlocal/bin", true, false},
        {"/home/anna/Vellora", true, false},
        {"/home/anna/Vellora", false, true},  // read-only media or a foreign folder
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(IsInstalledProgram(c.folder, c.writable), c.installed);
        EXPECT_EQ(SettingsFolder(c.folder, c.writable, "/home/anna/.config/vellora"),
                  c.installed ? fs::path("/home/anna/.config/vellora") : fs::path(c.folder));
    }
}

TEST(SettingsPlace, AProgramInstalledIntoAnyPrefixIsKnownByItsDesktopEntry)
{
    const TTempFolder folder;
    const fs::path& prefix = folder.Path();
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "applications");
    // Asked once before the entry exists, so the later true can only come from the entry.
    EXPECT_FALSE(IsInstalledProgram(prefix / "bin", true));

    const fs::path entry = prefix / "share" / "applications" / (std::string(kDesktopId) + ".desktop");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the folder is examined.
    std::ofstream(entry) << "[Desktop Entry]\n";
    EXPECT_TRUE(IsInstalledProgram(prefix / "bin", true));
    // Only the program's own folder counts, not any folder of the prefix.
    fs::create_directories(prefix / "libexec");
    EXPECT_FALSE(IsInstalledProgram(prefix / "libexec", true));
}
