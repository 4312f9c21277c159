#pragma once
// The system's requests to end the program (SIGTERM and SIGINT: the session
// ending, kill, Ctrl+C; the console's close on Windows) become a request on
// the user-interface thread to close the window, as its close button does.
#include <QObject>

class QSocketNotifier;
class QTimer;

class TCloseRequests : public QObject {
    Q_OBJECT
public:
    // Starts catching the requests; one object per program.
    explicit TCloseRequests(QObject* parent = nullptr);
    ~TCloseRequests() override;

signals:
    void Requested();

private:
    void Drain();

    QSocketNotifier* FNotifier = nullptr;
    QTimer* FPoll = nullptr;
};
