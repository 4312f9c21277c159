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
    return OverviewVisible(FRoll.Count(), FOverviewShownForBatches, FOverviewShownForOne);
}

void TForm1::OverviewExecute()
{
    if (FRoll.Count() == 1)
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
    const int index = FRoll.Overview().NextPending();
    if (index < 0)
        return;
    FOverviewReading = true;
    TFilmFrameSearch search;
    // A scan the window has searched already is only made small.
    search.Wanted = chkFindFrame->isChecked() && FRoll.Overview().Scan(index).State == TOverviewState::Pending;
    search.FrameSize = {SpEdWidth->Value(), SpEdHeight->Value()};
    search.Finder = FFindFilmFrame;
    const int batch = FOverviewBatch;
    const TPoint frameSize = search.FrameSize;
    const auto next = [this] {
        FOverviewReading = false;
        ReadNextForOverview();
    };
    const int after = FRoll.Overview().NextPending(index);
    StartOverviewJob(
        FJobHandOver, FRoll.Overview().Scan(index).File, after >= 0 ? FRoll.Overview().Scan(after).File : std::string(),
        std::move(search), FRoll.Overview().Count(),
        [this, batch, index, frameSize, next](TOverviewThumb& thumb) {
            if (batch == FOverviewBatch) {
                std::optional<std::vector<TScanFrame>> frames;
                if (thumb.Frames)
                    frames = ScanFramesOf(*thumb.Frames);
                // Frames the window or "save all" found meanwhile are newer.
                if (FRoll.Overview().Scan(index).State == TOverviewState::Pending ||
                    FRoll.Overview().Scan(index).State == TOverviewState::NotSearched)
                    FRoll.Overview().ScanRead(index, thumb.ScanWidth, thumb.ScanHeight, frames, frameSize,
                                              thumb.SearchStep > 1 ? TFrameAccuracy::Drawn : TFrameAccuracy::Exact);
                FRoll.Overview().ThumbnailMade(index);
                OverviewStrip->SetThumbnail(index, std::move(thumb.Thumbnail));
                OverviewStrip->ModelChanged();
            }
            next();
        },
        [this, batch, index, next](const TJobFailure&) {
            if (batch == FOverviewBatch) {
                FRoll.Overview().ScanUnreadable(index);
                OverviewStrip->ModelChanged();
            }
            next();
        });
}

void TForm1::OverviewScanClicked(int scan, int frame)
{
    if (IsBusy() || scan < 0 || scan >= FRoll.Count())
        return;
    const TOverviewScan& clicked = FRoll.Overview().Scan(scan);
    if (frame >= 0 && (frame >= int(clicked.Frames.size()) || !clicked.Frames[std::size_t(frame)].Found))
        frame = -1;
    const bool shownHere = scan == FRoll.Current() && FShownFile == BatchFile(scan) &&
                           FRoll.Frames().Place() == TFramesPlace::Shown && FScan.Transform.IsOriginalOrientation();
    if (shownHere && frame >= 0 && frame < FRoll.Frames().Count()) {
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
    if (FRoll.Current() < 0 || FRoll.Current() >= FRoll.Overview().Count() ||
        FShownFile != BatchFile(FRoll.Current()) || !FScan.Transform.IsOriginalOrientation())
        return;
    FRoll.Overview().PlacedByHand(
        FRoll.Current(), {FFramePosInPixels.X, FFramePosInPixels.Y, FFrameSizeInPixels.X, FFrameSizeInPixels.Y});
    OverviewStrip->update();
}

void TForm1::ShowCurrentInOverview() { OverviewStrip->SetCurrent(FRoll.Current()); }
