// "Save all": the window drives the roll's run (TSaveAllRun), which decides
// every scan to open, every cut to write and the summary; here only the jobs
// that open and write, the progress bar, the status bar and the dialog.
#include <QCheckBox>
#include <QProgressBar>
#include <algorithm>
#include <utility>

#include "Dialogs.h"
#include "JobStarters.h"
#include "OutputPath.h"
#include "OverviewStrip.h"
#include "SaveAllRun.h"
#include "SpinEdit.h"
#include "Unit1.h"

// Drives the batch save as a chain of background jobs. SaveAllNextStep asks the run for a cut and
// starts writing it, or else asks for the next scan and starts opening it; the handler of each job
// records the result in the run and calls SaveAllNextStep again. When neither is left,
// FinishSaveAll ends the run and shows the summary. FSaveAllSource holds the opened scan while its
// cuts are written, and the busy state set at the start stays until FinishSaveAll.
void TForm1::SaveAllExecute()
{
    if (IsBusy() || SaveAllRunning() || !FRoll.HasBatch())
        return;
    TSaveAllRun& run = FRoll.StartSaveAll({SpEdWidth->Value(), SpEdHeight->Value()});
    SetBusyState(true);
    // Qt shows a range of 0 to 0 as an endless busy indicator, so a run with no scans still gets a
    // maximum of 1.
    SaveAllProgress->setRange(0, std::max(1, run.ScanCount()));
    SaveAllProgress->setValue(0);
    SaveAllProgress->show();
    SaveAllNextStep();
}

void TForm1::StopSaveAll()
{
    // A refused stop leaves the status text alone. The job under way is not cancelled here: its
    // handler still records the result and asks for the next step.
    if (!FRoll.SaveAllRunning() || !FRoll.SaveAll()->Stop())
        return;
    SetStatusText(QStringLiteral("Сохранение всех кадров остановится после текущего файла"));
}

void TForm1::SaveAllNextStep()
{
    TSaveAllRun& run = *FRoll.SaveAll();
    // Cuts go before scans, so the source they are taken from is not replaced while the run still
    // has one to write.
    if (const std::optional<TSaveAllCut> cut = run.NextCut()) {
        SaveAllWriteCut(*cut);
        return;
    }
    // Released before the next scan opens, so this member does not keep the finished one alive
    // beside it.
    FSaveAllSource.reset();
    const std::optional<int> scan = run.NextScan({SpEdWidth->Value(), SpEdHeight->Value()});
    SaveAllProgress->setValue(run.ScansDone());
    if (scan)
        SaveAllOpenScan(*scan);
    else
        FinishSaveAll();
}

void TForm1::SaveAllOpenScan(int index)
{
    // The shown scan is saved as the window holds it, turned, mirrored or inverted.
    const bool shown = index == FRoll.Current() && FShownFile == BatchFile(index) && FScan.IsOpen() &&
                       FRoll.Frames().Place() == TFramesPlace::Shown;
    // The overview keeps frames in the pixels of the file, which a turned image no longer shares.
    // The flag therefore goes both to NeedsSearch and to ScanOpened.
    const bool turned = shown && !FScan.Transform.IsOriginalOrientation();
    TFilmFrameSearch search;
    search.Wanted = FRoll.SaveAll()->NeedsSearch(FRoll.Overview(), turned);
    search.FrameSize = {SpEdWidth->Value(), SpEdHeight->Value()};
    search.Finder = FFindFilmFrame;
    SetStatusText(QStringLiteral("Поиск кадров: ") + BatchFile(index));
    StartOpenScanJob(
        FJobHandOver, FRoll.Overview().Scan(index).File, shown ? std::optional<TOpenScan>(FScan) : std::nullopt,
        std::move(search),
        [this, turned](TOpenedScan& opened) {
            // The run may have ended while the job worked; then SaveAll() has no run to record
            // into.
            if (!FRoll.SaveAllRunning())
                return;
            // Must be set before SaveAllNextStep, which can go straight on to SaveAllWriteCut, and
            // that reads the source's size.
            FSaveAllSource = opened.Source;
            std::optional<std::vector<TScanFrame>> found;
            if (opened.Frames)
                found = ScanFramesOf(*opened.Frames);
            FRoll.SaveAll()->ScanOpened(FRoll.Overview(), opened.Source->Width(), opened.Source->Height(), found,
                                        turned);
            if (!turned)
                OverviewStrip->ModelChanged();
            SaveAllNextStep();
        },
        [this](const TJobFailure& failure) {
            if (!FRoll.SaveAllRunning())
                return;
            FRoll.SaveAll()->ScanFailed(FRoll.Overview(), failure);
            SaveAllNextStep();
        });
}

void TForm1::SaveAllWriteCut(const TSaveAllCut& cut)
{
    const TCropPlan plan = PlanCut(BatchFile(FRoll.SaveAll()->Scan()).toStdString(), FSaveAllSource->Width(),
                                   FSaveAllSource->Height(), cut, CutNaming());
    // The folder of the latest cut becomes the window's output folder, which SaveSettings stores
    // as SaveDir.
    FOutputFolder = QString::fromStdString(WithTrailingSeparator(plan.OutputFolder));
    SetStatusText(QStringLiteral("Обрезка: ") + QString::fromStdString(plan.CroppedFile));
    StartSaveCutJob(
        FJobHandOver, FSaveAllSource, plan.CroppedFile, plan.Rect,
        {chkNoTags->isChecked(), chkUncompressed->isChecked()},
        [this](std::string&) {
            if (!FRoll.SaveAllRunning())
                return;
            FRoll.SaveAll()->CutSaved(FRoll.Overview());
            OverviewStrip->update();
            SaveAllNextStep();
        },
        [this, path = plan.CroppedFile](const TJobFailure& failure) {
            if (!FRoll.SaveAllRunning())
                return;
            // The path is captured by copy, since the plan is gone by the time the handler runs.
            FRoll.SaveAll()->CutFailed(path, failure);
            SaveAllNextStep();
        });
}

void TForm1::FinishSaveAll()
{
    // The run leaves the roll but lives on in this function, because the summary is still to be
    // read from it.
    const std::unique_ptr<TSaveAllRun> run = FRoll.EndSaveAll();
    FSaveAllSource.reset();
    SaveAllProgress->hide();
    SetBusyState(false);
    UpdateButtons();

    const TSaveAllRun::TSummary summary = run->Summary(FRoll.Overview());
    SetStatusText(QString::fromStdString(summary.StatusText));
    QStringList notFound;
    for (const std::string& name : summary.NotFoundNames)
        notFound.append(QString::fromStdString(name));
    const std::optional<int> chosen =
        Dialogs().ShowSummaryWithFiles(this, QString::fromStdString(summary.DialogText), notFound);
    // The choice is a position in the list of names, not a scan number: with NotFoundScans {2, 5},
    // choice 1 opens scan 5.
    if (chosen && *chosen >= 0 && *chosen < int(summary.NotFoundScans.size()))
        GoToFile(summary.NotFoundScans[std::size_t(*chosen)]);
}
