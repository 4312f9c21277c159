#include "CloseRequests.h"

#include <QSocketNotifier>
#include <QTimer>

#include "PlatformProcess.h"

namespace {

// Where the system gives nothing to watch, a request waits this long at most.
constexpr int kPollMilliseconds = 200;

}  // namespace

TCloseRequests::TCloseRequests(QObject* parent) : QObject(parent)
{
    const std::intptr_t wake = platform::ListenForCloseRequests();
    if (wake != platform::kNoWakeHandle) {
        FNotifier = new QSocketNotifier(qintptr(wake), QSocketNotifier::Read, this);
        connect(FNotifier, &QSocketNotifier::activated, this, &TCloseRequests::Drain);
    } else {
        FPoll = new QTimer(this);
        connect(FPoll, &QTimer::timeout, this, &TCloseRequests::Drain);
        FPoll->start(kPollMilliseconds);
    }
}

// From here on a request ends the program the usual way.
TCloseRequests::~TCloseRequests() { platform::StopListeningForCloseRequests(); }

void TCloseRequests::Drain()
{
    if (platform::TakeCloseRequests())
        emit Requested();
}
