#include "StopSignal.h"

#include "PlatformProcess.h"

TStopWatch::TStopWatch(std::function<void()> onStop)
    : FThread([this, onStop = std::move(onStop)] {
          // A bounded wait, so the end of the run needs no request of its own.
          while (!FDone.load())
              if (platform::WaitForStopRequest(100))
                  onStop();
      })
{
}

TStopWatch::~TStopWatch()
{
    FDone = true;
    // Else every run would sit out the rest of the watcher's wait at its end,
    // a tenth of a second a process where an engine starts one a scan.
    platform::WakeStopWaiter();
    FThread.join();
}
