// Moving the frame: the arrow commands in steps chosen by the modifier keys,
// and dragging with the left mouse button.
#include <QAction>

#include "Unit1.h"

void TForm1::ArrowExecute(QAction* action)
{
    const QString name = action ? action->objectName() : QString();
    if (!FImageHasFocus) {
        // The arrows keep their usual meaning in the focused control.
        if (name == QLatin1String("Left"))
            ForwardKeyToActiveControl(Qt::Key_Left);
        else if (name == QLatin1String("Right"))
            ForwardKeyToActiveControl(Qt::Key_Right);
        else if (name == QLatin1String("Up"))
            ForwardKeyToActiveControl(Qt::Key_Up);
        else if (name == QLatin1String("Down"))
            ForwardKeyToActiveControl(Qt::Key_Down);
        return;
    }
    const std::int64_t step = ArrowStep();
    const std::int32_t maxLeft = FOriginalWidth - FFrameSizeInPixels.X;
    const std::int32_t maxTop = FOriginalHeight - FFrameSizeInPixels.Y;
    if (name == QLatin1String("Left"))
        FFramePosInPixels.X = ArrowFramePosition(FFramePosInPixels.X - step, maxLeft);
    else if (name == QLatin1String("Right"))
        FFramePosInPixels.X = ArrowFramePosition(FFramePosInPixels.X + step, maxLeft);
    else if (name == QLatin1String("Up"))
        FFramePosInPixels.Y = ArrowFramePosition(FFramePosInPixels.Y - step, maxTop);
    else if (name == QLatin1String("Down"))
        FFramePosInPixels.Y = ArrowFramePosition(FFramePosInPixels.Y + step, maxTop);
    else
        return;
    ImageViewer->update();
}

void TForm1::FocusImageView()
{
    FImageHasFocus = true;
    ImageViewer->setFocus(Qt::MouseFocusReason);
    ImageViewer->update();
}

void TForm1::ImageViewerMouseDown(Qt::MouseButton button, int X, int Y)
{
    if (button != Qt::LeftButton || !FCachedBitmap) {
        FImageHasFocus = true;
        ImageViewer->update();
        return;
    }
    const TViewLayout layout = LayoutForScale(FCurrentScale, ImageViewer->width(), ImageViewer->height(),
                                              FCachedBitmap->Width(), FCachedBitmap->Height());
    const TViewRect frame =
        FrameRectInView(layout, FFramePosInPixels.X, FFramePosInPixels.Y, FFrameSizeInPixels.X, FFrameSizeInPixels.Y);
    if (frame.Contains(X, Y) && FCurrentScale > 0) {
        FDragging = true;
        const TImageOffset offset = DragOffsetInFrame(frame, FCurrentScale, X, Y);
        FDragOffset = {offset.X, offset.Y};
    }
    FocusImageView();
}

void TForm1::ImageViewerMouseMove(int X, int Y)
{
    if (FDragging)
        DragFrameTo(X, Y);
}

void TForm1::ImageViewerMouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        FDragging = false;
}

void TForm1::DragFrameTo(int X, int Y)
{
    if (!FCachedBitmap)
        return;
    const TViewLayout layout = LayoutForScale(FCurrentScale, ImageViewer->width(), ImageViewer->height(),
                                              FCachedBitmap->Width(), FCachedBitmap->Height());
    FFramePosInPixels.X = DraggedFramePosition(X, layout.Picture.Left, FCurrentScale, FDragOffset.X,
                                               FOriginalWidth - FFrameSizeInPixels.X);
    FFramePosInPixels.Y = DraggedFramePosition(Y, layout.Picture.Top, FCurrentScale, FDragOffset.Y,
                                               FOriginalHeight - FFrameSizeInPixels.Y);
    ImageViewer->update();
}
