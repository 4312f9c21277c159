// Installing a loaded image in the window and releasing the shown one.
#include <QFileInfo>
#include <QLabel>
#include <thread>

#include "Unit1.h"

void TForm1::ReleaseImage(bool releaseTags)
{
    FCachedBitmap.reset();
    FOriginalWords.reset();
    if (releaseTags) {
        CurrentTags.clear();
        CurrentExifInteropTags.clear();
    }
    std::this_thread::yield();
}

void TForm1::InstallLoadedImage(TLoadedImage&& image)
{
    HideHelp();
    // A render of the previous image still under way becomes stale.
    FRenderWorker->InvalidateRenders();
    ReleaseImage(true);

    FCachedBitmap = std::move(image.Bitmap);
    FOriginalWidth = image.Width;
    FOriginalHeight = image.Height;
    FOriginalSamples = image.Samples;
    FOriginalPhotometric = image.Photometric;
    FOriginalWords = std::move(image.Words);
    CurrentTags = std::move(image.Tags);
    CurrentExifInteropTags = std::move(image.ExifInteropTags);

    lblWidth->setText(QString::number(image.Width) + QStringLiteral(" →"));
    lblWidth->adjustSize();
    lblHeight->setText(QString::number(image.Height) + QStringLiteral(" →"));
    lblHeight->adjustSize();

    FitFrameToImage();

    FImageHasFocus = true;
    ImageViewer->setFocus(Qt::OtherFocusReason);
    ImageViewer->repaint();

    FShownFile = image.FileName;
    const QString distFolder = image.DistFolder.isEmpty() ? QStringLiteral("[ПАПКА ИСТОЧНИКA]\\") : image.DistFolder;
    setWindowTitle(BaseTitle() + QStringLiteral(" — ") + distFolder + QFileInfo(image.FileName).fileName());

    UpdateStatusText();
    FillTagList(image.TagRows);

    SetBusyState(false);
    FTransformState.Reset();
    UpdateButtons();
}
