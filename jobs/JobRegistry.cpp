/*
 * Keeps one count for each kind of job under a single mutex; every Enter needs one Leave with the
 * same kind, or a waiter never wakes for good.
 */
#include "JobRegistry.h"

TJobRegistry& TJobRegistry::Instance()
{
    static TJobRegistry* const registry = new TJobRegistry;
    return *registry;
}

void TJobRegistry::Enter(EJobEnd end)
{
    std::lock_guard lock(FMutex);
    ++(end == EJobEnd::MustFinish ? FMustFinish : FMayAbandon);
}

void TJobRegistry::Leave(EJobEnd end)
{
    std::lock_guard lock(FMutex);
    --(end == EJobEnd::MustFinish ? FMustFinish : FMayAbandon);
    // Wakes all waiters, since they may wait for different counts.
    FChanged.notify_all();
}

std::size_t TJobRegistry::WaitForMustFinishJobs()
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FMustFinish == 0; });
    // Read under the lock that saw the other count at zero.
    return FMayAbandon;
}

void TJobRegistry::WaitForAllJobs()
{
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FMustFinish == 0 && FMayAbandon == 0; });
}

std::size_t TJobRegistry::RunningJobs() const
{
    std::lock_guard lock(FMutex);
    return FMustFinish + FMayAbandon;
}
