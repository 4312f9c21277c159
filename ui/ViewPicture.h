#pragma once
// Draws the display bitmap into the view. A large bitmap is reduced once per
// bitmap and drawn size (smoothly, averaging the pixels each view pixel
// covers) and later paints only copy that small picture; the reduction of a
// large bitmap runs on a pool thread and its result is installed on the
// user-interface thread, after which the view repaints.
#include <QImage>
#include <QObject>
#include <QRect>
#include <memory>

#include "DisplayBitmap.h"

class QPainter;

// The bitmap as an image over the same memory, without a copy.
QImage WrapBitmap(const TDisplayBitmap& bitmap);

// The reduced copy of a bitmap at one size, as the worker returns it.
QImage ReduceBitmap(const TDisplayBitmap& bitmap, QSize size);
// The quick sampled stand-in at one size.
QImage SampleBitmap(const TDisplayBitmap& bitmap, QSize size);

class TViewPicture : public QObject {
    Q_OBJECT
public:
    explicit TViewPicture(QObject* parent = nullptr);

    // Draws the bitmap stretched into target (right and bottom exclusive).
    void Draw(QPainter& painter, const TSharedBitmap& bitmap, const QRect& target);
    // True when the next paint of this bitmap at this size is a plain copy.
    bool HasReduced(const TSharedBitmap& bitmap, QSize size) const;

    // Bitmaps up to this many pixels are reduced at once, on the paint itself.
    static constexpr qint64 kReduceInPaintLimit = 4'000'000;

signals:
    void Ready();

private:
    void StartReduction(const TSharedBitmap& bitmap, QSize size);
    void Install(quint64 generation, QImage picture);
    static bool SameBitmap(const std::weak_ptr<const TDisplayBitmap>& held, const TSharedBitmap& bitmap);

    std::weak_ptr<const TDisplayBitmap> FSource;  // bitmap the reduced picture was made from
    QImage FReduced;
    std::weak_ptr<const TDisplayBitmap> FPendingSource;
    QSize FPendingSize;
    quint64 FGeneration = 0;
};
