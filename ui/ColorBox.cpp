/*
 * Keeps a colour and a custom mark in the item data of every entry, and reads the selection back
 * from there. A choice by the user comes in through EntryActivated, which may ask for a custom
 * colour and then emits Change. SetSelected moves the selection from code and emits no Change.
 * Both record FLastIndex, the entry to go back to when the colour dialog is cancelled.
 */
#include "ColorBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPixmap>
#include <QStylePainter>
#include <QWheelEvent>

namespace {

constexpr int kColourRole = Qt::UserRole;
constexpr int kCustomRole = Qt::UserRole + 1;

QIcon Swatch(const QColor& colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(QColor(20, 20, 20));
    // drawRect covers one pixel more than the width and height given, so 15 by 11 outlines the
    // whole 16 by 12 pixmap.
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

}  // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent)
{
    setMaxVisibleItems(20);
    setIconSize(QSize(16, 12));
    addItem(Swatch(Qt::black), QString::fromUtf8(kCustomColourCaption));
    setItemData(0, QColor(Qt::black), kColourRole);
    setItemData(0, true, kCustomRole);
    connect(this, &QComboBox::activated, this, &TColorBox::EntryActivated);
}

QColor TColorBox::Selected() const { return currentIndex() < 0 ? QColor(Qt::black) : ItemColour(currentIndex()); }

QColor TColorBox::ItemColour(int index) const { return itemData(index, kColourRole).value<QColor>(); }

// Searched for on each call, because entries inserted above the custom one move it down from index
// 0.
int TColorBox::CustomEntryIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kCustomRole).toBool())
            return i;
    return -1;
}

void TColorBox::SetItemColour(int index, const QColor& colour)
{
    setItemData(index, colour, kColourRole);
    setItemIcon(index, Swatch(colour));
}

void TColorBox::SetSelected(const QColor& colour)
{
    // Alpha plays no part in the match: rgb() gives an opaque value, so a half-transparent red
    // selects the plain red entry.
    const QRgb wanted = colour.rgb();
    for (int i = 0; i < count(); ++i) {
        // The custom entry is passed over even when it holds the same colour, so a named entry is
        // preferred wherever it stands.
        if (!itemData(i, kCustomRole).toBool() && ItemColour(i).rgb() == wanted) {
            setCurrentIndex(i);
            FLastIndex = i;
            return;
        }
    }
    const int custom = CustomEntryIndex();
    if (custom < 0)
        return;
    SetItemColour(custom, QColor::fromRgb(wanted));
    setCurrentIndex(custom);
    FLastIndex = custom;
}

void TColorBox::InsertNamedColour(int index, const QString& caption, const QColor& colour)
{
    insertItem(index, Swatch(colour), caption);
    setItemData(index, QColor::fromRgb(colour.rgb()), kColourRole);
    setItemData(index, false, kCustomRole);
    // An insertion at or above the selected entry shifts it down: with entry 0 selected, inserting
    // at 0 makes it 1. Without this, a cancelled dialog would go back to the wrong entry.
    FLastIndex = currentIndex();
}

void TColorBox::showPopup()
{
    // A copy: the handler may remove itself while it runs.
    if (const std::function<void()> handler = OnDropDown)
        handler();
    QComboBox::showPopup();
}

// Connected to activated, which Qt sends only for the user's choices, and also when the same entry
// is picked again. So the custom entry can be chosen twice in a row to change its colour, and
// setCurrentIndex below does not come back here.
void TColorBox::EntryActivated(int index)
{
    if (itemData(index, kCustomRole).toBool()) {
        // With no ChooseCustomColour set, the choice counts as cancelled.
        const std::optional<QColor> chosen = ChooseCustomColour ? ChooseCustomColour(ItemColour(index)) : std::nullopt;
        if (!chosen) {
            setCurrentIndex(FLastIndex);  // cancelled: the previous choice stays
            return;
        }
        SetItemColour(index, QColor::fromRgb(chosen->rgb()));
    }
    FLastIndex = index;
    emit Change();
}

void TColorBox::paintEvent(QPaintEvent*)
{
    // Only the swatch fits in the narrow box.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect swatch = field.adjusted(1, 3, -1, -3);
    painter.fillRect(swatch, Selected());
    painter.setPen(QColor(20, 20, 20));
    // One pixel less each way keeps the outline on the filled area, as drawRect would otherwise
    // reach past it.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void TColorBox::wheelEvent(QWheelEvent* event)
{
    // Scrolling past an unfocused box leaves its colour alone (and opens no colour dialog).
    if (!hasFocus()) {
        // An ignored event goes on to the parent widget, so a scrolling area around the box can
        // still use it.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
