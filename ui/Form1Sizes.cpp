// The frame's size: two fields with the ratio locked or free, the swap, the
// templates, and turning the frame to a new image.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "FrameSize.h"
#include "FrameTemplates.h"
#include "Hints.h"
#include "ImageList.h"
#include "SpinEdit.h"
#include "Unit1.h"

// Keeps the two size fields, the frame in image pixels and the aspect ratio in step. A change in
// either field reaches SizeFieldChange, which resizes the frame along that axis and then,
// depending on RatioLock, rewrites the other field from the ratio or recomputes the ratio from
// both. Code that sets both fields at once (the swap, a template, the turn to a new image)
// suspends the coupling first, so that each field keeps the value it was given.
void TForm1::ShowAspectRatio()
{
    lblApproximate->setVisible(IsInexactRatio(FAspectRatio, 100000));
    const std::string separator = GetRegionalSettings().DecimalSeparator;
    lblAspectRatio->setText(QString::fromStdString(RatioText(FAspectRatio, separator)));
}

void TForm1::SizeFieldChange(TFrameSide side)
{
    const bool width = side == TFrameSide::Width;
    TSpinEdit* const across = width ? SpEdHeight : SpEdWidth;
    std::int32_t TPoint::*const axis = width ? &TPoint::X : &TPoint::Y;
    const std::int32_t newSize = (width ? SpEdWidth : SpEdHeight)->Value();
    const std::int32_t imageSize = width ? FScan.Width : FScan.Height;
    // The position is worked out before the size is overwritten, because it needs the old size as
    // well as the new one.
    FFramePosInPixels.*axis =
        PositionAfterResize(FFramePosInPixels.*axis, FFrameSizeInPixels.*axis, newSize, imageSize);
    FFrameSizeInPixels.*axis = newSize;
    switch (RatioLock) {
    case TRatioLock::Locked: {
        // The other field's own change must not rescale this one back.
        TCouplingSuspended suspended(RatioLock);
        // FAspectRatio itself is not touched, so rounding does not build up over many edits. At
        // 1.5, a width of 3000 asks for a height of 2000; setting it re-enters this method for the
        // other side, which then only moves and resizes the frame.
        across->SetValue(width ? LockedHeightForWidth(newSize, FAspectRatio)
                               : LockedWidthForHeight(newSize, FAspectRatio));
        SyncTemplateSelection();
        break;
    }
    case TRatioLock::Free:
        FAspectRatio = static_cast<long double>(SpEdWidth->Value()) / SpEdHeight->Value();
        SyncTemplateSelection();
        break;
    case TRatioLock::Suspended:
        break;
    }
    ShowAspectRatio();
    ImageViewer->update();
}

void TForm1::BtnLockRatioClick()
{
    // A suspended lock matches neither branch and passes through unchanged.
    if (RatioLock == TRatioLock::Locked)
        RatioLock = TRatioLock::Free;
    else if (RatioLock == TRatioLock::Free)
        RatioLock = TRatioLock::Locked;
    SetRatioLock(RatioLock);
}

void TForm1::SetRatioLock(TRatioLock lock)
{
    RatioLock = lock;
    if (lock != TRatioLock::Locked) {
        BtnLockRatio->setIcon(ImageListIcon(iiUnlocked));
        SetHint(BtnLockRatio, QStringLiteral("Пропорции свободные.\r\nНажмите, чтобы зафиксировать."));
        return;
    }
    BtnLockRatio->setIcon(ImageListIcon(iiLocked));
    SetHint(BtnLockRatio, QStringLiteral("Пропорции зафиксированы.\r\nНажмите, чтобы разблокировать."));
    // Locking freezes the proportions the fields have at this moment.
    FAspectRatio = static_cast<long double>(SpEdWidth->Value()) / SpEdHeight->Value();
    ShowAspectRatio();
}

void TForm1::BitBtn2Click()
{
    TCouplingSuspended suspended(RatioLock);
    // Both values are read before either field is written. With the coupling left on at 1.5,
    // swapping 3000 by 2000 would go wrong: width 2000 would pull the height to 1333, and height
    // 3000 would then push the width to 4500.
    const int oldWidth = SpEdWidth->Value();
    const int oldHeight = SpEdHeight->Value();
    SpEdWidth->SetValue(oldHeight);
    SpEdHeight->SetValue(oldWidth);
}

void TForm1::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    // Clearing the selection, as SyncTemplateSelection does, gives -1 and must leave the sizes
    // alone.
    if (index < 0)
        return;
    const std::optional<TFrameTemplate> chosen = ParseFrameTemplate(ComboBox1->itemText(index).toStdString());
    if (!chosen)
        return;
    // A template may give only one side; the other then comes from its field. Both are remembered
    // so that SyncTemplateSelection can tell when the fields no longer match.
    TemplateWidth = chosen->Width.value_or(SpEdWidth->Value());
    TemplateHeight = chosen->Height.value_or(SpEdHeight->Value());
    TCouplingSuspended suspended(RatioLock);
    const TFieldSizes sizes = TemplateFieldSizes(TemplateWidth, TemplateHeight, FScan.Width, FScan.Height);
    SpEdWidth->SetValue(sizes.Width);
    SpEdHeight->SetValue(sizes.Height);
}

void TForm1::SyncTemplateSelection()
{
    if (!FieldsHoldTemplate(SpEdWidth->Value(), SpEdHeight->Value(), TemplateWidth, TemplateHeight))
        ComboBox1->setCurrentIndex(-1);
}

void TForm1::FitFrameToImage()
{
    {
        TCouplingSuspended suspended(RatioLock);
        const int width = SpEdWidth->Value();
        const int height = SpEdHeight->Value();
        if (FrameNeedsTurning(FScan.Width, FScan.Height, width, height)) {
            SpEdWidth->SetValue(height);
            SpEdHeight->SetValue(width);
        }
    }
    // Set outright, replacing what SizeFieldChange made of the previous image's position. A frame
    // 3000 wide on an image 6000 wide starts at 1500.
    FFrameSizeInPixels = {SpEdWidth->Value(), SpEdHeight->Value()};
    FFramePosInPixels = {CentredPosition(FScan.Width, FFrameSizeInPixels.X),
                         CentredPosition(FScan.Height, FFrameSizeInPixels.Y)};
}
