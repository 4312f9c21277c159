/*
 * Checks TUiHandOver, which lets a worker run a step on the UI thread and wait for it. RunAndWait
 * reports Ran when the step was carried out and Dropped when the owner was destroyed or detached.
 * Outcomes start at the opposite of the expected value, so a call that sets nothing fails the
 * test.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "EventLoop.h"
#include "UiHandOver.h"

namespace {

using EOutcome = TUiHandOver::EOutcome;

TEST(UiHandOver, StepRunsOnTheUiThreadWhileTheWorkerWaits)
{
    QObject window;
    const auto ui = TUiHandOver::Create(&window);
    std::atomic<bool> workerReturned = false;
    QThread* stepThread = nullptr;
    EOutcome outcome = EOutcome::Dropped;

    std::thread worker([&] {
        outcome = ui->RunAndWait([&] { stepThread = QThread::currentThread(); });
        workerReturned = true;
    });
    // No events are served during this pause, so the step cannot have run and the worker must
    // still be waiting.
    LetOtherThreadsRun();
    EXPECT_FALSE(workerReturned) << "the worker went on before its step ran";
    EXPECT_TRUE(ProcessEventsUntil([&] { return workerReturned.load(); }));
    worker.join();

    EXPECT_EQ(outcome, EOutcome::Ran);
    EXPECT_EQ(stepThread, QThread::currentThread());
}

TEST(UiHandOver, AnExceptionOfTheStepReachesTheWorker)
{
    QObject window;
    const auto ui = TUiHandOver::Create(&window);
    std::atomic<bool> caught = false;
    std::thread worker([&] {
        try {
            ui->RunAndWait([] { throw std::runtime_error("step failed"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
    });
    // The exception is thrown on this thread while it serves events and has to surface in the
    // worker's RunAndWait.
    EXPECT_TRUE(ProcessEventsUntil([&] { return caught.load(); }));
    worker.join();
}

TEST(UiHandOver, DestroyedOwnerDropsWaitingAndLaterSteps)
{
    auto window = std::make_unique<QObject>();
    const auto ui = TUiHandOver::Create(window.get());
    std::atomic<bool> stepRan = false;
    EOutcome waiting = EOutcome::Ran;

    std::thread worker([&] { waiting = ui->RunAndWait([&] { stepRan = true; }); });
    LetOtherThreadsRun();
    window.reset();  // while the worker waits, without serving events
    // Joining comes before the outcome is read, because the worker writes it without a lock.
    worker.join();

    EXPECT_EQ(waiting, EOutcome::Dropped);
    EXPECT_FALSE(ui->IsAttached());
    EOutcome later = EOutcome::Ran;
    std::thread(([&] { later = ui->RunAndWait([&] { stepRan = true; }); })).join();
    EXPECT_EQ(later, EOutcome::Dropped);
    // A dropped step left in the queue would run here and set the flag.
    QCoreApplication::processEvents();
    EXPECT_FALSE(stepRan);
}

TEST(UiHandOver, DetachReleasesAWorkerThatTheUiThreadWaitsFor)
{
    QObject window;
    const auto ui = TUiHandOver::Create(&window);
    std::atomic<bool> stepRan = false;
    EOutcome outcome = EOutcome::Ran;
    std::thread worker([&] { outcome = ui->RunAndWait([&] { stepRan = true; }); });
    LetOtherThreadsRun();
    ui->Detach();
    worker.join();  // would hang if the worker still waited for this thread
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome, EOutcome::Dropped);
    EXPECT_FALSE(stepRan);
}

TEST(UiHandOver, OnTheUiThreadItselfTheStepRunsAtOnce)
{
    QObject window;
    const auto ui = TUiHandOver::Create(&window);
    bool ran = false;
    // Queuing the step and waiting would block the very thread that has to serve it, so it must
    // run inside the call.
    EXPECT_EQ(ui->RunAndWait([&] { ran = true; }), EOutcome::Ran);
    EXPECT_TRUE(ran);
}

}  // namespace
