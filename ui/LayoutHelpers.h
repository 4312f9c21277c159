#pragma once
// Small helpers for placing the window's controls at their designed places.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Texts keep CR LF as written; widgets show plain line feeds.
QString ShownText(const QString& text);

QLabel* PlaceLabel(QWidget* parent, int left, int top, const QString& caption);
QPushButton* PlaceButton(QWidget* parent, int left, int top, int width, int height, const QString& caption,
                         int imageIndex, const QString& hint);
