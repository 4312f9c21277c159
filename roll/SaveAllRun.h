#pragma once
// "Save all" as a run of steps the window drives: which scans to open, which
// cuts of the open one to write, what was saved and what was not, and the
// summary at the end. The window starts the jobs and reports each result; Esc
// stops the run after the job under way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "JobFailure.h"
#include "Overview.h"
#include "Point.h"
#include "ScanFrames.h"

class TSaveAllRun {
public:
    // The scans with something to save with the user's frame as the size fields hold it, in batch
    // order; a scan declined with this very frame is not opened, only named in the summary.
    TSaveAllRun(const TOverview& overview, TPoint userFrame);

    int ScanCount() const { return int(FScans.size()); }  // the progress bar's range
    int ScansDone() const;                                // the progress bar's value
    bool Stopping() const { return FStopping; }
    // Esc: no cut or scan is given out after the job under way; false when already stopping.
    bool Stop();

    // The next scan to open, searched with the user's frame as the size fields hold it now;
    // none: the run is over (every scan done, or stopping).
    std::optional<int> NextScan(TPoint userFrame);
    int Scan() const { return FScan; }  // the one open
    // Whether the open scan needs the finder: a turned scan's frames are never known.
    bool NeedsSearch(const TOverview& overview, bool turned) const;
    // The open scan read: its size and the frames the finder found when it looked. A turned
    // scan's frames are of the turned image: they make its cuts but do not go into the overview,
    // which holds the file's pixels.
    void ScanOpened(TOverview& overview, std::int32_t width, std::int32_t height,
                    const std::optional<std::vector<TScanFrame>>& found, bool turned);
    void ScanFailed(const TOverview& overview, const TJobFailure& failure);

    // The next cut of the open scan; none: on to the next scan, or the run is stopping.
    std::optional<TSaveAllCut> NextCut();
    // The result of the last cut given out; a result with no cut under way is ignored.
    void CutSaved(TOverview& overview);
    void CutFailed(const std::string& path, const TJobFailure& failure);

    struct TSummary {
        std::string StatusText;  // "Сохранено 3 кадра; не найдено в 1 файле: a.tif; остановлено"
        std::string DialogText;          // the status text and the files not written, one a line
        std::vector<int> NotFoundScans;  // in batch order
        std::vector<std::string> NotFoundNames;
        int Saved = 0;
    };
    TSummary Summary(const TOverview& overview) const;

private:
    // Where the run stands between the window's calls.
    enum class TStage {
        BetweenScans,  // no scan open
        Opening,       // a scan given out, its reading under way
        Cutting,       // the open scan read, its cuts given out one by one
        Writing,       // a cut given out, its writing under way
        Over,
    };

    std::vector<int> FScans;  // batch indexes, in batch order
    std::size_t FNextScan = 0;
    int FScan = -1;
    TPoint FScanFrame;  // the user's frame the open scan is searched and cut with
    std::vector<TSaveAllCut> FCuts;
    std::size_t FNextCut = 0;
    TStage FStage = TStage::BetweenScans;
    bool FStopping = false;
    int FSaved = 0;
    std::vector<int> FNotFound;  // scans with no frame found or placed, in the order met
    std::vector<std::string> FFailures;
};
