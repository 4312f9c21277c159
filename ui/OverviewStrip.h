#pragma once
// The overview strip under the image view: a thumbnail of every scan of the
// batch with its frames drawn in, the current scan marked and kept in view,
// and the button that saves every frame. It draws what the model says and
// reports clicks; the window decides.
#include <QWidget>
#include <functional>
#include <vector>

#include "DisplayBitmap.h"
#include "Overview.h"

class QPushButton;
class QScrollBar;

class TOverviewStrip : public QWidget {
    Q_OBJECT
public:
    TOverviewStrip(const TOverview& model, QWidget* parent);

    // After the model changed: the batch, a scan read, a mark.
    void ModelChanged();
    // A new batch: no thumbnail yet.
    void ResetThumbnails();
    void SetThumbnail(int scan, TSharedBitmap thumbnail);
    void SetCurrent(int scan);
    int Current() const { return FCurrent; }
    // Where a scan's thumbnail is drawn, in the strip's own coordinates.
    QRect ThumbRect(int scan) const;
    // The pixels the thumbnails hold, for the memory budget.
    std::int64_t ThumbnailBytes() const;

    QPushButton* SaveAllButton = nullptr;
    // A click on a thumbnail: the scan and the frame under the mouse, -1 for none.
    std::function<void(int scan, int frame)> OnScanClicked;
    // The user dragged the strip's top edge to this height.
    std::function<void(int height)> OnHeightDragged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect ThumbArea() const;
    void Relayout();
    void KeepCurrentInView();
    void DrawScan(QPainter& painter, int index, const QRect& thumb) const;

    const TOverview& FModel;
    std::vector<TSharedBitmap> FThumbnails;
    TStripLayout FLayout;
    QScrollBar* FScrollBar = nullptr;
    int FCurrent = -1;
    bool FResizing = false;
    int FResizeStartY = 0, FResizeStartHeight = 0;
};
