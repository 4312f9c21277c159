#pragma once
// Hands a worker's step to the user-interface thread and waits until it has
// run there. The steps are bound to an owner object of that thread: once the
// owner is destroyed, or Detach() has been called, waiting and later steps
// are dropped unrun and the worker goes on, so a worker never touches a
// window that is gone and never waits for a thread that is waiting for it.
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

class TUiHandOver : public std::enable_shared_from_this<TUiHandOver> {
public:
    // On the owner's thread; the owner must not be null.
    static std::shared_ptr<TUiHandOver> Create(QObject* owner);
    ~TUiHandOver();
    TUiHandOver(const TUiHandOver&) = delete;
    TUiHandOver& operator=(const TUiHandOver&) = delete;

    enum class EOutcome { Ran, Dropped };

    // From a worker thread: queues the step and waits until it has run or has
    // been dropped. On the owner's thread itself the step runs at once. An
    // exception that leaves the step is thrown again here.
    EOutcome RunAndWait(const std::function<void()>& step);

    // On the owner's thread: from now on every step is dropped, those already
    // waiting included.
    void Detach();
    bool IsAttached() const;

private:
    class TGuard;
    struct TTicket;
    TUiHandOver() = default;
    void OnGuardDestroyed();
    void RunPosted(const std::shared_ptr<TTicket>& ticket, const std::function<void()>& step);

    mutable std::mutex FMutex;
    TGuard* FGuard = nullptr;  // receives the queued steps; null once detached
    QThread* FUiThread = nullptr;
    int FStepsRunning = 0;  // owner's thread only
};
