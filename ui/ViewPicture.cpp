#include "ViewPicture.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include "ParallelRows.h"
#include "ViewReduction.h"

QImage WrapBitmap(const TDisplayBitmap& bitmap)
{
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), qsizetype(bitmap.Stride()), QImage::Format_BGR888);
}

QImage ReduceBitmap(const TDisplayBitmap& bitmap, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    ReduceBgr24ToRgb32(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), picture.bits(), size.width(),
                       size.height(), std::size_t(picture.bytesPerLine()), 0, size.height());
    return picture;
}

QImage SampleBitmap(const TDisplayBitmap& bitmap, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    // Each read misses the cache, so the rows are shared among the cores.
    const std::size_t touchedPerRow = std::size_t(size.width()) * 64;
    std::uint8_t* const bits = picture.bits();
    ParallelRows(std::size_t(size.height()), touchedPerRow, [&](std::size_t first, std::size_t end) {
        SampleBgr24ToRgb32(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), bits, size.width(),
                           size.height(), std::size_t(picture.bytesPerLine()), std::int32_t(first), std::int32_t(end));
    });
    return picture;
}

TViewPicture::TViewPicture(QObject* parent) : QObject(parent) {}

bool TViewPicture::SameBitmap(const std::weak_ptr<const TDisplayBitmap>& held, const TSharedBitmap& bitmap)
{
    return !held.owner_before(bitmap) && !bitmap.owner_before(held) && !held.expired();
}

bool TViewPicture::HasReduced(const TSharedBitmap& bitmap, QSize size) const
{
    return SameBitmap(FSource, bitmap) && FReduced.size() == size;
}

void TViewPicture::Draw(QPainter& painter, const TSharedBitmap& bitmap, const QRect& target)
{
    if (!bitmap || target.isEmpty() || bitmap->Width() <= 0 || bitmap->Height() <= 0)
        return;
    const QSize size = target.size();
    // Enlarged or shown as it is: each view pixel is a bitmap pixel, nothing to average.
    if (size.width() >= bitmap->Width() || size.height() >= bitmap->Height()) {
        painter.drawImage(target, WrapBitmap(*bitmap));
        return;
    }
    if (!HasReduced(bitmap, size)) {
        if (qint64(bitmap->Width()) * bitmap->Height() <= kReduceInPaintLimit) {
            ++FGeneration;
            FPendingSource.reset();
            FSource = bitmap;
            FReduced = ReduceBitmap(*bitmap, size);
        } else {
            StartReduction(bitmap, size);
        }
    }
    if (HasReduced(bitmap, size)) {
        painter.drawImage(target.topLeft(), FReduced);
    } else if (SameBitmap(FSource, bitmap) && !FReduced.isNull()) {
        // The view changed size: the old picture stretched stands in until the new one is ready.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, FReduced);
    } else {
        // A new bitmap: scaling the whole of it here would stall the paint,
        // so sampled pixels stand in until the averaged copy arrives.
        painter.drawImage(target.topLeft(), SampleBitmap(*bitmap, size));
    }
}

void TViewPicture::StartReduction(const TSharedBitmap& bitmap, QSize size)
{
    if (SameBitmap(FPendingSource, bitmap) && FPendingSize == size)
        return;
    FPendingSource = bitmap;
    FPendingSize = size;
    const quint64 generation = ++FGeneration;
    QPointer<TViewPicture> self(this);
    QThreadPool::globalInstance()->start([self, bitmap, size, generation] {
        QImage picture = ReduceBitmap(*bitmap, size);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, picture = std::move(picture)]() mutable {
                if (self)
                    self->Install(generation, std::move(picture));
            },
            Qt::QueuedConnection);
    });
}

void TViewPicture::Install(quint64 generation, QImage picture)
{
    if (generation != FGeneration || picture.isNull())
        return;  // a newer bitmap or size has been asked for since
    FSource = FPendingSource;
    FReduced = std::move(picture);
    FPendingSource.reset();
    FPendingSize = QSize();
    emit Ready();
}
