#include "StopSignal.h"

#include <signal.h>
#include <unistd.h>

#include <ctime>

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
