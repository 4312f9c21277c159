#pragma once
// Sees the events of one object before the object does, for a window that
// needs to take over some of a control's events.
#include <QObject>
#include <functional>

class TEventHook : public QObject {
public:
    using THandler = std::function<bool(QEvent& event)>;

    // Owned by the watched object; true from the handler keeps the event from it.
    TEventHook(QObject* watched, THandler handler) : QObject(watched), FHandler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return FHandler(*event); }

private:
    THandler FHandler;
};
