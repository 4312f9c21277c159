#include "CloseRequests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The self-pipe: the handler only writes one byte, which is all a handler may safely do.
int gPipe[2] = {-1, -1};

extern "C" void NoteSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TCloseRequests::TCloseRequests(QObject* parent) : QObject(parent)
{
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TCloseRequests::Drain);
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TCloseRequests::~TCloseRequests()
{
    if (!FNotifier)
        return;
    // From here on a signal ends the program the usual way; the pipe is not written any more.
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void TCloseRequests::Drain()
{
    char bytes[64];
    while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
    }
    emit Requested();
}
