/*
 * Covers how an output path is built from a source scan and a chosen folder, together with the
 * folder helpers and the byte order check. Naming hinges on whether the output folder is the
 * source's own: there the prefix and postfix apply, elsewhere the original name is kept. Tests
 * that touch the disk each work in their own temporary folder, because folder comparison resolves
 * real directories and links.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "CropTIFFUnit.h"
#include "OutputPath.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(OutputFilePath, NameRuleDependsOnTheFolder)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "scans");
    fs::create_directories(temp.Path() / "out");
    // Temp paths are joined as text here, so a trailing slash survives and both spellings of a
    // folder can be tried.
    const std::string scans = temp / "scans/";
    const std::string source = scans + "scan.tiff";

    struct TCase {
        std::string Folder, Prefix, Postfix, Expected;
    };
    // In the source's folder the name becomes prefix + stem + postfix + ".tif", so "scan.tiff"
    // with "_c" gives "[] scan_c.tif". The folder is only resolved for the comparison: the result
    // keeps it as the caller wrote it, "out/../scans/." included, with a separator added if it
    // lacks one.
    const TCase cases[] = {
        {scans, "[] ", "", scans + "[] scan.tif"},
        {scans, "[] ", "_c", scans + "[] scan_c.tif"},
        {scans, "", "", scans + "scan.tif"},
        // the same folder written differently is still the same folder
        {temp / "scans", "[] ", "", scans + "[] scan.tif"},
        {temp / "out/../scans/.", "p_", "", temp / "out/../scans/./p_scan.tif"},
        // another folder keeps the name, extension included
        {temp / "out/", "[] ", "_c", temp / "out/scan.tiff"},
        {temp / "out", "[] ", "", temp / "out/scan.tiff"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OutputFilePath(source, c.Folder, c.Prefix, c.Postfix), c.Expected) << c.Folder;

    // Only the last extension goes.
    EXPECT_EQ(OutputFilePath(scans + "roll.1.tif", scans, "", "_c"), scans + "roll.1_c.tif");
}

TEST(OutputFilePath, EmptyPrefixAndPostfixGiveTheSourceItself)
{
    const TTempFolder temp;
    const std::string source = temp / "scan.tif";
    // With nothing to add and a ".tif" source, the naming rule leads back to the input path. The
    // function returns it without an error, so a caller about to write must compare the two paths
    // itself.
    EXPECT_EQ(OutputFilePath(source, temp / "", "", ""), source);
}

TEST(OutputFilePath, EachFrameOfAScanGetsItsNumber)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "scans");
    fs::create_directories(temp.Path() / "out");
    const std::string scans = temp / "scans/";
    const std::string out = temp / "out/";
    const std::string source = scans + "roll.1.tiff";

    struct TCase {
        std::string Folder;
        // The number is padded with zeros to the digits of the count: 7 of 100 gives "007", 1 of
        // 12 gives "01", and 2 of 9 stays "2". With a count of one or zero no number is added, and
        // the whole-scan rule applies, which keeps ".tiff" in another folder.
        int Number, Count;
        std::string Expected;
    };
    const TCase cases[] = {
        {scans, 1, 4, scans + "[] roll.1-1_c.tif"},
        {scans, 4, 4, scans + "[] roll.1-4_c.tif"},
        {scans, 1, 12, scans + "[] roll.1-01_c.tif"},
        {scans, 12, 12, scans + "[] roll.1-12_c.tif"},
        {scans, 7, 100, scans + "[] roll.1-007_c.tif"},
        {temp / "scans", 2, 9, scans + "[] roll.1-2_c.tif"},
        // another folder: no prefix or postfix, and always ".tif"
        {out, 3, 4, out + "roll.1-3.tif"},
        {temp / "out", 10, 10, out + "roll.1-10.tif"},
        // one frame keeps the name of a whole scan
        {scans, 1, 1, scans + "[] roll.1_c.tif"},
        {out, 1, 1, out + "roll.1.tiff"},
        {out, 1, 0, out + "roll.1.tiff"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OutputFilePath(source, c.Folder, "[] ", "_c", c.Number, c.Count), c.Expected)
            << c.Folder << " " << c.Number << "/" << c.Count;
}

TEST(IsSameFolder, ComparesResolvedPathsCaseSensitively)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "scans");
    // The two names differ only in case, so this needs a file system that tells them apart.
    fs::create_directories(temp.Path() / "Scans");
    fs::create_directory_symlink(temp.Path() / "scans", temp.Path() / "link");

    EXPECT_TRUE(IsSameFolder(temp / "scans/", temp / "scans"));
    // The doubled slash and the symbolic link both resolve to the same directory.
    EXPECT_TRUE(IsSameFolder(temp / "scans//", temp / "link/"));
    EXPECT_FALSE(IsSameFolder(temp / "scans/", temp / "Scans/"));
    // A folder that does not exist yet compares by its text.
    EXPECT_TRUE(IsSameFolder(temp / "new/", temp / "new/sub/.."));
    // Case still matters when neither folder exists and only the text can be compared.
    EXPECT_FALSE(IsSameFolder(temp / "new/", temp / "New/"));
}

TEST(FolderOf, KeepsTheTrailingSeparator)
{
    EXPECT_EQ(FolderOf("/scans/a.tif"), "/scans/");
    // A bare file name has an empty folder, and an empty folder must stay empty below: adding a
    // separator would turn it into the root.
    EXPECT_EQ(FolderOf("a.tif"), "");
    EXPECT_EQ(WithTrailingSeparator("/out"), "/out/");
    EXPECT_EQ(WithTrailingSeparator("/out/"), "/out/");
    EXPECT_EQ(WithTrailingSeparator(""), "");
}

TEST(IsBigEndianFile, ReadsTheByteOrderMark)
{
    const TTempFolder temp;
    EXPECT_TRUE(IsBigEndianFile(temp.WriteFile("mm.tif", "MM\x00\x2A")));
    EXPECT_FALSE(IsBigEndianFile(temp.WriteFile("ii.tif", "II\x2A\x00")));
    // Both bytes must be "M". Two bytes are enough to decide, so an unknown mark gives false and
    // not an error.
    EXPECT_FALSE(IsBigEndianFile(temp.WriteFile("junk.tif", "Mx")));

    // Fewer than two bytes cannot hold a mark, so a one-byte file and an empty one are both
    // refused.
    for (const char* bytes : {"M", ""}) {
        // Caught by hand because the message is checked as well as the type; returning normally
        // reaches the failure line.
        try {
            IsBigEndianFile(temp.WriteFile("short.tif", bytes));
            ADD_FAILURE() << "no error for " << bytes;
        } catch (const ETIFFError& e) {
            EXPECT_EQ(e.Message(), "Файл слишком мал");
        }
    }
    // A file that cannot be opened is reported as a system error, distinct from the format error
    // for a short file.
    EXPECT_THROW(IsBigEndianFile(temp / "missing.tif"), std::system_error);
}

}  // namespace
