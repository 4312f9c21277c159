#include "UiHandOver.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>

struct TUiHandOver::TTicket {
    std::mutex Mutex;
    std::condition_variable Finished;
    bool Done = false;
    EOutcome Outcome = EOutcome::Dropped;
    std::exception_ptr Error;

    void Finish(EOutcome outcome, std::exception_ptr error = nullptr)
    {
        std::lock_guard lock(Mutex);
        if (Done)
            return;
        Done = true;
        Outcome = outcome;
        Error = std::move(error);
        Finished.notify_all();
    }
};

// The owner's child that the steps are queued to: its death removes the
// queued steps, and with them the last reference to their droppers.
class TUiHandOver::TGuard : public QObject {
public:
    TGuard(QObject* owner, std::weak_ptr<TUiHandOver> handOver) : QObject(owner), FHandOver(std::move(handOver)) {}
    ~TGuard() override
    {
        if (auto handOver = FHandOver.lock())
            handOver->OnGuardDestroyed();
    }

private:
    std::weak_ptr<TUiHandOver> FHandOver;
};

namespace {
// Marks a ticket dropped when the queued call is destroyed without running;
// shared so that copies made while queueing do not count.
class TDropper {
public:
    explicit TDropper(std::function<void()> drop) : FDrop(std::move(drop)) {}
    ~TDropper() { FDrop(); }
    TDropper(const TDropper&) = delete;
    TDropper& operator=(const TDropper&) = delete;

private:
    std::function<void()> FDrop;
};
}  // namespace

std::shared_ptr<TUiHandOver> TUiHandOver::Create(QObject* owner)
{
    std::shared_ptr<TUiHandOver> handOver(new TUiHandOver);
    handOver->FUiThread = owner->thread();
    handOver->FGuard = new TGuard(owner, handOver);
    return handOver;
}

TUiHandOver::~TUiHandOver() = default;

TUiHandOver::EOutcome TUiHandOver::RunAndWait(const std::function<void()>& step)
{
    if (QThread::currentThread() == FUiThread) {
        if (!IsAttached())
            return EOutcome::Dropped;
        ++FStepsRunning;
        struct TLeave {
            int& Count;
            ~TLeave() { --Count; }
        } leave{FStepsRunning};
        step();
        return EOutcome::Ran;
    }

    auto ticket = std::make_shared<TTicket>();
    {
        std::lock_guard lock(FMutex);
        if (!FGuard)
            return EOutcome::Dropped;
        auto dropper = std::make_shared<TDropper>([ticket] { ticket->Finish(EOutcome::Dropped); });
        QMetaObject::invokeMethod(
            FGuard, [self = shared_from_this(), ticket, step, dropper] { self->RunPosted(ticket, step); },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(ticket->Mutex);
    ticket->Finished.wait(lock, [&] { return ticket->Done; });
    // Taken out, so the error is freed on this thread and not with the
    // queued call on the other.
    if (std::exception_ptr error = std::exchange(ticket->Error, nullptr)) {
        lock.unlock();
        std::rethrow_exception(error);
    }
    return ticket->Outcome;
}

void TUiHandOver::RunPosted(const std::shared_ptr<TTicket>& ticket, const std::function<void()>& step)
{
    if (!IsAttached()) {
        ticket->Finish(EOutcome::Dropped);
        return;
    }
    ++FStepsRunning;
    std::exception_ptr error;
    try {
        step();
    } catch (...) {
        error = std::current_exception();
    }
    --FStepsRunning;
    // Handed over only once this thread has left the handler, so that from
    // now on only the worker holds the error.
    ticket->Finish(EOutcome::Ran, std::move(error));
}

void TUiHandOver::Detach()
{
    TGuard* guard = nullptr;
    {
        std::lock_guard lock(FMutex);
        guard = std::exchange(FGuard, nullptr);
    }
    if (!guard)
        return;
    // Deleting the guard removes the steps still queued, which wakes their
    // workers. A step running now (Detach called from inside it) must not
    // lose its receiver, so then the guard goes once the step is over.
    if (FStepsRunning > 0)
        guard->deleteLater();
    else
        delete guard;
}

bool TUiHandOver::IsAttached() const
{
    std::lock_guard lock(FMutex);
    return FGuard != nullptr;
}

void TUiHandOver::OnGuardDestroyed()
{
    std::lock_guard lock(FMutex);
    FGuard = nullptr;
}
