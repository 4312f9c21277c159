#include "StopSignal.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

namespace {

sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void BlockStopSignal()
{
    const sigset_t set = StopSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TStopWatch::TStopWatch(std::function<void()> onStop)
    : FThread([this, onStop = std::move(onStop)] {
          const sigset_t set = StopSet();
          // A bounded wait, so the end of the run needs no signal of its own.
          const timespec tick{0, 100'000'000};
          while (!FDone.load())
              if (::sigtimedwait(&set, nullptr, &tick) == SIGTERM)
                  onStop();
      })
{
}

TStopWatch::~TStopWatch()
{
    FDone = true;
    FThread.join();
}

void RemoveOwnTemporaries(const std::string& folder)
{
    const std::string mine = ".vellora-" + std::to_string(::getpid()) + "-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(mine) && name.ends_with(".tmp"))
            ::unlink(entry.path().c_str());
    }
}
