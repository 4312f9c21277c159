/*
 * A plain-text label of fixed height that emits Click on a left press, then lets QLabel handle the
 * press as usual.
 */
#include "StatusBar.h"

#include <QMouseEvent>

TStatusBar::TStatusBar(QWidget* parent) : QLabel(parent)
{
    setFixedHeight(19);
    // A long text must not widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setContentsMargins(4, 0, 4, 0);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    // Markup characters in a message show literally.
    setTextFormat(Qt::PlainText);
}

void TStatusBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Click();
    QLabel::mousePressEvent(event);
}
