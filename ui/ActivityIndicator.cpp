/*
 * Paints a ring of twelve lines whose bright head moves round while a timer runs. Each tick
 * advances FFrame and asks for a repaint, and the painting works out every line from FFrame alone.
 * Stopping keeps FFrame, so the next start goes on from there.
 */
#include "ActivityIndicator.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr int kLines = 12;
}

TActivityIndicator::TActivityIndicator(QWidget* parent, int size) : QWidget(parent)
{
    resize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Twelve steps of 80 ms make one turn in 960 ms.
    FTimer.setInterval(80);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FFrame = (FFrame + 1) % kLines;
        update();
    });
}

void TActivityIndicator::StartAnimation() { FTimer.start(); }

void TActivityIndicator::StopAnimation() { FTimer.stop(); }

void TActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // At the default size of 64, lines run from radius 15 to 30 with a pen 4 wide; the 2 pixels
    // leave room for the round caps.
    const qreal outer = side / 2 - 2;
    const qreal inner = outer * 0.5;
    for (int i = 0; i < kLines; ++i) {
        // The line at the head is brightest; the ones behind it fade.
        const int age = (FFrame - i + kLines) % kLines;
        QColor colour = palette().color(QPalette::WindowText);
        // Age 0 is opaque; the oldest line, age 11, keeps an alpha of about 0.27.
        colour.setAlphaF(1.0 - 0.8 * age / kLines);
        painter.setPen(QPen(colour, qMax<qreal>(2.0, side / 16), Qt::SolidLine, Qt::RoundCap));
        const qreal angle = qDegreesToRadians(360.0 * i / kLines - 90);
        painter.drawLine(QPointF(inner * qCos(angle), inner * qSin(angle)),
                         QPointF(outer * qCos(angle), outer * qSin(angle)));
    }
}
