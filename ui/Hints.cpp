/*
 * Keeps a control's hint unchanged in a dynamic property of the widget, and derives from it a
 * tooltip with plain line feeds.
 */
#include "Hints.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kHintProperty = "hint";
}

void SetHint(QWidget* control, const QString& hint)
{
    control->setProperty(kHintProperty, hint);
    QString shown = hint;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    control->setToolTip(shown);
    control->setToolTipDuration(kHintDisplayMs);
}

QString Hint(const QWidget* control) { return control->property(kHintProperty).toString(); }
