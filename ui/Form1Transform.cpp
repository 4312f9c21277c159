// The transform job: a lossless turn, mirror or inversion of the shown image
// made on a worker thread; the frame is carried along to cover the same
// picture, and the title marks the image as changed.
#include <QLabel>

#include "Dialogs.h"
#include "JobStarters.h"
#include "OutOfMemoryText.h"
#include "SpinEdit.h"
#include "TitleText.h"
#include "Unit1.h"

void TForm1::PerformImageTransform(TTransformType Transform)
{
    if (IsBusy() || !FOriginalWords || FOriginalWords->empty())
        return;
    SetBusyState(true);
    TPoint frameSize = FFrameSizeInPixels;
    TPoint framePos = FFramePosInPixels;
    if (Transform != ttInvert)
        TransformFrame(Transform, FFrameSizeInPixels, FFramePosInPixels, FOriginalWidth, FOriginalHeight, frameSize,
                       framePos);
    TTransformRequest request{FOriginalWords,   FOriginalWidth,       FOriginalHeight,
                              FOriginalSamples, FOriginalPhotometric, Transform};
    StartTransformJob(
        FJobHandOver, std::move(request), FPublishedAdjustments,
        [this, Transform, frameSize, framePos](TTransformResult& result) {
            TransformSucceeded(result, Transform, frameSize, framePos);
        },
        [this](const TJobFailure& failure) { TransformFailed(failure); });
}

void TForm1::TransformSucceeded(TTransformResult& result, TTransformType transform, TPoint frameSize, TPoint framePos)
{
    // A render of the old image still under way becomes stale.
    FRenderWorker->InvalidateRenders();
    ReleaseImage(false);
    FOriginalWords = std::move(result.Words);
    FOriginalWidth = result.Width;
    FOriginalHeight = result.Height;
    FCachedBitmap = std::move(result.Bitmap);

    ShowImageSize(result.Width, result.Height);
    setWindowTitle(QString::fromStdString(TransformedWindowTitle(FInputFile.toStdString())));
    UpdateStatusText();
    FTransformState.Apply(transform);

    if (transform != ttInvert) {
        FFramePosInPixels = framePos;
        FFrameSizeInPixels = frameSize;
        TCouplingSuspended suspended(RatioLock);
        SpEdWidth->SetValue(frameSize.X);
        SpEdHeight->SetValue(frameSize.Y);
        SyncTemplateSelection();
    }

    FImageHasFocus = true;
    ImageViewer->setFocus(Qt::OtherFocusReason);
    ImageViewer->update();
    SetBusyState(false);
    if (!(result.Adjustments == CurrentAdjustments()))
        RequestRender();
}

void TForm1::TransformFailed(const TJobFailure& failure)
{
    Dialogs().ShowMessage(
        this, QString::fromStdString(failure.OutOfMemory ? OutOfMemoryText() : TransformErrorText(failure)));
    SetBusyState(false);
}
