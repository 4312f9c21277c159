/*
 * Checks how StartJob runs work on a worker and hands its end back to the UI thread through
 * TUiHandOver, while TJobRegistry counts the running jobs. A job ends in an install step with the
 * result or in a failure step with a TJobFailure, and neither runs once the owning window is gone.
 * The tests serve events themselves to let steps run, and use latches to fix the order of window
 * closing and work. The registry is shared by the tests, so the fixture waits for leftover jobs
 * after each one.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <atomic>
#include <latch>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "BackgroundJob.h"
#include "CropTIFFUnit.h"
#include "EventLoop.h"

namespace {

// Records which step ended a job. Optionals are used so that an installed value of 0 still counts
// as an end.
struct TJobEnd {
    std::optional<int> Installed;
    std::optional<TJobFailure> Failure;
    bool Ended() const { return Installed || Failure; }
};

// The steps keep a reference to end, so it must outlive the moment when one of them can still run.
void StartIntJob(const std::shared_ptr<TUiHandOver>& ui, std::function<int()> work, TJobEnd& end,
                 EJobEnd kind = EJobEnd::MayAbandon)
{
    StartJob<int>(
        ui, kind, std::move(work), [&end](int& value) { end.Installed = value; },
        [&end](const TJobFailure& failure) { end.Failure = failure; });
}

class BackgroundJob : public ::testing::Test {
protected:
    void TearDown() override { TJobRegistry::Instance().WaitForAllJobs(); }
};

TEST_F(BackgroundJob, ResultIsInstalledOnTheUiThreadWhileTheWorkerWaits)
{
    QObject window;
    const auto ui = TUiHandOver::Create(&window);
    std::optional<int> installed;
    QThread* installThread = nullptr;
    std::size_t jobsDuringInstall = 0;
    StartJob<int>(
        ui, EJobEnd::MayAbandon, [] { return 42; },
        [&](int& value) {
            installed = value;
            installThread = QThread::currentThread();
            // Read inside the install step: the worker is still waiting for this step to return,
            // so its job must still be counted.
            jobsDuringInstall = TJobRegistry::Instance().RunningJobs();
        },
        [](const TJobFailure&) { ADD_FAILURE() << "failure step ran"; });

    // The install step needs this thread to serve events, so the loop has to come before the wait
    // for the job's end.
    ASSERT_TRUE(ProcessEventsUntil([&] { return installed.has_value(); }));
    EXPECT_EQ(*installed, 42);
    EXPECT_EQ(installThread, QThread::currentThread());
    EXPECT_EQ(jobsDuringInstall, 1u) << "the worker ended before its result was installed";
    TJobRegistry::Instance().WaitForAllJobs();
    EXPECT_EQ(TJobRegistry::Instance().RunningJobs(), 0u);
}

TEST_F(BackgroundJob, FailuresReachTheFailureStepClassified)
{
    QObject window;
    const auto ui = TUiHandOver::Create(&window);
    struct TCase {
        std::function<int()> Work;
        bool OutOfMemory;
        const char* Kind;
    };
    // A system_error is reported under the kind EOSError, while a shortage of memory is marked by
    // its flag and leaves the kind name empty.
    const TCase cases[] = {
        {[]() -> int { throw ETIFFError("Файл слишком мал"); }, false, "ETIFFError"},
        {[]() -> int { throw std::system_error(std::make_error_code(std::errc::permission_denied)); }, false,
         "EOSError"},
        {[]() -> int { throw std::bad_alloc(); }, true, ""},
    };
    for (const TCase& c : cases) {
        TJobEnd end;
        StartIntJob(ui, c.Work, end);
        ASSERT_TRUE(ProcessEventsUntil([&] { return end.Ended(); }));
        EXPECT_FALSE(end.Installed);
        ASSERT_TRUE(end.Failure);
        EXPECT_EQ(end.Failure->OutOfMemory, c.OutOfMemory);
        EXPECT_EQ(end.Failure->KindName, c.Kind);
    }
}

TEST_F(BackgroundJob, AFailingInstallStepIsReportedAsTheJobsFailure)
{
    QObject window;
    const auto ui = TUiHandOver::Create(&window);
    std::optional<TJobFailure> failure;
    // The work itself succeeds; the exception comes from the install step on the UI thread and
    // must still lead to the failure step.
    StartJob<int>(
        ui, EJobEnd::MayAbandon, [] { return 1; }, [](int&) { throw Exception("install failed"); },
        [&](const TJobFailure& f) { failure = f; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->Message, "install failed");
}

TEST_F(BackgroundJob, WindowClosedDuringTheWorkIsNotTouchedAndTheResultIsFreed)
{
    auto window = std::make_unique<QObject>();
    const auto ui = TUiHandOver::Create(window.get());
    std::latch windowGone(1);
    std::weak_ptr<int> result;
    std::atomic<bool> stepRan = false;
    StartJob<std::shared_ptr<int>>(
        ui, EJobEnd::MayAbandon,
        [&] {
            windowGone.wait();
            auto value = std::make_shared<int>(7);
            result = value;
            return value;
        },
        [&](std::shared_ptr<int>&) { stepRan = true; }, [&](const TJobFailure&) { stepRan = true; });

    // The window must go before the latch opens. In the other order the worker could finish and
    // hand over its result while the window still exists.
    window.reset();
    windowGone.count_down();
    TJobRegistry::Instance().WaitForAllJobs();
    // Serves events once more, so that a step wrongly left in the queue would run now and be
    // noticed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(stepRan);
    // The weak pointer expires only when the last owner lets go, which shows that the dropped
    // result is not kept somewhere.
    EXPECT_TRUE(result.expired());
}

TEST_F(BackgroundJob, ExitWaitsForJobsThatMustFinishAndLeavesTheOthers)
{
    auto window = std::make_unique<QObject>();
    const auto ui = TUiHandOver::Create(window.get());
    std::latch releaseWrite(1), releaseLoad(1);
    std::atomic<bool> written = false;
    TJobEnd saveEnd, loadEnd;
    StartIntJob(
        ui,
        [&] {
            releaseWrite.wait();
            written = true;
            return 1;
        },
        saveEnd, EJobEnd::MustFinish);
    StartIntJob(
        ui,
        [&] {
            releaseLoad.wait();
            return 2;
        },
        loadEnd);

    window.reset();
    // This thread is about to block in the wait, so another one has to release the write. The
    // short delay lets the wait begin first.
    std::thread writer([&] {
        LetOtherThreadsRun();
        releaseWrite.count_down();
    });
    // The load is still held by its latch, which opens further down. If this call waited for
    // abandonable jobs too, the test would hang here.
    EXPECT_EQ(TJobRegistry::Instance().WaitForMustFinishJobs(), 1u);
    EXPECT_TRUE(written);
    writer.join();

    releaseLoad.count_down();
    TJobRegistry::Instance().WaitForAllJobs();
    QCoreApplication::processEvents();
    EXPECT_FALSE(saveEnd.Ended());
    EXPECT_FALSE(loadEnd.Ended());
}

}  // namespace
