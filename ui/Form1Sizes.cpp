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

namespace {

class TUpdatingFlag {
public:
    explicit TUpdatingFlag(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TUpdatingFlag() { FFlag = false; }
    TUpdatingFlag(const TUpdatingFlag&) = delete;
    TUpdatingFlag& operator=(const TUpdatingFlag&) = delete;

private:
    bool& FFlag;
};

}  // namespace

void TForm1::ShowAspectRatio()
{
    lblApproximate->setVisible(IsInexactRatio(FAspectRatio, 100000));
    const std::string separator = GetRegionalSettings().DecimalSeparator;
    lblAspectRatio->setText(QString::fromStdString(RatioText(FAspectRatio, separator)));
}

void TForm1::SpEdWidthChange()
{
    const std::int32_t newWidth = SpEdWidth->Value();
    FFramePosInPixels.X = PositionAfterResize(FFramePosInPixels.X, FFrameSizeInPixels.X, newWidth, FOriginalWidth);
    FFrameSizeInPixels.X = newWidth;
    if (!FUpdating) {
        if (RatioLockState == 0) {
            TUpdatingFlag updating(FUpdating);
            SpEdHeight->SetValue(LockedHeightForWidth(SpEdWidth->Value(), FAspectRatio));
            SyncTemplateSelection();
        } else if (RatioLockState == 1) {
            FAspectRatio = static_cast<long double>(SpEdWidth->Value()) / SpEdHeight->Value();
            SyncTemplateSelection();
        }
    }
    ShowAspectRatio();
    ImageViewer->update();
}

void TForm1::SpEdHeightChange()
{
    const std::int32_t newHeight = SpEdHeight->Value();
    FFramePosInPixels.Y = PositionAfterResize(FFramePosInPixels.Y, FFrameSizeInPixels.Y, newHeight, FOriginalHeight);
    FFrameSizeInPixels.Y = newHeight;
    if (!FUpdating) {
        if (RatioLockState == 0) {
            TUpdatingFlag updating(FUpdating);
            SpEdWidth->SetValue(LockedWidthForHeight(SpEdHeight->Value(), FAspectRatio));
            SyncTemplateSelection();
        } else if (RatioLockState == 1) {
            FAspectRatio = static_cast<long double>(SpEdWidth->Value()) / SpEdHeight->Value();
            SyncTemplateSelection();
        }
    }
    ShowAspectRatio();
    ImageViewer->update();
}

void TForm1::BtnLockRatioClick()
{
    if (RatioLockState == 0)
        RatioLockState = 1;
    else if (RatioLockState == 1)
        RatioLockState = 0;
    SetRatioLock(RatioLockState);
}

void TForm1::SetRatioLock(int state)
{
    RatioLockState = state;
    if (state != 0) {
        BtnLockRatio->setIcon(ImageListIcon(iiUnlocked));
        SetHint(BtnLockRatio, QStringLiteral("Пропорции свободные.\r\nНажмите, чтобы зафиксировать."));
        return;
    }
    BtnLockRatio->setIcon(ImageListIcon(iiLocked));
    SetHint(BtnLockRatio, QStringLiteral("Пропорции зафиксированы.\r\nНажмите, чтобы разблокировать."));
    FAspectRatio = static_cast<long double>(SpEdWidth->Value()) / SpEdHeight->Value();
    ShowAspectRatio();
}

void TForm1::BitBtn2Click()
{
    TCouplingSuspended suspended(RatioLockState);
    const int oldWidth = SpEdWidth->Value();
    const int oldHeight = SpEdHeight->Value();
    SpEdWidth->SetValue(oldHeight);
    SpEdHeight->SetValue(oldWidth);
}

void TForm1::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0)
        return;
    const std::optional<TFrameTemplate> chosen = ParseFrameTemplate(ComboBox1->itemText(index).toStdString());
    if (!chosen)
        return;
    TemplateWidth = chosen->Width.value_or(SpEdWidth->Value());
    TemplateHeight = chosen->Height.value_or(SpEdHeight->Value());
    TCouplingSuspended suspended(RatioLockState);
    const TFieldSizes sizes = TemplateFieldSizes(TemplateWidth, TemplateHeight, FOriginalWidth, FOriginalHeight);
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
        TCouplingSuspended suspended(RatioLockState);
        const int width = SpEdWidth->Value();
        const int height = SpEdHeight->Value();
        if (FrameNeedsTurning(FOriginalWidth, FOriginalHeight, width, height)) {
            SpEdWidth->SetValue(height);
            SpEdHeight->SetValue(width);
        }
    }
    FFrameSizeInPixels = {SpEdWidth->Value(), SpEdHeight->Value()};
    FFramePosInPixels = {CentredPosition(FOriginalWidth, FFrameSizeInPixels.X),
                         CentredPosition(FOriginalHeight, FFrameSizeInPixels.Y)};
}
