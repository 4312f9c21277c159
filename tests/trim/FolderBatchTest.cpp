/*
 * Checks how the paths given to a run become the list of files to trim. NameComesBefore sets the
 * order, ExpandPaths replaces a folder by its TIFF files or by an entry with a problem text, and
 * IsOutputName and HasTIFFExtension tell which names count as earlier results and as TIFF files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FolderBatch.h"
#include "TempFolder.h"

namespace {

TEST(FolderBatch, NamesInTheOrderAPersonReadsThem)
{
    std::vector<std::string> names = {"scan10.tif", "Scan2.tif",   "scan1.tif",    "scan02.tif",  "a.tif",
                                      "A.tif",      "roll9-3.tif", "roll9-12.tif", "roll10-1.tif"};
    // std::sort does not keep the order of equal items, so the comparison has to separate even
    // a.tif from A.tif for the result to be fixed. Digit runs compare as numbers: 9 before 10, and
    // 3 before 12.
    std::sort(names.begin(), names.end(), NameComesBefore);
    // Equal but for case and leading zeros: the bytes decide.
    const std::vector<std::string> expected = {"A.tif",     "a.tif",     "roll9-3.tif", "roll9-12.tif", "roll10-1.tif",
                                               "scan1.tif", "Scan2.tif", "scan02.tif",  "scan10.tif"};
    EXPECT_EQ(names, expected);
}

TEST(FolderBatch, AFolderIsItsTIFFFilesWithoutEarlierResults)
{
    const TTempFolder temp;
    std::filesystem::create_directories(temp.Path() / "roll" / "sub");
    std::filesystem::create_directories(temp.Path() / "out");
    // The hidden file, the text file and the one in sub stay out of the folder's list in both runs
    // below. The two "[] " names count or not depending on where results go.
    for (const char* name : {"scan10.tif", "scan9.TIF", "Scan1.tiff", ".hidden.tif", "notes.txt", "[] scan9.tif",
                             "[] scan9-2.tif", "sub/x.tif"})
        temp.WriteFile(std::string("roll/") + name, "x");
    const std::string roll = temp / "roll";
    // The problem text is glued to the name, so an entry that carries an unexpected problem fails
    // the comparison.
    const auto paths = [](const std::vector<TBatchEntry>& entries) {
        std::vector<std::string> names;
        for (const TBatchEntry& entry : entries)
            names.push_back(std::filesystem::path(entry.Path).filename().string() + entry.Problem);
        return names;
    };

    // scan10.tif arrives twice, through the folder and by itself, and stays twice in the list.
    const auto intoItself = ExpandPaths({roll, temp / "roll/scan10.tif"}, {"", "[] ", ""});
    EXPECT_EQ(paths(intoItself), (std::vector<std::string>{"Scan1.tiff", "scan9.TIF", "scan10.tif", "scan10.tif"}));
    EXPECT_EQ(intoItself.front().Path, roll + "/Scan1.tiff");

    // Results going elsewhere, every TIFF file of the folder is a source.
    EXPECT_EQ(paths(ExpandPaths({roll}, {temp / "out", "[] ", ""})),
              (std::vector<std::string>{"[] scan9-2.tif", "[] scan9.tif", "Scan1.tiff", "scan9.TIF", "scan10.tif"}));

    const auto problems = ExpandPaths({temp / "out", temp / "missing.tif"}, {"", "[] ", ""});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].Problem, "в папке нет TIFF-файлов");
    EXPECT_EQ(problems[1].Problem, "нет такого файла или папки");
}

// A result needs something between prefix and extension, so "[] .tif" is none, and it ends in
// .tif, so a_c.tiff is none either.
TEST(FolderBatch, OutputNames)
{
    EXPECT_TRUE(IsOutputName("[] a.tif", "[] ", ""));
    EXPECT_TRUE(IsOutputName("a_c.tif", "", "_c"));
    EXPECT_FALSE(IsOutputName("a_c.tiff", "", "_c"));
    EXPECT_FALSE(IsOutputName("[] .tif", "[] ", ""));
    EXPECT_FALSE(IsOutputName("a.tif", "", ""));
    EXPECT_TRUE(HasTIFFExtension("A.TIFF"));
    EXPECT_FALSE(HasTIFFExtension("a.tif.txt"));
}

}  // namespace
