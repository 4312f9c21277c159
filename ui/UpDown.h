#pragma once
// A bare pair of arrow buttons holding a position within a range; the number
// itself is shown by a label beside it. OnChangingEx runs before each change
// with the coming value and may refuse it.
#include <QWidget>
#include <functional>

class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QWidget* parent, int minValue, int maxValue, int position);

    int Position() const { return FPosition; }
    void SetPosition(int position);  // clamps; runs no handler
    int Min() const { return FMin; }
    int Max() const { return FMax; }

    // Steps as a click on an arrow does: +1 up, -1 down.
    void Step(int delta);

    std::function<void(int newValue, bool& allowChange)> OnChangingEx;

    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int FMin, FMax, FPosition;
    QToolButton* FUp;
    QToolButton* FDown;
};
