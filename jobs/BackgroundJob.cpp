#include "BackgroundJob.h"

#include <optional>
#include <thread>

namespace {
struct TJob {
    std::shared_ptr<TUiHandOver> Ui;
    EJobEnd End;
    std::function<TUiStep()> Work;
    TFailureStep OnFailure;
};

void RunJob(TJob& job)
{
    std::optional<TJobFailure> failure;
    try {
        // The step holds the result: when the window is gone it is dropped
        // unrun and the result is freed with it.
        const TUiStep install = job.Work();
        job.Ui->RunAndWait(install);
    } catch (...) {
        failure = ClassifyFailure(std::current_exception());
    }
    if (!failure)
        return;
    try {
        job.Ui->RunAndWait([report = job.OnFailure, failure = *failure] { report(failure); });
    } catch (...) {
        // A failing failure report has nobody left to tell.
    }
}

void JobThread(std::unique_ptr<TJob> handedJob)
{
    const EJobEnd end = handedJob->End;
    {
        const std::unique_ptr<TJob> job = std::move(handedJob);
        RunJob(*job);
    }
    // Last: everything of the job is released before the exit may proceed.
    TJobRegistry::Instance().Leave(end);
}
}  // namespace

void StartBackgroundJob(std::shared_ptr<TUiHandOver> ui, EJobEnd end, std::function<TUiStep()> work,
                        TFailureStep onFailure)
{
    // Kept here: a thread that cannot start takes the job down with it.
    const TFailureStep reportHere = onFailure;
    auto job = std::make_unique<TJob>(TJob{std::move(ui), end, std::move(work), std::move(onFailure)});
    TJobRegistry::Instance().Enter(end);
    try {
        std::thread(JobThread, std::move(job)).detach();
    } catch (...) {
        TJobRegistry::Instance().Leave(end);
        reportHere(ClassifyFailure(std::current_exception()));
    }
}
