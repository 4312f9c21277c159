// The codec's named temporaries: a stopped run clears its own, a later run
// those of a process long gone, and nobody else's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "TempFolder.h"
#include "Temporaries.h"

namespace fs = std::filesystem;

namespace {

// A name as the codec makes it: process id, count, eight hex digits.
std::string TemporaryName(pid_t pid) { return ".vellora-" + std::to_string(pid) + "-3-0a1b2c3d.tmp"; }

// Gives the id of a process that has ended. _exit ends the child without the test program's exit
// handlers or a flush of its copied buffers, and waitpid collects it, as an uncollected child
// still holds its id.
pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The order of a directory listing is not fixed, so names are sorted before they are compared.
std::vector<std::string> SortedNames(const TTempFolder& folder)
{
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Temporaries, OnlyTheCodecsHiddenNamesCount)
{
    // Each near miss differs from the first name in one place: upper-case hex, seven digits, no
    // count, a process id that is no number, another extension, no leading dot, process id 0.
    const struct {
        const char* Name;
        std::optional<std::int64_t> Writer;
    } cases[] = {
        {".vellora-4242-1-0123abcd.tmp", 4242},        {".vellora-4242-1-0123ABCD.tmp", std::nullopt},
        {".vellora-4242-1-0123abc.tmp", std::nullopt}, {".vellora-4242-0123abcd.tmp", std::nullopt},
        {".vellora-x-1-0123abcd.tmp", std::nullopt},   {".vellora-4242-1-0123abcd.tif", std::nullopt},
        {"vellora-4242-1-0123abcd.tmp", std::nullopt}, {".vellora-0-1-0123abcd.tmp", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemporaryWriter(c.Name), c.Writer) << c.Name;
}

TEST(Temporaries, AStoppedRunRemovesItsOwnOnly)
{
    const TTempFolder temp;
    const std::string own = TemporaryName(::getpid()), other = TemporaryName(GonePid());
    for (const std::string& name : {own, other, std::string("a.tif")})
        temp.WriteFile(name, "x");
    RemoveOwnTemporaries(temp.Path().string());
    EXPECT_EQ(SortedNames(temp), (std::vector<std::string>{other, "a.tif"}));
}

TEST(Temporaries, ALaterRunRemovesThoseOfAProcessLongGone)
{
    const TTempFolder temp;
    const pid_t gone = GonePid();
    // fresh has the same dead writer as old and differs in age; alive has the same age as old and
    // differs in its writer. Removal thus needs both a gone process and an age over the limit,
    // here five minutes against one.
    const std::string old = TemporaryName(gone), fresh = ".vellora-" + std::to_string(gone) + "-4-0a1b2c3d.tmp",
                      alive = TemporaryName(::getpid());
    for (const std::string& name : {old, fresh, alive})
        temp.WriteFile(name, "x");
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(temp.Path() / old, longAgo);
    fs::last_write_time(temp.Path() / alive, longAgo);
    RemoveAbandonedTemporaries(temp.Path().string(), std::chrono::minutes(1));
    // Fresh: maybe a writer on another machine; alive: a writer here.
    std::vector<std::string> kept = {fresh, alive};
    // Which of the two sorts first depends on the process ids of this run.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(SortedNames(temp), kept);
}

}  // namespace
