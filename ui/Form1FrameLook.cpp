// The frame's colours, dash and gap: choosing one shows the frame focused,
// in its dashed form, at once.
#include <QLabel>

#include "UpDown.h"
#include "Unit1.h"

void TForm1::ColorBox1Change()
{
    FImageHasFocus = true;
    ImageViewer->setFocus(Qt::OtherFocusReason);
    ImageViewer->update();
}

void TForm1::UpDnDashChangingEx(int newValue)
{
    FocusImageView();
    lblUpDnDash->setText(QString::number(newValue));
}

void TForm1::UpDnBlankChangingEx(int newValue)
{
    FocusImageView();
    lblUpDnBlank->setText(QString::number(newValue));
}
