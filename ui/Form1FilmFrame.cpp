// Putting the crop frame on the film frame of the shown scan, on load or on
// demand, and reading the next scan of the batch ahead.
#include "FilmFramePlacement.h"
#include "JobStarters.h"
#include "ReadAhead.h"
#include "Unit1.h"

void TForm1::BtnFindFrameClick()
{
    // While a job runs the shown image is about to change; one search at a time.
    if (IsBusy() || !FCachedBitmap || !FOriginalWords || FSearchingFilmFrame)
        return;
    FSearchingFilmFrame = true;
    TFilmFrameSearch search;
    search.Wanted = true;
    search.FrameSize = FFrameSizeInPixels;
    search.Finder = FFindFilmFrame;
    const TSharedSamples searched = FOriginalWords;
    // A result for an image the user has replaced meanwhile (another scan, a
    // transform) is dropped.
    StartFilmFrameJob(
        FJobHandOver, std::move(search), searched, FOriginalWidth, FOriginalHeight, FOriginalSamples,
        FOriginalPhotometric,
        [this, searched](TFilmFrames& found) {
            FSearchingFilmFrame = false;
            if (FOriginalWords == searched)
                PlaceFrameOnFilmFrame(found);
        },
        [this, searched](const TJobFailure& failure) {
            FSearchingFilmFrame = false;
            if (FOriginalWords == searched)
                ShowFilmFrameNote(FilmFrameDeclinedText(failure.OutOfMemory ? "не хватило памяти" : failure.Message));
        });
}

void TForm1::PlaceFrameOnFilmFrame(const TFilmFrames& found)
{
    if (found.Frames.empty()) {
        ShowFilmFrameNote(FilmFrameDeclinedText(FrameDeclineText(found.Decline)));
        return;
    }
    const TFilmFrame& first = found.Frames.front();
    const TFramePlace place =
        FramePlaceOnFilmFrame(first.Left, first.Top, first.Width, first.Height, FFrameSizeInPixels.X,
                              FFrameSizeInPixels.Y, FOriginalWidth, FOriginalHeight);
    FFramePosInPixels = {place.Left, place.Top};
    ShowFilmFrameNote(FilmFrameFoundText(place.Left, place.Top, first.TiltDegrees));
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
    const int next = ScanToReadAhead(int(FFileList.size()), FCurrentIndex, FTravelDirection);
    if (next >= 0)
        FReadAhead(FFileList.at(next).toStdString());
}
