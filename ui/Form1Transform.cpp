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

namespace {

// The found frames go with the image as the crop frame does; they keep their
// numbers, so that a frame saved before a turn keeps its file after it.
std::vector<TScanFrame> TransformedFrames(TTransformType transform, std::vector<TScanFrame> frames,
                                          std::int32_t imageWidth, std::int32_t imageHeight)
{
    for (TScanFrame& frame : frames) {
        TPoint size{frame.Width, frame.Height}, pos{frame.Left, frame.Top};
        TransformFrame(transform, {frame.Width, frame.Height}, {frame.Left, frame.Top}, imageWidth, imageHeight, size,
                       pos);
        frame.Left = pos.X;
        frame.Top = pos.Y;
        frame.Width = size.X;
        frame.Height = size.Y;
    }
    return frames;
}

}  // namespace

void TForm1::PerformImageTransform(TTransformType Transform)
{
    if (IsBusy() || !FScan.Words || FScan.Words->empty())
        return;
    SetBusyState(true);
    TPoint frameSize = FFrameSizeInPixels;
    TPoint framePos = FFramePosInPixels;
    if (Transform != ttInvert)
        TransformFrame(Transform, FFrameSizeInPixels, FFramePosInPixels, FScan.Width, FScan.Height, frameSize,
                       framePos);
    // Frames of the scan behind a shown saved crop are not on this image.
    const bool carryFrames = FRoll.Frames().Place() == TFramesPlace::Shown;
    std::vector<TScanFrame> frames =
        carryFrames ? TransformedFrames(Transform, FRoll.Frames().Frames(), FScan.Width, FScan.Height)
                    : std::vector<TScanFrame>{};
    TTransformRequest request{FScan.Words,       FScan.Width, FScan.Height, FScan.Samples,
                              FScan.Photometric, Transform,   FScan.Pages};
    StartTransformJob(
        FJobHandOver, std::move(request), FPublishedAdjustments,
        [this, Transform, frameSize, framePos, carryFrames, frames = std::move(frames)](TTransformResult& result) {
            if (carryFrames)
                FRoll.Frames().Replace(frames);
            TransformSucceeded(result, Transform, frameSize, framePos);
        },
        [this](const TJobFailure& failure) { TransformFailed(failure); });
}

void TForm1::TransformSucceeded(TTransformResult& result, TTransformType transform, TPoint frameSize, TPoint framePos)
{
    // A render of the old image still under way becomes stale.
    FRenderWorker->InvalidateRenders();
    ReleaseImage(false);
    FScan.Words = std::move(result.Words);
    FScan.Pages = std::move(result.Pages);
    FScan.Width = result.Width;
    FScan.Height = result.Height;
    FScan.Transform.Apply(transform);
    FCachedBitmap = std::move(result.Bitmap);

    ShowImageSize(result.Width, result.Height);
    setWindowTitle(QString::fromStdString(TransformedWindowTitle(FInputFile.toStdString())));
    UpdateStatusText();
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
