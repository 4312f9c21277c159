/*
 * Checks an INI document held in memory, which is parsed from text, read by section and key,
 * changed and turned back into text. Reads fall back to a given default, while writes edit the
 * lines in place so that comments, foreign keys and line breaks stay as they were. The tests
 * compare the whole text after a write, since a change to an unrelated line would be as wrong as a
 * bad value.
 */
#include <gtest/gtest.h>

#include "IniDocument.h"

namespace {

// The odd spaces around 1200 are there on purpose: they show whether a line that nobody wrote to
// keeps its exact bytes.
const char* const kSample = "; kept comment\r\n"
                            "[Window]\r\n"
                            "Width = 1200 \r\n"
                            "Custom=keep me\r\n"
                            "\r\n"
                            "[UI]\r\n"
                            "FrameColor1=clRed\r\n";

}  // namespace

// The leading UTF-8 mark must not become part of the first section's name. Section and key names
// are trimmed and compared without regard to case, so "[ ui ]" answers to UI. Of two equal keys
// the first wins, and a value that is no integer gives the default.
TEST(IniDocument, ReadsValuesByTheFileRules)
{
    const TIniDocument ini = TIniDocument::Parse("\xEF\xBB\xBF[Window]\n"
                                                 "Width =  1200\t\n"
                                                 "Height=abc\n"
                                                 "Empty=\n"
                                                 "Flag=5\n"
                                                 "Off=0\n"
                                                 "Word=true\n"
                                                 "Twice=1\n"
                                                 "Twice=2\n"
                                                 "; Commented=7\n"
                                                 "Path= /home/a b/c=d \n"
                                                 "[ ui ]\n"
                                                 "wIDTH=77\n");
    struct Case {
        const char* section;
        const char* key;
        std::int32_t expected;
    };
    // clang-format off
    const Case integers[] = {
        {"Window", "Width", 1200},  {"WINDOW", "width", 1200},  {"Window", "Height", 600},
        {"Window", "Empty", 600},   {"Window", "Missing", 600}, {"Window", "Twice", 1},
        {"Window", "Commented", 600}, {"UI", "Width", 77},      {"Nowhere", "Width", 600},
    };
    // clang-format on
    for (const Case& c : integers)
        EXPECT_EQ(ini.ReadInteger(c.section, c.key, 600), c.expected) << c.section << '/' << c.key;

    // A number other than 0 is true. The word "true" is not a number, so it returns whichever
    // default was passed, which is why it is read with both.
    EXPECT_TRUE(ini.ReadBool("Window", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Window", "Off", true));
    EXPECT_TRUE(ini.ReadBool("Window", "Word", true));
    EXPECT_FALSE(ini.ReadBool("Window", "Word", false));
    EXPECT_TRUE(ini.ReadBool("Window", "Missing", true));

    // The value starts after the first equals sign and loses its outer spaces only, so later
    // equals signs and inner spaces stay.
    EXPECT_EQ(ini.ReadString("Window", "Path", ""), "/home/a b/c=d");
    // A key that is present but empty gives empty text. The default is for a missing key.
    EXPECT_EQ(ini.ReadString("Window", "Empty", "default"), "");
    EXPECT_EQ(ini.ReadString("Window", "Missing", "default"), "default");
}

// The key is found without regard to case but keeps the spelling of the file. What stands before
// the equals sign stays and all after it is replaced, so "Width = 1200 " becomes "Width =900".
TEST(IniDocument, RewriteChangesOnlyTheWrittenValues)
{
    TIniDocument ini = TIniDocument::Parse(kSample);
    ini.WriteInteger("window", "WIDTH", 900);
    ini.WriteString("UI", "FrameColor1", "clYellow");
    EXPECT_EQ(ini.Text(), "; kept comment\r\n"
                          "[Window]\r\n"
                          "Width =900\r\n"
                          "Custom=keep me\r\n"
                          "\r\n"
                          "[UI]\r\n"
                          "FrameColor1=clYellow\r\n");
}

// A new key goes below the last key of its section, above the blank line that parts it from the
// next one. A new section is set off by a blank line of its own.
TEST(IniDocument, NewKeysJoinTheirSectionAndNewSectionsGoLast)
{
    TIniDocument ini = TIniDocument::Parse(kSample);
    ini.WriteBool("Window", "Maximized", true);
    ini.WriteBool("HotKey", "Next_Tab", false);
    ini.WriteInteger("UI", "FrameDash", 36);
    EXPECT_EQ(ini.Text(), "; kept comment\r\n"
                          "[Window]\r\n"
                          "Width = 1200 \r\n"
                          "Custom=keep me\r\n"
                          "Maximized=1\r\n"
                          "\r\n"
                          "[UI]\r\n"
                          "FrameColor1=clRed\r\n"
                          "FrameDash=36\r\n"
                          "\r\n"
                          "[HotKey]\r\n"
                          "Next_Tab=0\r\n");
}

TEST(IniDocument, KeepsTheLineBreaksOfTheSource)
{
    TIniDocument unix = TIniDocument::Parse("[A]\nk=1\n");
    unix.WriteInteger("A", "n", 2);
    EXPECT_EQ(unix.Text(), "[A]\nk=1\nn=2\n");

    // With no source to copy from, lines end in CR LF.
    TIniDocument fresh;
    fresh.WriteString("Output", "Prefix", "\"[] \"");
    EXPECT_EQ(fresh.Text(), "[Output]\r\nPrefix=\"[] \"\r\n");
}

// Line breaks are dropped from a written value, so it stays on one line and its remainder cannot
// be read as a section or key.
TEST(IniDocument, ValueWithLineBreaksCannotInjectKeys)
{
    TIniDocument ini;
    ini.WriteString("Folders", "OpenDir", "/tmp/x\r\n[Window]\nMaximized=1");
    // Parsed again from the text, because a broken line would show only on the next load.
    const TIniDocument reread = TIniDocument::Parse(ini.Text());
    EXPECT_FALSE(reread.FindValue("Window", "Maximized"));
    EXPECT_EQ(reread.ReadString("Folders", "OpenDir", ""), "/tmp/x[Window]Maximized=1");
}
