// Moving the frame: the arrow commands in steps chosen by the modifier keys,
// and dragging with the left mouse button.
#include <QAction>
#include <algorithm>
#include <iterator>

#include "Unit1.h"

// Moves the crop frame by changing FFramePosInPixels, its top-left corner in image pixels. An
// arrow command shifts one axis by a step or, while FImageHasFocus is false, passes the key on to
// the focused control. For the mouse, a press inside the frame stores the grip in FDragOffset and
// sets FDragging, each move works out the position from that grip, and the release ends the drag.
// Both ways finish with a repaint, FrameMovedByHand and the loupe.
void TForm1::ArrowExecute(QAction* action)
{
    struct TArrow {
        QAction* Action;
        Qt::Key Key;
        std::int32_t TPoint::*Axis;
        int Direction;
    };
    const TArrow arrows[] = {
        {Left, Qt::Key_Left, &TPoint::X, -1},
        {Right, Qt::Key_Right, &TPoint::X, +1},
        {Up, Qt::Key_Up, &TPoint::Y, -1},
        {Down, Qt::Key_Down, &TPoint::Y, +1},
    };
    const auto arrow = std::find_if(std::begin(arrows), std::end(arrows),
                                    [action](const TArrow& candidate) { return action && candidate.Action == action; });
    if (arrow == std::end(arrows))
        return;
    // The arrows keep their usual meaning in the focused control.
    if (!FImageHasFocus) {
        ForwardKeyToActiveControl(arrow->Key);
        return;
    }
    // The furthest position that keeps the frame inside the image: a width of 6000 and a frame of
    // 2400 give 3600. A frame larger than the image makes it negative.
    const TPoint upperLimit = {FScan.Width - FFrameSizeInPixels.X, FScan.Height - FFrameSizeInPixels.Y};
    // Summed in 64 bits, so a position near the 32-bit limit cannot wrap before ArrowFramePosition
    // sees it.
    const std::int64_t wanted = std::int64_t(FFramePosInPixels.*arrow->Axis) + arrow->Direction * ArrowStep();
    FFramePosInPixels.*arrow->Axis = ArrowFramePosition(wanted, upperLimit.*arrow->Axis);
    ImageViewer->update();
    FrameMovedByHand();
    const bool horizontal = arrow->Axis == &TPoint::X;
    ShowLoupe(CornerAfterArrow(Loupe->Corner(), horizontal ? arrow->Direction : 0, horizontal ? 0 : arrow->Direction),
              TLoupeHold::UntilDelay);
}

void TForm1::FocusImageView()
{
    FImageHasFocus = true;
    ImageViewer->setFocus(Qt::MouseFocusReason);
    ImageViewer->update();
}

void TForm1::ImageViewerMouseDown(Qt::MouseButton button, int X, int Y)
{
    // Another button, or no image, marks the image as focused without moving the keyboard focus or
    // starting a drag.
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
    if (button != Qt::LeftButton)
        return;
    // Cleared whether or not the press began a drag, so that moves after the release leave the
    // frame alone.
    FDragging = false;
    Loupe->EndDrag();
}

void TForm1::DragFrameTo(int X, int Y)
{
    if (!FCachedBitmap)
        return;
    const TViewLayout layout = LayoutForScale(FCurrentScale, ImageViewer->width(), ImageViewer->height(),
                                              FCachedBitmap->Width(), FCachedBitmap->Height());
    FFramePosInPixels.X =
        DraggedFramePosition(X, layout.Picture.Left, FCurrentScale, FDragOffset.X, FScan.Width - FFrameSizeInPixels.X);
    FFramePosInPixels.Y =
        DraggedFramePosition(Y, layout.Picture.Top, FCurrentScale, FDragOffset.Y, FScan.Height - FFrameSizeInPixels.Y);
    ImageViewer->update();
    FrameMovedByHand();
    ShowLoupe(CornerNearestGrip(FDragOffset, FFrameSizeInPixels), TLoupeHold::WhileDragging);
}
