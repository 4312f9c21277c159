/*
 * Keeps an integer within a fixed range and changes it through two auto-repeating arrow buttons,
 * whose clicks both end in Step, which asks the handler before storing; SetPosition stores without
 * asking.
 */
#include "UpDown.h"

#include <QToolButton>
#include <algorithm>

TUpDown::TUpDown(QWidget* parent, int minValue, int maxValue, int position)
    : QWidget(parent), FMin(minValue), FMax(maxValue), FPosition(std::clamp(position, minValue, maxValue)),
      FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    for (QToolButton* button : {FUp, FDown}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(7, 7));
    }
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    connect(FUp, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetPosition(int position) { FPosition = std::clamp(position, FMin, FMax); }

void TUpDown::Step(int delta)
{
    // At either end the coming value would leave the range: nothing changes.
    const int coming = std::clamp(FPosition + delta, FMin, FMax);
    if (coming == FPosition)
        return;
    bool allow = true;
    // The handler runs before the store, so Position() still returns the old value inside it.
    if (OnChangingEx)
        OnChangingEx(coming, allow);
    if (allow)
        FPosition = coming;
}

void TUpDown::resizeEvent(QResizeEvent*)
{
    // An odd height gives its spare row to the lower button: at 15, half is 7 and the buttons get
    // 7 and 8.
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}
