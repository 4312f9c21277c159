// The crop-and-save job: the frame's rectangle (or the whole image) goes
// into a new file on a worker thread, and the written file is shown.
#include <QCheckBox>
#include <QLineEdit>

#include "CropPlan.h"
#include "Dialogs.h"
#include "JobStarters.h"
#include "OutOfMemoryText.h"
#include "OutputPath.h"
#include "OverviewStrip.h"
#include "SpinEdit.h"
#include "TitleText.h"
#include "Unit1.h"

void TForm1::CropByFrame(bool DoCrop)
{
    if (IsBusy() || !FCachedBitmap || FInputFile.isEmpty())
        return;
    // The cut comes from the samples held, but a source that has gone is told before anything starts.
    try {
        CheckSourceStillThere(FInputFile.toStdString());
    } catch (...) {
        Dialogs().ShowMessage(this, QString::fromStdString(ClassifyFailure(std::current_exception()).Message));
        return;
    }
    // A frame of a strip gets its own file, named by the found frame it covers most.
    const TCropRect rect = ClampFrameIntoImage(FFramePosInPixels, FFrameSizeInPixels, FScan.Width, FScan.Height);
    const std::optional<int> number =
        DoCrop ? FRoll.Frames().CropNumber(rect.X, rect.Y, rect.Width, rect.Height) : std::nullopt;
    TSaveAllCut cut{1, 1, FFramePosInPixels, FFrameSizeInPixels};
    if (number) {
        cut.Number = *number;
        cut.Count = FRoll.Frames().Count();
        FRoll.Frames().SetCurrent(*number - 1);
        UpdateNavigationCaptions(FRoll.Current());
    }
    if (!DoCrop)
        cut = {1, 1, {0, 0}, {FScan.Width, FScan.Height}};
    const TCropPlan plan = PlanCut(FInputFile.toStdString(), FScan.Width, FScan.Height, cut, CutNaming());
    // A crop of a batch scan as shown marks its frame saved in the overview.
    const int batchScan = DoCrop && FShownFile == BatchFile(FRoll.Current()) ? FRoll.Current() : -1;

    FOutputFolder = QString::fromStdString(WithTrailingSeparator(plan.OutputFolder));
    FCroppedFile = QString::fromStdString(plan.CroppedFile);
    const int savedWidth = SpEdWidth->Value();
    const int savedHeight = SpEdHeight->Value();
    SetStatusText(QStringLiteral("Обрезка: ") + FCroppedFile);
    SetBusyState(true);

    // Everything the worker needs, taken now: it reads nothing of the window.
    TCropSaveRequest request =
        CutRequest(FScan, plan.CroppedFile, plan.Rect, chkNoTags->isChecked(), chkUncompressed->isChecked());
    StartCropSaveJob(
        FJobHandOver, std::move(request),
        [this, savedWidth, savedHeight, batchScan, number](std::string& croppedFile) {
            if (batchScan >= 0) {
                FRoll.Overview().Saved(batchScan, number);
                OverviewStrip->update();
            }
            CropSaved(QString::fromStdString(croppedFile), savedWidth, savedHeight);
        },
        [this](const TJobFailure& failure) { CropFailed(failure); });
}

void TForm1::CropSaved(const QString& croppedFile, int savedWidth, int savedHeight)
{
    SetStatusText(QStringLiteral("Сохранён и проверен, считывание: ") + croppedFile);
    FInputFile = croppedFile;
    DisplayTIFFAsync(FInputFile, QString::fromUtf8(kResultFolderLabel));
    SpEdWidth->SetValue(savedWidth);
    SpEdHeight->SetValue(savedHeight);
}

void TForm1::CropFailed(const TJobFailure& failure)
{
    if (failure.OutOfMemory) {
        Dialogs().ShowMessage(this, QString::fromStdString(OutOfMemoryText()));
        SetBusyState(false);
        return;
    }
    SetBusyState(false);
    Dialogs().ShowMessage(this, QString::fromStdString(CropErrorText(failure)));
}

TCutNaming TForm1::CutNaming() const
{
    return {FOutputFolder.toStdString(), EdPrefix->text().toStdString(), EdPostfix->text().toStdString()};
}
