// The loupe follows the frame's moves while its setting is on: the arrows
// watch the corner they move toward, a drag the corner it holds the frame by.
#include <QCheckBox>
#include <QWheelEvent>

#include "ColorBox.h"
#include "Loupe.h"
#include "Unit1.h"

void TForm1::ShowLoupe(TFrameCorner corner, TLoupeHold hold)
{
    // The scale comes from the first paint; before it the corner has no place in the view.
    if (!chkLoupe->isChecked() || !FCachedBitmap || !FScan.Words || FScan.Words->empty() || FCurrentScale <= 0)
        return;
    const TViewLayout layout = LayoutForScale(FCurrentScale, ImageViewer->width(), ImageViewer->height(),
                                              FCachedBitmap->Width(), FCachedBitmap->Height());
    const TViewRect frame =
        FrameRectInView(layout, FFramePosInPixels.X, FFramePosInPixels.Y, FFrameSizeInPixels.X, FFrameSizeInPixels.Y);
    TLoupeScene scene;
    scene.Words = FScan.Words;
    scene.Width = FScan.Width;
    scene.Height = FScan.Height;
    scene.Samples = FScan.Samples;
    scene.Photometric = FScan.Photometric;
    scene.Adjustments = CurrentAdjustments();
    scene.FramePos = FFramePosInPixels;
    scene.FrameSize = FFrameSizeInPixels;
    scene.LineColour = ColorBox1->Selected();
    Loupe->Follow(std::move(scene), corner, CornerInView(frame, corner), hold);
}

void TForm1::ZoomLoupe(int steps)
{
    Loupe->ZoomBy(steps);
    const bool dragging = Loupe->State() == TLoupeState::HeldByDrag;
    ShowLoupe(Loupe->Corner(), dragging ? TLoupeHold::WhileDragging : TLoupeHold::UntilDelay);
}

bool TForm1::LoupeWheel(QWheelEvent& event)
{
    const int delta = event.angleDelta().y();
    const bool plain = (LastShiftState & (ssShift | ssCtrl | ssAlt)) == 0;
    if (!Loupe->isVisible() || !plain || delta == 0 ||
        !Loupe->rect().contains(Loupe->mapFromGlobal(event.globalPosition().toPoint())))
        return false;
    ZoomLoupe(delta > 0 ? +1 : -1);
    event.accept();
    return true;
}
