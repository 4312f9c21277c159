/*
 * Asks the platform layer about the world around the program: its folders, random words, stop and
 * close requests, and locale separators. Values that depend on the machine are checked only for
 * their form. The request test sends real signals to this very process, so the handlers have to be
 * in place before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <set>

#if !defined(_WIN32)
#include <signal.h>
#include <unistd.h>
#endif

#include "PlatformPaths.h"
#include "PlatformProcess.h"

using namespace platform;

namespace {

std::string Lowered(std::string text)
{
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // the bytes of UTF-8 text can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

TEST(PlatformSurroundings, FoldersAreWhereTheSystemKeepsThem)
{
    const std::filesystem::path program = ProgramFolder();
    ASSERT_FALSE(program.empty());
    bool holdsThisProgram = false;
    // Comparing the lowered stem ignores an ".exe" and the case of the name.
    for (const auto& entry : std::filesystem::directory_iterator(program))
        holdsThisProgram |= Lowered(Utf8FromPath(entry.path().stem())) == "platform_tests";
    EXPECT_TRUE(holdsThisProgram) << Utf8FromPath(program);

    const std::filesystem::path config = UserConfigFolder();
    ASSERT_FALSE(config.empty());
    EXPECT_EQ(Lowered(Utf8FromPath(config.filename())), "vellora");
    EXPECT_TRUE(config.is_absolute());
}

TEST(PlatformSurroundings, RandomWordsDiffer)
{
    std::set<std::uint32_t> words;
    for (int i = 0; i < 8; ++i)
        words.insert(RandomWord());
    // The set drops repeats; at least 5 different words out of 8 leave room for chance.
    EXPECT_GT(words.size(), 4u);
}

TEST(PlatformSurroundings, StopAndCloseRequestsAreHeldNotFatal)
{
    // Has to come before the SIGTERM below, whose default action would end the test program.
    HoldStopRequests();
    EXPECT_FALSE(WaitForStopRequest(10));
    // A woken waiter ends its wait without a request, long before its bound.
    auto woken = std::async(std::launch::async, [] { return WaitForStopRequest(600'000); });
    // The wake may arrive before the other thread has begun to wait, and must still count.
    WakeStopWaiter();
    ASSERT_EQ(woken.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the wake was lost";
    EXPECT_FALSE(woken.get());
#if defined(_WIN32)
    GTEST_SKIP() << "Ctrl+Break would reach every process on the console, and Wine has none";
#else
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(WaitForStopRequest(5000));
    EXPECT_FALSE(WaitForStopRequest(10)) << "one request is taken once";

    ListenForCloseRequests();
    EXPECT_FALSE(TakeCloseRequests());
    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool taken = false;
    // Taking does not wait, so it is repeated until the signal has been noticed or the time is up.
    while (!taken && std::chrono::steady_clock::now() < deadline)
        taken = TakeCloseRequests();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(TakeCloseRequests());
    StopListeningForCloseRequests();
#endif
}

TEST(PlatformSurroundings, LocaleGivesBothSeparators)
{
    const TLocaleSeparators separators = LocaleSeparators();
    EXPECT_FALSE(separators.Decimal.empty());
    EXPECT_FALSE(separators.Time.empty());
}
