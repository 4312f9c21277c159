#pragma once
// SIGTERM and SIGINT (the session ending, kill, Ctrl+C) become a request on
// the user-interface thread to close the window, as its close button does.
#include <QObject>

class QSocketNotifier;

class TCloseRequests : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per program.
    explicit TCloseRequests(QObject* parent = nullptr);
    ~TCloseRequests() override;

signals:
    void Requested();

private:
    void Drain();

    QSocketNotifier* FNotifier = nullptr;
};
