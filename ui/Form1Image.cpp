// Installing a loaded image in the window and releasing the shown one.
#include <QLabel>
#include <thread>

#include "TitleText.h"
#include "Unit1.h"

// Swaps the shown image for a loaded one. InstallLoadedImage makes old renders stale and releases
// the old image before moving the new one in, and only then sets the size labels, frame and title,
// which depend on it. The busy state ends near the close, just before the buttons are updated.
void TForm1::ReleaseImage(bool releaseTags)
{
    Loupe->Dismiss();
    FCachedBitmap.reset();
    FScan.Words.reset();
    FScan.Pages.clear();
    FFilmFrameNote.clear();
    if (releaseTags) {
        FScan.Tags.clear();
        FScan.ExifInteropTags.clear();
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
    FScan = std::move(image.Scan);

    ShowImageSize(FScan.Width, FScan.Height);

    FitFrameToImage();

    FImageHasFocus = true;
    ImageViewer->setFocus(Qt::OtherFocusReason);
    // Paints at once instead of waiting for the event loop, so the picture appears before the tag
    // list is filled.
    ImageViewer->repaint();

    FShownFile = fileName;
    setWindowTitle(QString::fromStdString(LoadedWindowTitle(distFolder.toStdString(), fileName.toStdString())));

    UpdateStatusText();
    FillTagList(image.TagRows);

    SetBusyState(false);
    UpdateButtons();
}

void TForm1::ShowImageSize(std::int32_t width, std::int32_t height)
{
    lblWidth->setText(QString::fromStdString(SizeLabelText(width)));
    lblWidth->adjustSize();
    lblHeight->setText(QString::fromStdString(SizeLabelText(height)));
    lblHeight->adjustSize();
}
