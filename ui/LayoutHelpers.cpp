/*
 * Creates labels and buttons at fixed places as children of the given parent, which thereby owns
 * and deletes them.
 */
#include "LayoutHelpers.h"

#include <QLabel>
#include <QPushButton>

#include "Hints.h"
#include "ImageList.h"

QString ShownText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

QLabel* PlaceLabel(QWidget* parent, int left, int top, const QString& caption)
{
    auto* label = new QLabel(ShownText(caption), parent);
    // Set explicitly, as QLabel would otherwise guess the format and might read a caption as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* PlaceButton(QWidget* parent, int left, int top, int width, int height, const QString& caption,
                         int imageIndex, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, top, width, height);
    // A negative index means a button without an icon.
    if (imageIndex >= 0) {
        button->setIcon(ImageListIcon(imageIndex));
        button->setIconSize(QSize(16, 16));
    }
    if (!hint.isEmpty())
        SetHint(button, hint);
    return button;
}
