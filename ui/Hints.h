#pragma once
// A control's hint as the window keeps it (lines joined by CR LF, "_" lines
// for rules) and the tooltip that shows it.
#include <QString>

class QWidget;

void SetHint(QWidget* control, const QString& hint);
QString Hint(const QWidget* control);

inline constexpr int kHintPauseMs = 1000;
inline constexpr int kHintDisplayMs = 8000;
