#pragma once
// The busy sign: rotating lines that turn while a job runs.
#include <QTimer>
#include <QWidget>

class TActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit TActivityIndicator(QWidget* parent, int size = 64);

    bool Animate() const { return FTimer.isActive(); }
    void StartAnimation();
    void StopAnimation();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer FTimer;
    int FFrame = 0;
};
