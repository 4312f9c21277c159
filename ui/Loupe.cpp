#include "Loupe.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <exception>

#include "DisplayRender.h"

namespace {

constexpr int kBorder = 1;
constexpr int kGapToCorner = 12;  // view pixels between the corner and the loupe
// Light on the dark theme and on dense negatives alike, where a dark edge would vanish.
const QColor kBorderColour(200, 200, 200);
const QColor kCaptionBand(40, 40, 40);
const QColor kOutsideImage(128, 128, 128);  // the view's own grey
const QColor kCaptionText(230, 230, 230);

}  // namespace

TLoupe::TLoupe(QWidget* view) : QWidget(view)
{
    setObjectName(QStringLiteral("Loupe"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Not opaque: the view then paints its whole rectangle at once, a plain copy, instead of around the loupe.
    hide();
    FHideTimer.setSingleShot(true);
    FHideTimer.setInterval(kHideDelay);
    connect(&FHideTimer, &QTimer::timeout, this, &TLoupe::Dismiss);
}

void TLoupe::Follow(TLoupeScene scene, TFrameCorner corner, TPoint cornerInView, TLoupeHold hold)
{
    FScene = std::move(scene);
    FCorner = corner;
    FPicture = LoupePicture(FScene.FramePos, FScene.FrameSize, {FScene.Width, FScene.Height}, FCorner, FZoom, kSide);
    RenderPixels();

    const TPoint box{kSide + 2 * kBorder, kSide + 2 * kBorder + CaptionHeight()};
    const QWidget* view = parentWidget();
    const TViewRect place = PlaceLoupe({view->width(), view->height()}, cornerInView, FCorner, box, kGapToCorner);
    setGeometry(place.Left, place.Top, place.Width, place.Height);

    if (hold == TLoupeHold::WhileDragging) {
        FState = TLoupeState::HeldByDrag;
        FHideTimer.stop();
    } else {
        FState = TLoupeState::Lingering;
        FHideTimer.start();
    }
    show();
    update();
}

void TLoupe::EndDrag()
{
    if (FState != TLoupeState::HeldByDrag)
        return;
    FState = TLoupeState::Lingering;
    FHideTimer.start();
}

void TLoupe::ZoomBy(int steps) { FZoom = LoupeZoomAfter(FZoom, steps); }

void TLoupe::Dismiss()
{
    FHideTimer.stop();
    FState = TLoupeState::Hidden;
    hide();
    FScene = {};
    FPixels = {};
}

void TLoupe::RenderPixels()
{
    const TImageRect& shown = FPicture.Shown;
    if (shown.Width <= 0 || shown.Height <= 0 || !FScene.Words) {
        FPixels = {};
        return;
    }
    const std::size_t stride = std::size_t(shown.Width) * 3;
    FRendered.resize(stride * std::size_t(shown.Height));
    try {
        const TAdjustments& a = FScene.Adjustments;
        RenderWindowInto(FScene.Words->span(), FScene.Width, FScene.Height, FScene.Samples, FScene.Photometric,
                         {shown.Left, shown.Top, shown.Width, shown.Height}, a.Brightness, a.SContrast, a.Gamma,
                         FRendered.data(), stride);
    } catch (const std::exception&) {
        FPixels = {};  // a colour model the view cannot show either: grey
        return;
    }
    // Enlarged here, each pixel a square, so that the paint is a plain copy like the view's.
    const QSize size(shown.Width * FZoom, shown.Height * FZoom);
    if (FPixels.size() != size)
        FPixels = QImage(size, QImage::Format_RGB32);
    for (int y = 0; y < shown.Height; ++y) {
        const std::uint8_t* from = FRendered.data() + std::size_t(y) * stride;
        auto* to = reinterpret_cast<QRgb*>(FPixels.scanLine(y * FZoom));
        for (int x = 0; x < shown.Width; ++x, from += 3)
            std::fill_n(to + x * FZoom, FZoom, qRgb(from[2], from[1], from[0]));
        for (int copy = 1; copy < FZoom; ++copy)
            std::memcpy(FPixels.scanLine(y * FZoom + copy), to, std::size_t(size.width()) * sizeof(QRgb));
    }
}

QString TLoupe::Caption() const { return QStringLiteral("%1 %   + −, колёсико").arg(FZoom * 100); }

int TLoupe::CaptionHeight() const { return fontMetrics().height() + 4; }

void TLoupe::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBorderColour);
    const QRect picture(kBorder, kBorder, kSide, kSide);
    painter.fillRect(picture, kOutsideImage);
    const auto onWidget = [&](const TViewRect& r) {
        return QRect(picture.left() + r.Left, picture.top() + r.Top, r.Width, r.Height);
    };
    if (!FPixels.isNull())
        painter.drawImage(onWidget(FPicture.ShownOnLoupe).topLeft(), FPixels);
    for (const TViewRect& line : FPicture.FrameLine)
        painter.fillRect(onWidget(line), FScene.LineColour);
    const QRect caption(kBorder, picture.bottom() + 1, kSide, CaptionHeight());
    painter.fillRect(caption, kCaptionBand);
    painter.setPen(kCaptionText);
    // Laid out once per zoom: shaping the text again on every move would cost more than the pixels.
    const QString text = Caption();
    if (FCaption.text() != text) {
        FCaption.setText(text);
        FCaption.prepare(QTransform(), font());
    }
    const QSizeF textSize = FCaption.size();
    painter.drawStaticText(QPointF(caption.left() + (caption.width() - textSize.width()) / 2,
                                   caption.top() + (caption.height() - textSize.height()) / 2),
                           FCaption);
}
