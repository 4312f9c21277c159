// Putting the crop frame on the film frame of the shown scan, on load or on
// demand, walking the frames of a strip, and reading the next scan of the
// batch ahead.
#include "FilmFramePlacement.h"
#include "JobStarters.h"
#include "ReadAhead.h"
#include "Unit1.h"

void TForm1::BtnFindFrameClick()
{
    // While a job runs the shown image is about to change; one search at a time.
    if (IsBusy() || !FCachedBitmap || !FScan.Words || FSearchingFilmFrame)
        return;
    FSearchingFilmFrame = true;
    TFilmFrameSearch search;
    search.Wanted = true;
    search.FrameSize = FFrameSizeInPixels;
    search.Finder = FFindFilmFrame;
    const TSharedSamples searched = FScan.Words;
    // A result for an image the user has replaced meanwhile (another scan, a
    // transform) is dropped.
    StartFilmFrameJob(
        FJobHandOver, std::move(search), searched, FScan.Width, FScan.Height, FScan.Samples, FScan.Photometric,
        [this, searched](TFilmFrames& found) {
            FSearchingFilmFrame = false;
            if (FScan.Words == searched)
                PlaceFrameOnFilmFrame(found);
        },
        [this, searched](const TJobFailure& failure) {
            FSearchingFilmFrame = false;
            if (FScan.Words == searched)
                ShowFilmFrameNote(FilmFrameDeclinedText(failure.OutOfMemory ? "не хватило памяти" : failure.Message));
        });
}

void TForm1::PlaceFrameOnFilmFrame(const TFilmFrames& found, const TFrameArrival& arrival)
{
    if (found.Frames.empty()) {
        FRoll.Frames().Clear();
        ShowFilmFrameNote(FilmFrameDeclinedText(FrameDeclineText(found.Decline)));
    } else {
        FRoll.Frames().Found(ScanFramesOf(found), arrival);
        PlaceOnScanFrame(FRoll.Frames().Current());
    }
    UpdateNavigationCaptions(FRoll.Current());
    // A search ending while a job runs leaves the buttons to that job's end.
    if (!IsBusy())
        UpdateButtons();
}

void TForm1::PlaceOnScanFrame(int index)
{
    FRoll.Frames().SetCurrent(index);
    const TScanFrame& frame = FRoll.Frames().Frames().at(std::size_t(FRoll.Frames().Current()));
    const TFramePlace place =
        FramePlaceOnFilmFrame(frame.Left, frame.Top, frame.Width, frame.Height, FFrameSizeInPixels.X,
                              FFrameSizeInPixels.Y, FScan.Width, FScan.Height);
    FFramePosInPixels = {place.Left, place.Top};
    ShowFilmFrameNote(FilmFrameFoundText(place.Left, place.Top, frame.TiltDegrees, FRoll.Frames().Current() + 1,
                                         FRoll.Frames().Count()));
    UpdateNavigationCaptions(FRoll.Current());
}

TBatchStep TForm1::StepFromHere(TStepDirection direction) const { return FRoll.StepFromHere(direction); }

void TForm1::TakeStep(const TBatchStep& step)
{
    if (IsBusy())
        return;
    switch (step.Kind) {
    case TStepKind::None:
        return;
    case TStepKind::File:
        GoToFile(step.Index, step.Arrival);
        return;
    case TStepKind::Frame:
        if (FRoll.Frames().Place() == TFramesPlace::Shown) {
            PlaceOnScanFrame(step.Index);
            UpdateButtons();
        } else {
            // The saved crop is shown: the scan comes back, searched anew, at that frame.
            GoToFile(FRoll.Current(), {TArrivalKind::FrameOfScan, step.Index});
        }
        return;
    }
}

void TForm1::ShowFilmFrameNote(const std::string& note)
{
    FFilmFrameNote = QString::fromStdString(note);
    FFilmFrameNotePos = FFramePosInPixels;
    FFilmFrameNoteSize = FFrameSizeInPixels;
    UpdateStatusText();
    ImageViewer->update();
}

void TForm1::ReadAheadNextScan()
{
    const int next = FRoll.ScanToReadAhead();
    if (next >= 0)
        FReadAhead(BatchFile(next).toStdString());
}
