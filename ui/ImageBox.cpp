#include <QMouseEvent>
#include <QPainter>

#include "Unit1.h"

TImageBox::TImageBox(QWidget* AOwner) : QWidget(AOwner)
{
    // It paints all of itself: Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // Focusable by code only: not a tab stop, and a click focuses it through the handler.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
}

void TImageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaintContent)
        OnPaintContent(painter);
}

void TImageBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(*event);
}

void TImageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(*event);
}

void TImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(*event);
}
