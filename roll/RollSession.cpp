/*
 * Tracks the current scan and the direction of travel, and holds the frames, the overview and the
 * save-all run that go with them. MoveTo changes position, direction and frames together; the
 * steps and the scan to read ahead are computed from that state when asked, not stored.
 */
#include "RollSession.h"

#include <utility>

void TRollSession::SetBatch(std::vector<std::string> files)
{
    FFiles = std::move(files);
    FCurrent = FFiles.empty() ? -1 : 0;
    FTravel = 1;
    FOverview.SetBatch(FFiles);
}

void TRollSession::Clear()
{
    FFiles.clear();
    FCurrent = -1;
    FTravel = 1;
}

std::string TRollSession::File(int index) const
{
    return index >= 0 && index < Count() ? FFiles[std::size_t(index)] : std::string();
}

bool TRollSession::MoveTo(int index)
{
    if (index < 0 || index >= Count())
        return false;
    if (index != FCurrent) {
        // The direction comes from the old FCurrent, so this must stand before the assignment
        // below.
        FTravel = index > FCurrent ? 1 : -1;
        // The frames found belong to the scan left; the one coming brings its own.
        FFrames.Clear();
    }
    FCurrent = index;
    return true;
}

TBatchStep TRollSession::StepFromHere(TStepDirection direction) const
{
    return direction == TStepDirection::Next ? NextStep(FCurrent, Count(), FFrames.Current(), FFrames.Count())
                                             : PreviousStep(FCurrent, Count(), FFrames.Current(), FFrames.Count());
}

TStepCounts TRollSession::Steps() const { return StepCounts(FCurrent, Count(), FFrames.Current(), FFrames.Count()); }

int TRollSession::ScanToReadAhead() const { return ::ScanToReadAhead(Count(), FCurrent, FTravel); }

TSaveAllRun& TRollSession::StartSaveAll(TPoint userFrame)
{
    // Starting again destroys the previous run, and references to it with it.
    FSaveAll = std::make_unique<TSaveAllRun>(FOverview, userFrame);
    return *FSaveAll;
}

int ScanToReadAhead(int fileCount, int currentIndex, int direction)
{
    if (fileCount < 2 || currentIndex < 0 || currentIndex >= fileCount || (direction != 1 && direction != -1))
        return -1;
    const int next = currentIndex + direction;
    // Of 5 scans at index 4, forward gives 5 and so -1, backward gives 3.
    return next >= 0 && next < fileCount ? next : -1;
}
