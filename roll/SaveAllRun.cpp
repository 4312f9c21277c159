/*
 * Drives saving the batch as a state machine that does no reading or writing itself: the caller
 * does the work and reports back. NextScan hands out a scan, ScanOpened or ScanFailed answers it,
 * then NextCut hands out cuts, each answered by CutSaved or CutFailed, until it returns none and
 * NextScan is due again. FStage guards this order, and an answer that comes in another stage is
 * ignored. Scans are held as indexes into the overview, so its batch must stay the same during the
 * run.
 */
#include "SaveAllRun.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "FilmFrameSearch.h"
#include "OutOfMemoryText.h"
#include "PlatformPaths.h"
#include "PluralForm.h"

namespace {

std::string FailureText(const TJobFailure& failure)
{
    return failure.OutOfMemory ? OutOfMemoryText() : failure.Message;
}

std::string FileName(const std::string& path)
{
    return platform::Utf8FromPath(platform::PathFromUtf8(path).filename());
}

std::string Joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i > 0 ? separator : std::string()) + items[i];
    return text;
}

}  // namespace

TSaveAllRun::TSaveAllRun(const TOverview& overview, TPoint userFrame)
{
    for (int i = 0; i < overview.Count(); ++i) {
        const TOverviewScan& scan = overview.Scan(i);
        // A scan declined with this frame size is not searched again, only named in the summary.
        const bool declined = scan.State == TOverviewState::Declined && scan.Frames.empty();
        if (declined && !overview.NeedsSearchForCut(i, userFrame))
            FNotFound.push_back(i);
        else if (declined || overview.WantsSaving(i))
            FScans.push_back(i);
    }
}

int TSaveAllRun::ScansDone() const
{
    // FNextScan already counts the scan in work: with the third one open it is 3, and 2 are done.
    const bool open = FStage == TStage::Opening || FStage == TStage::Cutting || FStage == TStage::Writing;
    return int(FNextScan) - (open ? 1 : 0);
}

bool TSaveAllRun::Stop()
{
    if (FStopping)
        return false;
    // Only a flag: NextScan and NextCut look at it, so a cut being written is answered first.
    FStopping = true;
    return true;
}

std::optional<int> TSaveAllRun::NextScan(TPoint userFrame)
{
    FCuts.clear();
    FNextCut = 0;
    if (FStage == TStage::Over || FStopping || FNextScan >= FScans.size()) {
        FStage = TStage::Over;
        return std::nullopt;
    }
    FScan = FScans[FNextScan++];
    FScanFrame = userFrame;
    FStage = TStage::Opening;
    return FScan;
}

bool TSaveAllRun::NeedsSearch(const TOverview& overview, bool turned) const
{
    return turned || overview.NeedsSearchForCut(FScan, FScanFrame);
}

void TSaveAllRun::ScanOpened(TOverview& overview, std::int32_t width, std::int32_t height,
                             const std::optional<std::vector<TScanFrame>>& found, bool turned)
{
    if (FStage != TStage::Opening)
        return;
    // This size is for the cuts; ScanRead records FScanFrame as the user gave it, since
    // NeedsSearchForCut compares with that.
    const TPoint frame = FrameForImage(FScanFrame, width, height);
    // Frames found on a turned scan go into a temporary overview, so the shared one keeps its own
    // frames and hand placements, and those play no part in these cuts.
    if (turned) {
        TOverview one;
        one.SetBatch({overview.Scan(FScan).File});
        one.ScanRead(0, width, height, found, FScanFrame);
        FCuts = one.CutsToSave(0, frame);
    } else {
        // Not searched: what the overview knows of the scan stands.
        if (found)
            overview.ScanRead(FScan, width, height, *found, FScanFrame);
        FCuts = overview.CutsToSave(FScan, frame);
    }
    // No cuts can also mean that the frames are saved already, so the scan counts as not found
    // only when the overview has no frames for it either.
    if (FCuts.empty() && overview.Scan(FScan).Frames.empty())
        FNotFound.push_back(FScan);
    FNextCut = 0;
    FStage = TStage::Cutting;
}

void TSaveAllRun::ScanFailed(const TOverview& overview, const TJobFailure& failure)
{
    if (FStage != TStage::Opening)
        return;
    FFailures.push_back(FileName(overview.Scan(FScan).File) + ": " + FailureText(failure));
    FStage = TStage::BetweenScans;
}

std::optional<TSaveAllCut> TSaveAllRun::NextCut()
{
    if (FStage != TStage::Cutting)
        return std::nullopt;
    if (FStopping) {
        FStage = TStage::Over;
        return std::nullopt;
    }
    if (FNextCut >= FCuts.size()) {
        FStage = TStage::BetweenScans;
        return std::nullopt;
    }
    // The stage stays Writing until the cut is answered, so a second call gives none and skips
    // nothing.
    FStage = TStage::Writing;
    return FCuts[FNextCut++];
}

void TSaveAllRun::CutSaved(TOverview& overview)
{
    if (FStage != TStage::Writing)
        return;
    // NextCut has already moved on, so the cut being answered is one back.
    const TSaveAllCut& cut = FCuts[FNextCut - 1];
    ++FSaved;
    overview.Saved(FScan, cut.Count > 1 ? std::optional<int>(cut.Number) : std::nullopt);
    FStage = TStage::Cutting;
}

void TSaveAllRun::CutFailed(const std::string& path, const TJobFailure& failure)
{
    if (FStage != TStage::Writing)
        return;
    // The frame is not marked saved in the overview, so a later run can take it up again.
    FFailures.push_back(path + ": " + FailureText(failure));
    FStage = TStage::Cutting;
}

TSaveAllRun::TSummary TSaveAllRun::Summary(const TOverview& overview) const
{
    TSummary summary;
    summary.Saved = FSaved;
    summary.NotFoundScans = FNotFound;
    // Scans declined earlier were added at construction, before those found empty during the run;
    // sorting restores batch order.
    std::sort(summary.NotFoundScans.begin(), summary.NotFoundScans.end());
    for (const int index : summary.NotFoundScans)
        summary.NotFoundNames.push_back(FileName(overview.Scan(index).File));

    std::string text = PluralForm(FSaved, "Сохранён", "Сохранено", "Сохранено") + " " + std::to_string(FSaved) + " " +
                       PluralForm(FSaved, "кадр", "кадров", "кадра");
    const auto notFound = std::int64_t(summary.NotFoundNames.size());
    if (notFound > 0)
        text += "; не найдено в " + std::to_string(notFound) + " " + PluralForm(notFound, "файле", "файлах", "файлах") +
                ": " + Joined(summary.NotFoundNames, ", ");
    if (FStopping)
        text += "; остановлено";
    // Taken before the failures are appended, so the status stays one line, such as "Сохранено 3
    // кадра; не найдено в 1 файле: a.tif".
    summary.StatusText = text;
    if (!FFailures.empty())
        text += "\r\nНе записаны:\r\n" + Joined(FFailures, "\r\n");
    summary.DialogText = std::move(text);
    return summary;
}
