#pragma once
// The status bar: one line of text along the window's bottom edge. A click
// reports itself so the window can copy the text.
#include <QLabel>

class TStatusBar : public QLabel {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
