/*
 * Follows a finished file into the place of an old one: the replace itself, reading back a file
 * not yet in place, and a writer killed half way. The old content must be readable until the
 * replace, and whatever an interrupted writer leaves must carry its process id in the name. The
 * last test checks that the current process and id 0 are never reported as gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "FileCalls.h"
#include "PlatformProcess.h"
#include "TempFolder.h"

using namespace platform;

TEST(PlatformReplace, OldContentStaysUntilTheReplaceThenTheNew)
{
    TTempFolder temp;
    CreateWithText(temp / "scan.tif", "old");
    CreateWithText(temp / ".scan.tmp", "new content");
    CreateWithText(temp / ".second.tmp", "");
    EXPECT_EQ(TextOf(temp / "scan.tif"), "old");

    EXPECT_EQ(ReplaceFile(temp / ".scan.tmp", temp / "scan.tif"), 0);
    EXPECT_EQ(TextOf(temp / "scan.tif"), "new content");
    EXPECT_FALSE(PathExists(temp / ".scan.tmp"));
    EXPECT_EQ(ReplaceFile(temp / ".second.tmp", temp / "scan.tif"), 0) << "replaced again by an empty file";
    EXPECT_EQ(TextOf(temp / "scan.tif"), "");
    EXPECT_EQ(temp.Names().size(), 1u);
}

TEST(PlatformReplace, WrittenFileReadsBackThroughASecondHandle)
{
    TTempFolder temp;
    TFileHandle file = kNoFile;
    std::string path;
    // Where files without a name are not to be had, a named temporary takes over. An empty path
    // afterwards means the file has no name yet.
    if (CreateUnnamed(temp / "", file) != 0) {
        path = temp / ".vellora-1-1-00000000.tmp";
        ASSERT_EQ(CreateNew(path, file), 0);
    }
    std::size_t done = 0;
    ASSERT_EQ(Write(file, "proof", 5, done), 0);
    TFileHandle reader = kNoFile;
    ASSERT_EQ(ReopenForReading(file, path, reader), 0);
    // Larger than the 5 bytes written, so the count returned shows where the file ends.
    char back[8];
    ASSERT_EQ(ReadAt(reader, back, sizeof back, 0, done), 0);
    EXPECT_EQ(std::string(back, done), "proof");
    Close(reader);
    if (path.empty()) {
        EXPECT_EQ(NameUnnamed(file, temp / "named"), 0);
    }
    Close(file);
}

TEST(PlatformReplace, KilledWriterLeavesTheOldFileAndAGoneWriter)
{
    TTempFolder temp;
    CreateWithText(temp / kWriterTarget, "old");
    TChildProcess writer({kKilledWriterRole, temp / ""});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The child creates this file after its writes, so the kill falls between writing and
    // replacing. The deadline keeps a child that never started from hanging the test.
    while (!PathExists(temp / kWriterReady) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(PathExists(temp / kWriterReady)) << "the writer never got going";
    // Asked before the kill as well, or a check that calls every process gone would pass.
    EXPECT_FALSE(ProcessIsGone(writer.Id())) << "a writer still at work";
    writer.Kill();

    EXPECT_TRUE(ProcessIsGone(writer.Id()));
    const std::string hidden = ".vellora-" + std::to_string(writer.Id()) + "-";
    EXPECT_EQ(TextOf(temp / kWriterTarget), "old");
    // A leftover temporary is allowed but not required, as an unnamed one vanishes with its
    // process.
    for (const std::string& name : temp.Names()) {
        if (name == kWriterReady || name == kWriterTarget)
            continue;
        EXPECT_TRUE(name.starts_with(hidden) && name.ends_with(".tmp")) << name << " is no hidden temporary of its";
    }
}

TEST(PlatformProcess, ThisProcessIsNeverGone)
{
    EXPECT_FALSE(ProcessIsGone(CurrentProcessId()));
    EXPECT_FALSE(ProcessIsGone(0)) << "no process id at all says nothing";
}
