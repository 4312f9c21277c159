/*
 * Makes a spin box report through one signal, Change, judged by the editor's text: typing,
 * stepping and setting all reach ReportIfTextChanged, which compares the text with the last one
 * reported.
 */
#include "SpinEdit.h"

#include <QLineEdit>
#include <algorithm>

TSpinEdit::TSpinEdit(QWidget* parent, int minValue, int maxValue) : QSpinBox(parent)
{
    setRange(minValue, maxValue);
    setKeyboardTracking(true);
    FReportedText = lineEdit()->text();
    // Typing reaches us through the editor; set and stepped values through
    // valueChanged, because the spin box updates its editor with signals blocked.
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::ReportIfTextChanged);
    connect(this, &QSpinBox::valueChanged, this, &TSpinEdit::ReportIfTextChanged);
}

int TSpinEdit::Value() const
{
    bool ok = false;
    // Read as 64 bits, so 5000000000 clamps to the maximum instead of failing to the minimum.
    const qint64 value = lineEdit()->text().trimmed().toLongLong(&ok);
    if (!ok)
        return minimum();
    return int(std::clamp<qint64>(value, minimum(), maximum()));
}

void TSpinEdit::SetValue(qint64 value)
{
    const int clamped = int(std::clamp<qint64>(value, minimum(), maximum()));
    // Compares text, not Value(): an emptied field already reads as the minimum but still has to
    // be filled in.
    if (lineEdit()->text() == QString::number(clamped))
        return;
    setValue(clamped);
    if (lineEdit()->text() != QString::number(clamped))
        lineEdit()->setText(QString::number(clamped));
    ReportIfTextChanged();
}

void TSpinEdit::ReportIfTextChanged()
{
    const QString text = lineEdit()->text();
    if (text == FReportedText)
        return;
    // Stored before the signal, so a handler that calls SetValue compares against the new text.
    FReportedText = text;
    emit Change();
}
