// The frame's colours, dash and gap: choosing one shows the frame focused,
// in its dashed form, at once. The colour lists get their named colours the
// first time they open.
#include <QLabel>
#include <string>
#include <vector>

#include "ColorBox.h"
#include "ColourBoxNames.h"
#include "ColourListNames.h"
#include "UpDown.h"
#include "Unit1.h"

void TForm1::ColorBox1Change() { FocusShownImage(); }

void TForm1::UpDnDashChangingEx(int newValue)
{
    FocusShownImage();
    lblUpDnDash->setText(QString::number(newValue));
}

void TForm1::UpDnBlankChangingEx(int newValue)
{
    FocusShownImage();
    lblUpDnBlank->setText(QString::number(newValue));
}

void TForm1::ColorBox1DropDown(TColorBox* box)
{
    box->OnDropDown = nullptr;  // once per box
    const int at = RenameCustomColorItem(box);
    for (std::size_t i = 0; i < kColourBoxNamedColours.size(); ++i) {
        const TNamedColour& named = kColourBoxNamedColours[i];
        const QColor colour(ColourRed(named.Colour), ColourGreen(named.Colour), ColourBlue(named.Colour));
        box->InsertNamedColour(at + int(i), QString::fromUtf8(named.Caption.data(), qsizetype(named.Caption.size())),
                               colour);
    }
    // A loaded colour that has a name now selects that entry; any other stays in the custom one.
    box->SetSelected(box == ColorBox1 ? FColorBox1Selected : FColorBox2Selected);
}

int TForm1::RenameCustomColorItem(TColorBox* box)
{
    std::vector<std::string> captions;
    for (int i = 0; i < box->count(); ++i)
        captions.push_back(box->itemText(i).toStdString());
    const int at = ::RenameCustomColorItem(captions);
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).toStdString() != captions[std::size_t(i)])
            box->setItemText(i, QString::fromStdString(captions[std::size_t(i)]));
    return at;
}
