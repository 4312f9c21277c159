// Installing a loaded image in the window and releasing the shown one.
#include <QLabel>
#include <thread>

#include "TitleText.h"
#include "Unit1.h"

void TForm1::ReleaseImage(bool releaseTags)
{
    Loupe->Dismiss();
    FCachedBitmap.reset();
    FOriginalWords.reset();
    FPages.clear();
    FFilmFrameNote.clear();
    if (releaseTags) {
        CurrentTags.clear();
        CurrentExifInteropTags.clear();
    }
    std::this_thread::yield();
}

void TForm1::InstallLoadedImage(TLoadResult&& image, const QString& fileName, const QString& distFolder)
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
    FSourceFormat = image.Format;
    FPages = std::move(image.Pages);
    CurrentTags = std::move(image.Tags);
    CurrentExifInteropTags = std::move(image.ExifInteropTags);

    ShowImageSize(image.Width, image.Height);

    FitFrameToImage();

    FImageHasFocus = true;
    ImageViewer->setFocus(Qt::OtherFocusReason);
    ImageViewer->repaint();

    FShownFile = fileName;
    setWindowTitle(QString::fromStdString(LoadedWindowTitle(distFolder.toStdString(), fileName.toStdString())));

    UpdateStatusText();
    FillTagList(image.TagRows);

    SetBusyState(false);
    FTransformState.Reset();
    UpdateButtons();
}

void TForm1::ShowImageSize(std::int32_t width, std::int32_t height)
{
    lblWidth->setText(QString::fromStdString(SizeLabelText(width)));
    lblWidth->adjustSize();
    lblHeight->setText(QString::fromStdString(SizeLabelText(height)));
    lblHeight->adjustSize();
}
