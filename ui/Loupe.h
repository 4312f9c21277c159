#pragma once
// The loupe: while the crop frame moves, the scan's true pixels around the
// watched corner at 100, 200 or 400 %, with the frame's line on them. It
// renders only its own few pixels, from the shown samples with the view's
// adjustments, and changes no sample. Its geometry is ui/logic/LoupeGeometry.h.
#include <QColor>
#include <QImage>
#include <QStaticText>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <vector>

#include "Adjustments.h"
#include "LoupeGeometry.h"
#include "SampleArray.h"

// What the loupe shows: the shown image, how the view renders it, the frame.
struct TLoupeScene {
    TSharedSamples Words;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Samples = 0;
    std::uint16_t Photometric = 0;
    TAdjustments Adjustments;
    TPoint FramePos;
    TPoint FrameSize;
    QColor LineColour;
};

// Lingering: the countdown to hiding runs; HeldByDrag: the mouse button that
// drags the frame is down, and the loupe stays until it is let go.
enum class TLoupeState { Hidden, HeldByDrag, Lingering };

// How long one move keeps the loupe up.
enum class TLoupeHold { UntilDelay, WhileDragging };

class TLoupe : public QWidget {
    Q_OBJECT
public:
    // A child of the view, over it; the mouse goes through it to the view.
    explicit TLoupe(QWidget* view);

    // The frame moved: show the corner's pixels beside its point in the view.
    void Follow(TLoupeScene scene, TFrameCorner corner, TPoint cornerInView, TLoupeHold hold);
    // The drag was let go: the countdown starts.
    void EndDrag();
    // Shown or not, the zoom steps up (positive) or down; the next Follow shows it.
    void ZoomBy(int steps);
    // Hidden at once; the shown image is let go.
    void Dismiss();

    TLoupeState State() const { return FState; }
    TFrameCorner Corner() const { return FCorner; }
    std::int32_t Zoom() const { return FZoom; }
    const TLoupePicture& Picture() const { return FPicture; }
    // Tests shorten it.
    void SetHideDelay(std::chrono::milliseconds delay) { FHideTimer.setInterval(delay); }

    // The picture's side in loupe pixels: 192, 96 or 48 image pixels across.
    static constexpr int kSide = 192;
    static constexpr std::chrono::milliseconds kHideDelay{1200};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RenderPixels();
    QString Caption() const;
    int CaptionHeight() const;

    TLoupeScene FScene;
    TFrameCorner FCorner;
    std::int32_t FZoom = kLoupeZooms.front();
    TLoupePicture FPicture;
    std::vector<std::uint8_t> FRendered;  // Picture().Shown rendered, blue, green, red
    QImage FPixels;                       // the same enlarged by the zoom
    QStaticText FCaption;
    TLoupeState FState = TLoupeState::Hidden;
    QTimer FHideTimer;
};
