/*
 * Draws a scrollable row of scan thumbnails with their frames and marks, and turns mouse input
 * into callbacks for a clicked scan or a dragged height. Relayout derives the thumbnail places,
 * the scroll range and the number of thumbnail slots from the model and the strip's height;
 * painting, hit testing and scrolling all read that result. ModelChanged therefore has to follow a
 * change in the model's scans. Thumbnails arrive one by one through SetThumbnail, and a scan
 * without one is drawn as a plain block.
 */
#include "OverviewStrip.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int kGripHeight = 5;  // the top edge that drags the strip's height
constexpr int kButtonWidth = 120;
constexpr int kScrollBarHeight = 12;

const QColor kBackground(48, 48, 48);
const QColor kPending(80, 80, 80);
const QColor kFoundColour(90, 200, 255);
const QColor kHandColour(255, 170, 0);
const QColor kDeclinedColour(235, 60, 60);
const QColor kSavedFill(60, 200, 90, 90);
const QColor kSavedMark(90, 230, 120);
const QColor kCurrentColour(255, 255, 255);

QRect ToQRect(const TScanRect& rect) { return {rect.Left, rect.Top, rect.Width, rect.Height}; }

void DrawTick(QPainter& painter, const QRect& box)
{
    // A third of the box's shorter side, kept within 6 to 16 pixels: a 90 by 30 box gets a tick of
    // 10, a 90 by 60 box one of 16.
    const int size = std::clamp(std::min(box.width(), box.height()) / 3, 6, 16);
    const QPoint corner = box.topRight() + QPoint(-size - 2, 3);
    QPen pen(kSavedMark, 3);
    painter.setPen(pen);
    painter.drawPolyline(
        QList<QPoint>{corner + QPoint(0, size / 2), corner + QPoint(size / 3, size), corner + QPoint(size, 0)});
}

}  // namespace

