/*
 * Takes Cyrillic names through the file calls, the command line of a child and the path
 * conversions, to show that UTF-8 text goes in and comes out unchanged. The folder's name also
 * holds a space and the file's a "№", so the quoting of arguments is tried as well. Names are
 * checked against what the directory itself lists, not only by opening them again.
 */
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "FileCalls.h"
#include "PlatformPaths.h"
#include "PlatformProcess.h"
#include "TempFolder.h"

using namespace platform;

namespace {

const std::string kFolder = "Плёнка 1";
const std::string kName = "Кадр №2.tif";

}  // namespace

TEST(PlatformCyrillic, NamesWorkThroughEveryFileCall)
{
    TTempFolder temp;
    ASSERT_TRUE(std::filesystem::create_directory(PathFromUtf8(temp / kFolder)));
    const std::string folder = temp / kFolder;
    const std::string path = folder + "/" + kName;
    const std::string incoming = folder + "/.новый.tmp";

    CreateWithText(path, "old");
    CreateWithText(incoming, "кадр");
    EXPECT_EQ(TextOf(path), "old");
    EXPECT_EQ(ReplaceFile(incoming, path), 0);
    EXPECT_EQ(TextOf(path), "кадр");

    TFileInfo info;
    ASSERT_EQ(PathInfo(path, info), 0);
    // The size is in bytes: four Cyrillic letters are 8 bytes in UTF-8.
    EXPECT_EQ(info.Size, std::string("кадр").size());
    {
        // The block ends the view before the file is removed below; Windows does not delete a file
        // that is still mapped.
        TFileHandle file = kNoFile;
        ASSERT_EQ(OpenForReading(path, file), 0);
        TMappedView view;
        ASSERT_EQ(MapForReading(file, info.Size, false, view), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()), view.Size()), "кадр");
        Close(file);
    }
    EXPECT_TRUE(FolderIsWritable(folder));

    // The file system holds the name itself, not a code page's guess at it.
    const std::vector<std::filesystem::path> names{std::filesystem::directory_iterator(PathFromUtf8(folder)), {}};
    // The replacement used up the temporary, so only the target is left.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Utf8FromPath(names[0].filename()), kName);

    EXPECT_EQ(RemoveFile(path), 0);
    EXPECT_FALSE(PathExists(path));
}

TEST(PlatformCyrillic, ArgumentsArriveAsUtf8)
{
    TTempFolder temp;
    const std::string echoed = temp / "аргументы.txt";
    TChildProcess echo({kEchoRole, echoed, kFolder, temp / kName});
    // The child has to end before its file is read; 0 also tells that its writing succeeded.
    ASSERT_EQ(echo.Wait(), 0);
    EXPECT_EQ(TextOf(echoed), kFolder + "\n" + temp / kName + "\n");
}

TEST(PlatformPaths, Utf8SurvivesThePathAndShowsTheSystemsSeparator)
{
    const std::string text = "Сканы/" + kName;
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(text)), text);
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(text).filename()), kName);
#if defined(_WIN32)
    // Only the separators change, not the letters.
    EXPECT_EQ(ShownPath("C:/Сканы/" + kName), "C:\\Сканы\\" + kName);
#else
    EXPECT_EQ(ShownPath("/home/Сканы/" + kName), "/home/Сканы/" + kName);
#endif
}
