#pragma once
// A spin edit that behaves as the window's handlers expect: its value is the
// text read as an integer, kept within the range, and the minimum when the
// text is not a number; Change runs whenever the text changes, whether typed,
// stepped or set, and never when a value equal to the present one is set.
#include <QSpinBox>

class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TSpinEdit(QWidget* parent, int minValue, int maxValue);

    int Value() const;
    void SetValue(qint64 value);

signals:
    void Change();

private:
    void ReportIfTextChanged();
    QString FReportedText;
};
