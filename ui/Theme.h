#pragma once
// The program's look: the Fusion style in a charcoal palette, the window font
// and the hint pause.
#include <QFont>
#include <QPalette>

class QApplication;

// False when the style cannot be created; the program then keeps the default look.
bool ApplyCharcoalTheme(QApplication& app);
// The help pages keep their own, light colours.
QPalette LightPalette();
// Segoe UI 9 pt, falling back to faces of about its width with Cyrillic letters.
QFont WindowFont();
