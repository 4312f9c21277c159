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
    FThread.join();
}
