#pragma once
// Counts the job threads that are running, so that the end of the program
// can wait for the ones whose work must not be cut off (a file being
// written) and leave the others.
#include <condition_variable>
#include <cstddef>
#include <mutex>

enum class EJobEnd {
    MayAbandon,  // a load or a transform: its result is simply dropped
    MustFinish,  // crop-and-save: the file must be complete
};

class TJobRegistry {
public:
    // Never destroyed, so threads still running at exit may use it.
    static TJobRegistry& Instance();

    void Enter(EJobEnd end);
    void Leave(EJobEnd end);

    // Waits until no job that must finish is running; returns how many jobs
    // that may be abandoned still run. Call it once the window is gone: a
    // job waiting to hand its result to a live window would wait for ever.
    std::size_t WaitForMustFinishJobs();
    void WaitForAllJobs();
    std::size_t RunningJobs() const;

private:
    TJobRegistry() = default;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::size_t FMustFinish = 0;
    std::size_t FMayAbandon = 0;
};
