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

    TCropSaveRequest request;
    try {
        request.IsBigEndian = IsBigEndianFile(FInputFile.toStdString());
    } catch (...) {
        // The source has gone or shrunk: nothing is started.
        Dialogs().ShowMessage(this, QString::fromStdString(ClassifyFailure(std::current_exception()).Message));
        return;
    }

    TCropPlanInput input;
    input.FramePos = FFramePosInPixels;
    input.FrameSize = FFrameSizeInPixels;
    input.ImageWidth = FOriginalWidth;
    input.ImageHeight = FOriginalHeight;
    input.DoCrop = DoCrop;
    input.InputFile = FInputFile.toStdString();
    input.OutputFolder = FOutputFolder.toStdString();
    input.Prefix = EdPrefix->text().toStdString();
    input.Postfix = EdPostfix->text().toStdString();
    // A frame of a strip gets its own file, named by the found frame it covers most.
    const TCropRect rect = ClampFrameIntoImage(input.FramePos, input.FrameSize, input.ImageWidth, input.ImageHeight);
    const std::optional<int> number =
        DoCrop ? FScanFrames.CropNumber(rect.X, rect.Y, rect.Width, rect.Height) : std::nullopt;
    if (number) {
        input.FrameNumber = *number;
        input.FrameCount = FScanFrames.Count();
        FScanFrames.SetCurrent(*number - 1);
        UpdateNavigationCaptions(FCurrentIndex);
    }
    const TCropPlan plan = PlanCrop(input);
    // A crop of a batch scan as shown marks its frame saved in the overview.
    const int batchScan = DoCrop && FShownFile == FFileList.value(FCurrentIndex) ? FCurrentIndex : -1;

    FOutputFolder = QString::fromStdString(WithTrailingSeparator(plan.OutputFolder));
    FCroppedFile = QString::fromStdString(plan.CroppedFile);
    const int savedWidth = SpEdWidth->Value();
    const int savedHeight = SpEdHeight->Value();
    SetStatusText(QStringLiteral("Обрезка: ") + FCroppedFile);
    SetBusyState(true);

    // Everything the worker needs, taken now: it reads nothing of the window.
    request.CroppedFile = plan.CroppedFile;
    request.Words = FOriginalWords;
    request.ImageWidth = FOriginalWidth;
    request.ImageHeight = FOriginalHeight;
    request.Samples = FOriginalSamples;
    request.Rect = plan.Rect;
    request.RemainingPercent = plan.RemainingPercent;
    request.NoTags = chkNoTags->isChecked();
    request.Uncompressed = chkUncompressed->isChecked();
    request.OriginalOrientation = FTransformState.IsOriginalOrientation();
    request.Tags = CurrentTags;
    request.ExifInteropTags = CurrentExifInteropTags;
    request.Format = FSourceFormat;
    request.Pages = FPages;
    StartCropSaveJob(
        FJobHandOver, std::move(request),
        [this, savedWidth, savedHeight, batchScan, number](std::string& croppedFile) {
            if (batchScan >= 0) {
                FOverview.Saved(batchScan, number);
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
