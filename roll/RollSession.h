#pragma once
// The roll the window works through: the batch's scans in order and the
// current one, which way the user travels, the frames found on the current
// scan and the one the crop frame is on, every scan's frames for the
// overview, and the save-all run while one is under way. The window shows
// this state and forwards the user's acts; nothing here knows a widget or a
// thread.
#include <memory>
#include <string>
#include <vector>

#include "Overview.h"
#include "Point.h"
#include "SaveAllRun.h"
#include "ScanFrames.h"

class TRollSession {
public:
    // A new batch: the first scan current, travelling forward; the overview
    // holds every scan, pending. The frames shown stay until the first scan
    // brings its own.
    void SetBatch(std::vector<std::string> files);
    // No batch at all, as when the window closes.
    void Clear();

    const std::vector<std::string>& Files() const { return FFiles; }
    int Count() const { return int(FFiles.size()); }
    bool HasBatch() const { return !FFiles.empty(); }
    // -1 without a batch.
    int Current() const { return FCurrent; }
    // The file of a scan of the batch; empty outside it.
    std::string File(int index) const;
    std::string CurrentFile() const { return File(FCurrent); }

    // Another scan becomes current: the travel follows the move, and the
    // frames found on the scan left are forgotten. False outside the batch.
    bool MoveTo(int index);
    // +1 forward through the batch, -1 back.
    int TravelDirection() const { return FTravel; }

    // Where next or previous go from here: a frame of this scan, or another scan.
    TBatchStep StepFromHere(TStepDirection direction) const;
    // The counts the next and previous buttons show.
    TStepCounts Steps() const;
    // The scan to read ahead of the user's travel; -1 for none.
    int ScanToReadAhead() const;

    TScanFrames& Frames() { return FFrames; }
    const TScanFrames& Frames() const { return FFrames; }
    TOverview& Overview() { return FOverview; }
    const TOverview& Overview() const { return FOverview; }

    // Save all over the batch with the user's frame as the size fields hold it.
    TSaveAllRun& StartSaveAll(TPoint userFrame);
    bool SaveAllRunning() const { return FSaveAll != nullptr; }
    // Null while none runs.
    TSaveAllRun* SaveAll() { return FSaveAll.get(); }
    // The run ended: it is handed over for its summary and the session is free again.
    std::unique_ptr<TSaveAllRun> EndSaveAll() { return std::move(FSaveAll); }

private:
    std::vector<std::string> FFiles;
    int FCurrent = -1;
    int FTravel = 1;
    TScanFrames FFrames;
    TOverview FOverview;
    std::unique_ptr<TSaveAllRun> FSaveAll;
};

// The scan after `currentIndex` in the direction of travel, -1 past either end
// or for a batch of one.
int ScanToReadAhead(int fileCount, int currentIndex, int direction);
