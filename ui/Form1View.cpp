// The image view's paint: the bitmap scaled to fit and centred, the crop
// frame over it, and the status text that every paint refreshes.
#include <QFileInfo>
#include <QPainter>

#include "ColorBox.h"
#include "DashPattern.h"
#include "StatusText.h"
#include "UpDown.h"
#include "Unit1.h"
#include "ViewPicture.h"

namespace {

// Fills the view when there is no image, and the margins around the picture when there is one.
const QColor kViewGrey(128, 128, 128);

QRect ToQRect(const TViewRect& rect) { return QRect(rect.Left, rect.Top, rect.Width, rect.Height); }

// A run of pixels from a up to but not including b.
void DrawSegment(QPainter& canvas, const TDashSegment& segment, const QColor& colour)
{
    // A segment with equal ends falls into this first branch and draws nothing, its width being 0.
    if (segment.Y0 == segment.Y1) {
        // The end pixel is left out in either direction: from X0 = 10 leftwards to X1 = 4 the run
        // covers pixels 5 to 10, so it starts at X1 + 1 and is 6 wide.
        const int left = segment.X1 >= segment.X0 ? segment.X0 : segment.X1 + 1;
        const int width = std::abs(segment.X1 - segment.X0);
        if (width > 0)
            canvas.fillRect(left, segment.Y0, width, 1, colour);
    } else if (segment.X0 == segment.X1) {
        const int top = segment.Y1 >= segment.Y0 ? segment.Y0 : segment.Y1 + 1;
        const int height = std::abs(segment.Y1 - segment.Y0);
        if (height > 0)
            canvas.fillRect(segment.X0, top, 1, height, colour);
    } else {
        canvas.setPen(QPen(colour, 0));
        canvas.drawLine(segment.X0, segment.Y0, segment.X1, segment.Y1);
    }
}

}  // namespace

// Works out the layout afresh on each paint from the view's present size, so a resize needs no
// bookkeeping here. The order matters: margins and picture first, then the frame on top of them.
void TForm1::ImageViewerPaintContent(QPainter& canvas)
{
    const QRect view = ImageViewer->rect();
    // Without a bitmap the paint ends here, leaving FCurrentScale and the status text as they
    // were.
    if (!FCachedBitmap) {
        canvas.fillRect(view, kViewGrey);
        return;
    }
    const TViewLayout layout =
        ComputeViewLayout(view.width(), view.height(), FCachedBitmap->Width(), FCachedBitmap->Height());
    FCurrentScale = layout.Scale;
    const QRect picture = ToQRect(layout.Picture);

    // The grey around the picture; the picture itself covers the rest.
    const QRegion around = QRegion(view).subtracted(QRegion(picture));
    // ImageViewer is set to paint opaquely, so Qt clears nothing beforehand; a margin left out
    // here would keep stale pixels.
    for (const QRect& part : around)
        canvas.fillRect(part, kViewGrey);
    FViewPicture->Draw(canvas, FCachedBitmap, picture);

    // The frame is held in image pixels and converted to view pixels for each paint, so scaling
    // the view never rounds the stored frame.
    const TViewRect frame =
        FrameRectInView(layout, FFramePosInPixels.X, FFramePosInPixels.Y, FFrameSizeInPixels.X, FFrameSizeInPixels.Y);
    canvas.setBrush(Qt::NoBrush);
    if (FImageHasFocus)
        DrawDashedRect(canvas, frame, ColorBox1->Selected(), ColorBox2->Selected(), UpDnDash->Position(),
                       UpDnBlank->Position());
    else
        DrawFrameOutline(canvas, frame, ColorBox1->Selected());

    UpdateStatusText();
}

void TForm1::DrawFrameOutline(QPainter& canvas, const TViewRect& rect, const QColor& colour)
{
    if (rect.Width <= 0 || rect.Height <= 0)
        return;
    // The lines lie inside the rectangle: the last row is Bottom() - 1 and the last column Right()
    // - 1.
    canvas.fillRect(rect.Left, rect.Top, rect.Width, 1, colour);
    canvas.fillRect(rect.Left, rect.Bottom() - 1, rect.Width, 1, colour);
    canvas.fillRect(rect.Left, rect.Top, 1, rect.Height, colour);
    canvas.fillRect(rect.Right() - 1, rect.Top, 1, rect.Height, colour);
}

void TForm1::DrawDashedRect(QPainter& canvas, const TViewRect& rect, const QColor& colour1, const QColor& colour2,
                            std::int32_t dashLength, std::int32_t gapLength)
{
    // A pattern needs a dash of at least one pixel; with none the frame falls back to the plain
    // outline in the first colour.
    if (dashLength <= 0) {
        DrawFrameOutline(canvas, rect, colour1);
        return;
    }
    for (const TDashSegment& segment : DashedRectSegments(rect, dashLength, gapLength))
        DrawSegment(canvas, segment, segment.Colour == 0 ? colour1 : colour2);
}

void TForm1::UpdateStatusText()
{
    std::string text;
    // While the image has the focus the text tells the crop margins and the arrow-key step;
    // otherwise it tells the place in the roll and the file name.
    if (FImageHasFocus) {
        const TCropMargins margins = CropMargins(FScan.Width, FScan.Height, FFramePosInPixels.X, FFramePosInPixels.Y,
                                                 FFrameSizeInPixels.X, FFrameSizeInPixels.Y);
        text = CropMarginsStatusText(margins, ArrowStep());
    } else {
        text = FilePositionStatusText(FRoll.Current(), FRoll.Count(), QFileInfo(FInputFile).fileName().toStdString());
    }
    // The note is shown only while the frame has exactly the stored position and size. Moving the
    // frame by one pixel hides the note, and moving it back shows it again, since the note itself
    // is not cleared here.
    const bool frameWhereSearchLeftIt =
        FFramePosInPixels == FFilmFrameNotePos && FFrameSizeInPixels == FFilmFrameNoteSize;
    if (!FFilmFrameNote.isEmpty() && frameWhereSearchLeftIt) {
        SetStatusText(FFilmFrameNote + QStringLiteral(".    ") + QString::fromStdString(text));
        return;
    }
    SetStatusText(QString::fromStdString(text));
}
