/*
 * Exercises the file calls of the platform layer on real files in a temporary folder made anew for
 * each test. The calls return 0 or an errno value and hand back their results through references,
 * so a test asserts the code first and then looks at the handle, count or info. Most of the cases
 * concern what is easy to lose between systems: the file position, short reads, appending, links
 * and error codes. Contents are written and read back with the helpers of FileCalls.h.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "FileCalls.h"
#include "TempFolder.h"

using namespace platform;

namespace {

// Returns just the bytes that arrived, so a short read shows as a shorter text. The error code is
// handed out only when asked for.
std::string ReadAtText(TFileHandle file, std::size_t size, std::uint64_t offset, int* error = nullptr)
{
    std::string text(size, '\0');
    std::size_t done = 0;
    const int result = ReadAt(file, text.data(), size, offset, done);
    if (error != nullptr)
        *error = result;
    // Without the cut, the unread rest would stay in the text as zero bytes.
    text.resize(done);
    return text;
}

}  // namespace

TEST(PlatformFiles, ReadAtTakesTheOffsetAndLeavesThePosition)
{
    TTempFolder temp;
    CreateWithText(temp / "f", "0123456789");
    TFileHandle file = kNoFile;
    ASSERT_EQ(OpenForReading(temp / "f", file), 0);

    char first[3];
    std::size_t done = 0;
    ASSERT_EQ(Read(file, first, 3, done), 0);
    EXPECT_EQ(std::string(first, done), "012");
    EXPECT_EQ(ReadAtText(file, 4, 5), "5678");
    // Bytes 7 to 14 are asked for and the file ends after byte 9, so three arrive.
    EXPECT_EQ(ReadAtText(file, 8, 7), "789") << "a read across the end is short";
    // Starting from -1, a later 0 proves that the call reported success: the end of the file is an
    // empty read, not an error.
    int error = -1;
    EXPECT_EQ(ReadAtText(file, 4, 10, &error), "") << "at the end";
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadAtText(file, 4, 1000, &error), "") << "far past the end";
    EXPECT_EQ(error, 0);
    // The first read stopped at 3, and this one must go on from there despite the reads at offsets
    // in between.
    ASSERT_EQ(Read(file, first, 3, done), 0);
    EXPECT_EQ(std::string(first, done), "345") << "the reads at offsets moved the position";
    EXPECT_EQ(Close(file), 0);
}

TEST(PlatformFiles, WriteAtOverwritesAndLeavesThePosition)
{
    TTempFolder temp;
    TFileHandle file = kNoFile;
    ASSERT_EQ(CreateNew(temp / "f", file), 0);
    std::size_t done = 0;
    ASSERT_EQ(Write(file, "header..", 8, done), 0);
    // This write goes to offset 0 while the position stays at 8, so the gathered parts land behind
    // the header and not at byte 4.
    ASSERT_EQ(WriteAt(file, "HEAD", 4, 0, done), 0);
    EXPECT_EQ(done, 4u);
    // The empty part in the middle must neither end the write nor add to the count: 2 + 0 + 3 = 5.
    const TWritePart parts[] = {{"ab", 2}, {"", 0}, {"cde", 3}};
    ASSERT_EQ(WriteGathered(file, parts, 3, done), 0);
    EXPECT_EQ(done, 5u);
    ASSERT_EQ(Close(file), 0);
    EXPECT_EQ(TextOf(temp / "f"), "HEADer..abcde");
}

TEST(PlatformFiles, AppendingHandlesEachWriteAtTheEnd)
{
    TTempFolder temp;
    // Both handles are open before anything is written. If each kept its own offset, "two" would
    // overwrite "one", as both would start at 0.
    TFileHandle first = kNoFile, second = kNoFile;
    ASSERT_EQ(OpenForAppending(temp / "log", first), 0);
    ASSERT_EQ(OpenForAppending(temp / "log", second), 0);
    std::size_t done = 0;
    ASSERT_EQ(Write(first, "one\n", 4, done), 0);
    ASSERT_EQ(Write(second, "two\n", 4, done), 0);
    ASSERT_EQ(Write(first, "three\n", 6, done), 0);
    EXPECT_EQ(Flush(second), 0);
    EXPECT_EQ(Close(first), 0);
    EXPECT_EQ(Close(second), 0);
    EXPECT_EQ(TextOf(temp / "log"), "one\ntwo\nthree\n");
}

TEST(PlatformFiles, FailuresAreErrnoValues)
{
    TTempFolder temp;
    CreateWithText(temp / "there", "x");
    TFileHandle file = kNoFile;
    TFileInfo info;
    // The same errno values are expected on every system, so callers can compare against one set
    // of names.
    EXPECT_EQ(OpenForReading(temp / "missing", file), ENOENT);
    EXPECT_EQ(OpenForReading(temp / "no-folder/file", file), ENOENT);
    EXPECT_EQ(CreateNew(temp / "there", file), EEXIST);
    EXPECT_EQ(CreateNew(temp / "no-folder/file", file), ENOENT);
    EXPECT_EQ(PathInfo(temp / "missing", info), ENOENT);
    EXPECT_EQ(PathInfoNoFollow(temp / "missing", info), ENOENT);
    EXPECT_EQ(RemoveFile(temp / "missing"), ENOENT);
    // A failed replace must leave its target alone, which the next line checks.
    EXPECT_EQ(ReplaceFile(temp / "missing", temp / "there"), ENOENT);
    EXPECT_EQ(TextOf(temp / "there"), "x");
}

TEST(PlatformFiles, InfoTellsKindSizeAndAge)
{
    TTempFolder temp;
    CreateWithText(temp / "f", "12345");
    const std::int64_t now = std::time(nullptr);

    TFileInfo info;
    ASSERT_EQ(PathInfo(temp / "f", info), 0);
    EXPECT_TRUE(info.IsRegular);
    EXPECT_FALSE(info.IsFolder);
    EXPECT_EQ(info.Size, 5u);
    // The two minutes allow for a file system clock that differs from the system's, yet a wrong
    // epoch or a time zone offset of an hour still fails.
    EXPECT_LE(std::abs(info.ModifiedSeconds - now), 120) << "seconds since 1970, UTC";

    TFileHandle file = kNoFile;
    ASSERT_EQ(OpenForReading(temp / "f", file), 0);
    TFileInfo opened;
    ASSERT_EQ(InfoOf(file, opened), 0);
    EXPECT_EQ(opened.Size, 5u);
    // The handle and the path must tell the same time for the same file.
    EXPECT_EQ(opened.ModifiedSeconds, info.ModifiedSeconds);
    Close(file);

    // An empty name stands for the temporary folder itself.
    ASSERT_EQ(PathInfo(temp / "", info), 0);
    EXPECT_TRUE(info.IsFolder);
    EXPECT_FALSE(info.IsRegular);
    EXPECT_TRUE(PathExists(temp / "f"));
    EXPECT_FALSE(PathExists(temp / "g"));
    EXPECT_TRUE(FolderIsWritable(temp / ""));
    EXPECT_FALSE(FolderIsWritable(temp / "missing"));
    EXPECT_EQ(temp.Names().size(), 1u) << "the probe of the folder leaves nothing";
}

TEST(PlatformFiles, IdentityNamesTheFileNotThePath)
{
    TTempFolder temp;
    CreateWithText(temp / "f", "1");
    // Both files hold the same text, so equal content cannot pass for the same file.
    CreateWithText(temp / "g", "1");
    // The folder has to exist, or the path through "sub/.." would not resolve on every system.
    std::filesystem::create_directory(temp.Path() / "sub");
    TFileIdentity f, roundabout, g;
    ASSERT_EQ(IdentityOf(temp / "f", f), 0);
    ASSERT_EQ(IdentityOf(temp / "sub/../f", roundabout), 0);
    ASSERT_EQ(IdentityOf(temp / "g", g), 0);
    EXPECT_EQ(f, roundabout);
    EXPECT_NE(f, g);
    EXPECT_EQ(IdentityOf(temp / "missing", g), ENOENT);
}

TEST(PlatformFiles, LinksAreSeenWithoutFollowingAndResolved)
{
    TTempFolder temp;
    CreateWithText(temp / "target", "abc");
    std::error_code error;
    // The overload with an error code does not throw, so a system that refuses links skips the
    // test.
    std::filesystem::create_symlink(temp.Path() / "target", temp.Path() / "link", error);
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();

    TFileInfo info;
    // The first call describes the link, the second what it points to: a regular file with the 3
    // bytes of "abc".
    ASSERT_EQ(PathInfoNoFollow(temp / "link", info), 0);
    EXPECT_TRUE(info.IsLink);
    ASSERT_EQ(PathInfo(temp / "link", info), 0);
    EXPECT_TRUE(info.IsRegular);
    EXPECT_EQ(info.Size, 3u);
    // Compared as files, since the resolved path may be spelled differently from the one given.
    EXPECT_TRUE(std::filesystem::equivalent(TestPath(ResolveLink(temp / "link")), temp.Path() / "target"));
    // A path that is no link comes back as it was.
    EXPECT_EQ(ResolveLink(temp / "target"), temp / "target");
}

TEST(PlatformFiles, PagesComeZeroedAndWritable)
{
    // The odd 5 bytes make the size no multiple of a page, so the last byte checked lies in a
    // partly used page.
    constexpr std::size_t bytes = 3 * 1024 * 1024 + 5;
    auto* pages = static_cast<std::uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages[0], 0);
    EXPECT_EQ(pages[bytes - 1], 0);
    pages[bytes - 1] = 7;
    // The size goes back with the pointer and must be the one allocated.
    FreePages(pages, bytes);
}