TOverviewStrip::TOverviewStrip(const TOverview& model, QWidget* parent) : QWidget(parent), FModel(model)
{
    setObjectName(QStringLiteral("OverviewStrip"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held too, so that the cursor can change over the grip.
    setMouseTracking(true);
    SaveAllButton = new QPushButton(QStringLiteral("Сохранить\nвсе кадры"), this);
    SaveAllButton->setObjectName(QStringLiteral("BtnSaveAll"));
    SaveAllButton->setToolTip(QStringLiteral("Сохранить все найденные и поставленные рамки, ещё не сохранённые "
                                             "[Ctrl+Shift+S]; Esc — остановить"));
    SaveAllButton->setFocusPolicy(Qt::NoFocus);
    FScrollBar = new QScrollBar(Qt::Horizontal, this);
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
}

QRect TOverviewStrip::ThumbArea() const
{
    // Both sides are kept at 1 or more, so a strip smaller than its button and scroll bar still
    // gives the layout a valid area.
    return {kButtonWidth, kGripHeight, std::max(1, width() - kButtonWidth),
            std::max(1, height() - kGripHeight - kScrollBarHeight)};
}

void TOverviewStrip::Relayout()
{
    const QRect area = ThumbArea();
    FLayout = LayoutStrip(FModel.Scans(), area.height());
    // The scroll value is the strip pixel at the area's left edge: a total width of 1000 in an
    // area of 400 scrolls from 0 to 600, and a row that fits does not scroll.
    FScrollBar->setRange(0, std::max(0, FLayout.TotalWidth - area.width()));
    FScrollBar->setPageStep(area.width());
    FScrollBar->setSingleStep(40);
    // Thumbnails keep their index; slots added at the end are null and show as pending.
    FThumbnails.resize(std::size_t(FModel.Count()));
}

void TOverviewStrip::ModelChanged()
{
    Relayout();
    update();
}

void TOverviewStrip::ResetThumbnails()
{
    // Cleared before ModelChanged, whose resize then makes null slots only; otherwise pictures of
    // the former scans would stay at the same indexes.
    FThumbnails.clear();
    FCurrent = -1;
    FScrollBar->setValue(0);
    ModelChanged();
}

void TOverviewStrip::SetThumbnail(int scan, TSharedBitmap thumbnail)
{
    // A number without a slot is dropped, so the slots must exist, through Relayout, before
    // thumbnails are set.
    if (scan < 0 || scan >= int(FThumbnails.size()))
        return;
    FThumbnails[std::size_t(scan)] = std::move(thumbnail);
    update();
}

void TOverviewStrip::SetCurrent(int scan)
{
    FCurrent = scan;
    KeepCurrentInView();
    update();
}

void TOverviewStrip::KeepCurrentInView()
{
    // Covers -1, no current scan, and a number the layout does not hold yet.
    if (FCurrent < 0 || FCurrent >= int(FLayout.Thumbs.size()))
        return;
    FScrollBar->setValue(ScrollToShow(FLayout.Thumbs[std::size_t(FCurrent)], ThumbArea().width(), FScrollBar->value()));
}

QRect TOverviewStrip::ThumbRect(int scan) const
{
    if (scan < 0 || scan >= int(FLayout.Thumbs.size()))
        return {};
    const QRect area = ThumbArea();
    // From strip to widget coordinates: a thumbnail at 500 with the scroll at 300 and the area
    // starting at 120 is drawn at 320.
    return ToQRect(FLayout.Thumbs[std::size_t(scan)]).translated(area.left() - FScrollBar->value(), area.top());
}

std::int64_t TOverviewStrip::ThumbnailBytes() const
{
    std::int64_t bytes = 0;
    // Widened to 64 bits before the multiplication, so the product cannot overflow an int.
    for (const TSharedBitmap& thumb : FThumbnails)
        if (thumb)
            bytes += std::int64_t(thumb->Stride()) * thumb->Height();
    return bytes;
}

void TOverviewStrip::resizeEvent(QResizeEvent*)
{
    SaveAllButton->setGeometry(4, kGripHeight + 4, kButtonWidth - 8, std::min(56, height() - kGripHeight - 8));
    FScrollBar->setGeometry(kButtonWidth, height() - kScrollBarHeight, std::max(1, width() - kButtonWidth),
                            kScrollBarHeight);
    // The thumbnails' size follows the strip's height, so a resize moves them all; the scroll
    // range has to be renewed before the current scan is brought back into view, as setValue
    // clamps to that range.
    Relayout();
    KeepCurrentInView();
}

void TOverviewStrip::DrawScan(QPainter& painter, int index, const QRect& thumb) const
{
    const TOverviewScan& scan = FModel.Scan(index);
    const TSharedBitmap& bitmap = FThumbnails[std::size_t(index)];
    if (bitmap) {
        // The QImage wraps the bitmap's own memory without a copy, so it must not outlive the
        // bitmap; here it lasts for one draw.
        const QImage image(bitmap->Bits(), bitmap->Width(), bitmap->Height(), qsizetype(bitmap->Stride()),
                           QImage::Format_BGR888);
        painter.drawImage(thumb, image);
    } else {
        painter.fillRect(thumb, kPending);
    }
    const TScanRect inStrip{thumb.left(), thumb.top(), thumb.width(), thumb.height()};
    for (const TOverviewFrame& frame : scan.Frames) {
        // With the finder's option off only the user's own frames are drawn.
        if (scan.State == TOverviewState::NotSearched && !frame.Hand)
            continue;
        const QRect box = ToQRect(FrameInThumb(scan, frame, inStrip));
        if (frame.Saved)
            painter.fillRect(box, kSavedFill);
        const bool hand = LookOf(frame) == TFrameLook::Hand;
        QPen pen(hand ? kHandColour : kFoundColour, 2, hand ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt outlines a rectangle one pixel beyond its width and height, hence the -1 on the right
        // and bottom.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (frame.Saved)
            DrawTick(painter, box);
    }
    if (scan.State == TOverviewState::Declined || scan.State == TOverviewState::Unreadable) {
        painter.setPen(QPen(kDeclinedColour, 2, Qt::DotLine));
        painter.drawRect(thumb.adjusted(1, 1, -2, -2));
        if (scan.State == TOverviewState::Unreadable) {
            painter.drawLine(thumb.topLeft(), thumb.bottomRight());
            painter.drawLine(thumb.topRight(), thumb.bottomLeft());
        }
    }
    // A scan saved whole has no frame to carry the tick, so the thumbnail itself gets it.
    if (scan.SavedWhole && scan.Frames.empty())
        DrawTick(painter, thumb);
    if (index == FCurrent) {
        painter.setPen(QPen(kCurrentColour, 2));
        // Set outside the thumbnail's edge, so that it does not cover the picture or the dotted
        // border.
        painter.drawRect(thumb.adjusted(-3, -3, 2, 2));
    }
}

void TOverviewStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.fillRect(QRect(0, 0, width(), 1), QColor(90, 90, 90));
    const QRect area = ThumbArea();
    // Keeps half-scrolled thumbnails out of the button's column and the scroll bar. The clip
    // reaches up over the grip so that the top of the current scan's outline is not cut off.
    painter.setClipRect(area.adjusted(0, -kGripHeight, 0, 0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The layout is only as new as the last Relayout, so the loop stops at the shorter of the two
    // counts.
    for (int i = 0; i < FModel.Count() && i < int(FLayout.Thumbs.size()); ++i) {
        const QRect thumb = ThumbRect(i);
        if (thumb.right() < area.left() || thumb.left() > area.right())
            continue;
        DrawScan(painter, i, thumb);
    }
}

void TOverviewStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (at.y() < kGripHeight) {
        FResizing = true;
        // Measured on the screen, since the strip's own coordinates can shift while its height
        // changes under the mouse.
        FResizeStartY = int(event->globalPosition().y());
        FResizeStartHeight = height();
        return;
    }
    const QRect area = ThumbArea();
    if (!area.contains(at))
        return;
    // The hit test works in layout coordinates, so the click is moved by the area's origin and the
    // scroll value, the reverse of ThumbRect.
    const TStripHit hit = HitInStrip(FModel, FLayout, at.x() - area.left() + FScrollBar->value(), at.y() - area.top());
    // A click on a thumbnail but on none of its frames passes -1 as the frame.
    if (hit.Scan >= 0 && OnScanClicked)
        OnScanClicked(hit.Scan, hit.Frame.value_or(-1));
}

void TOverviewStrip::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    setCursor(FResizing || at.y() < kGripHeight ? Qt::SizeVerCursor : Qt::ArrowCursor);
    // Dragging up makes the strip taller: a start at height 100 and screen y 700, now at 680, asks
    // for 120. The strip only reports the wish, unclamped; the callback decides on the height.
    if (FResizing && OnHeightDragged)
        OnHeightDragged(FResizeStartHeight + FResizeStartY - int(event->globalPosition().y()));
}

void TOverviewStrip::mouseReleaseEvent(QMouseEvent*) { FResizing = false; }

void TOverviewStrip::wheelEvent(QWheelEvent* event)
{
    // The vertical wheel comes first, the horizontal one serves when it is still. A usual notch of
    // 120 scrolls 120 pixels, and turning the wheel up goes left.
    const int steps = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    FScrollBar->setValue(FScrollBar->value() - steps);
    event->accept();
}
