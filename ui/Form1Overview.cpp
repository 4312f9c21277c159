// The overview strip under the view: every scan of the batch read once in the
// background, one at a time at the lowest priority, after the first scan is
// shown; its frames and marks kept in TOverview; a click opens a scan at a frame.
#include <QCheckBox>
#include <QPushButton>
#include <algorithm>

#include "JobStarters.h"
#include "OverviewStrip.h"
#include "Settings.h"
#include "SpinEdit.h"
#include "Unit1.h"

void TForm1::SetUpOverview()
{
    OverviewStrip->OnScanClicked = [this](int scan, int frame) { OverviewScanClicked(scan, frame); };
    OverviewStrip->OnHeightDragged = [this](int height) { SetOverviewHeight(height); };
    connect(OverviewStrip->SaveAllButton, &QPushButton::clicked, this, [this] { SaveAllExecute(); });
}

bool TForm1::OverviewShown() const
{
    return OverviewVisible(int(FFileList.size()), FOverviewShownForBatches, FOverviewShownForOne);
}

void TForm1::OverviewExecute()
{
    if (FFileList.size() == 1)
        FOverviewShownForOne = !FOverviewShownForOne;
    else
        FOverviewShownForBatches = !FOverviewShownForBatches;
    OverviewStrip->setVisible(OverviewShown());
    ShowCurrentInOverview();
    if (FCachedBitmap)
        ReadNextForOverview();
}

void TForm1::SetOverviewHeight(int height)
{
    FOverviewHeight = std::clamp(height, int(kOverviewMinHeight), int(kOverviewMaxHeight));
    OverviewStrip->setFixedHeight(FOverviewHeight);
}

void TForm1::StartOverview()
{
    // A reading of the previous batch still under way ends first and then goes on with this one.
    ++FOverviewBatch;
    std::vector<std::string> files;
    files.reserve(std::size_t(FFileList.size()));
    for (const QString& file : FFileList)
        files.push_back(file.toStdString());
    FOverview.SetBatch(files);
    FOverviewShownForOne = false;
    OverviewStrip->ResetThumbnails();
    OverviewStrip->setVisible(OverviewShown());
    ShowCurrentInOverview();
}

void TForm1::ReadNextForOverview()
{
    // Hidden, it costs nothing: "save all" searches the scans it needs itself.
    if (FOverviewReading || !OverviewShown())
        return;
    const int index = FOverview.NextPending();
    if (index < 0)
        return;
    FOverviewReading = true;
    TFilmFrameSearch search;
    // A scan the window has searched already is only made small.
    search.Wanted = chkFindFrame->isChecked() && FOverview.Scan(index).State == TOverviewState::Pending;
    search.FrameSize = {SpEdWidth->Value(), SpEdHeight->Value()};
    search.Finder = FFindFilmFrame;
    const int batch = FOverviewBatch;
    const TPoint frameSize = search.FrameSize;
    const auto next = [this] {
        FOverviewReading = false;
        ReadNextForOverview();
    };
    const int after = FOverview.NextPending(index);
    StartOverviewJob(
        FJobHandOver, FOverview.Scan(index).File, after >= 0 ? FOverview.Scan(after).File : std::string(),
        std::move(search), FOverview.Count(),
        [this, batch, index, frameSize, next](TOverviewThumb& thumb) {
            if (batch == FOverviewBatch) {
                std::optional<std::vector<TScanFrame>> frames;
                if (thumb.Frames)
                    frames = ScanFramesOf(*thumb.Frames);
                // Frames the window or "save all" found meanwhile are newer.
                if (FOverview.Scan(index).State == TOverviewState::Pending ||
                    FOverview.Scan(index).State == TOverviewState::NotSearched)
                    FOverview.ScanRead(index, thumb.ScanWidth, thumb.ScanHeight, frames, frameSize,
                                       thumb.SearchStep > 1 ? TFrameAccuracy::Drawn : TFrameAccuracy::Exact);
                FOverview.ThumbnailMade(index);
                OverviewStrip->SetThumbnail(index, std::move(thumb.Thumbnail));
                OverviewStrip->ModelChanged();
            }
            next();
        },
        [this, batch, index, next](const TJobFailure&) {
            if (batch == FOverviewBatch) {
                FOverview.ScanUnreadable(index);
                OverviewStrip->ModelChanged();
            }
            next();
        });
}

void TForm1::OverviewScanClicked(int scan, int frame)
{
    if (IsBusy() || scan < 0 || scan >= FFileList.size())
        return;
    const TOverviewScan& clicked = FOverview.Scan(scan);
    if (frame >= 0 && (frame >= int(clicked.Frames.size()) || !clicked.Frames[std::size_t(frame)].Found))
        frame = -1;
    const bool shownHere = scan == FCurrentIndex && FShownFile == FFileList.at(scan) &&
                           FScanFrames.Place() == TFramesPlace::Shown && FScan.Transform.IsOriginalOrientation();
    if (shownHere && frame >= 0 && frame < FScanFrames.Count()) {
        PlaceOnScanFrame(frame);
        UpdateButtons();
        FocusImageView();
        return;
    }
    GoToFile(scan, frame >= 0 ? TFrameArrival{TArrivalKind::FrameOfScan, frame} : TFrameArrival{});
}

void TForm1::FrameMovedByHand()
{
    // Kept in the scan's own pixels: only while it is shown as it lies in its file.
    if (FCurrentIndex < 0 || FCurrentIndex >= FOverview.Count() || FShownFile != FFileList.value(FCurrentIndex) ||
        !FScan.Transform.IsOriginalOrientation())
        return;
    FOverview.PlacedByHand(FCurrentIndex,
                           {FFramePosInPixels.X, FFramePosInPixels.Y, FFrameSizeInPixels.X, FFrameSizeInPixels.Y});
    OverviewStrip->update();
}

void TForm1::ShowCurrentInOverview() { OverviewStrip->SetCurrent(FCurrentIndex); }
