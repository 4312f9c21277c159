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

void TForm1::SaveAllExecute()
{
    if (IsBusy() || SaveAllRunning() || FFileList.isEmpty())
        return;
    FSaveAll = std::make_unique<TSaveAllRun>(FOverview, TPoint{SpEdWidth->Value(), SpEdHeight->Value()});
    SetBusyState(true);
    SaveAllProgress->setRange(0, std::max(1, FSaveAll->ScanCount()));
    SaveAllProgress->setValue(0);
    SaveAllProgress->show();
    SaveAllNextStep();
}

void TForm1::StopSaveAll()
{
    if (!FSaveAll || !FSaveAll->Stop())
        return;
    SetStatusText(QStringLiteral("Сохранение всех кадров остановится после текущего файла"));
}

void TForm1::SaveAllNextStep()
{
    TSaveAllRun& run = *FSaveAll;
    if (const std::optional<TSaveAllCut> cut = run.NextCut()) {
        SaveAllWriteCut(*cut);
        return;
    }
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
    const bool shown = index == FCurrentIndex && FShownFile == FFileList.value(index) && FScan.IsOpen() &&
                       FScanFrames.Place() == TFramesPlace::Shown;
    const bool turned = shown && !FScan.Transform.IsOriginalOrientation();
    TFilmFrameSearch search;
    search.Wanted = FSaveAll->NeedsSearch(FOverview, turned);
    search.FrameSize = {SpEdWidth->Value(), SpEdHeight->Value()};
    search.Finder = FFindFilmFrame;
    SetStatusText(QStringLiteral("Поиск кадров: ") + FFileList.at(index));
    StartOpenScanJob(
        FJobHandOver, FOverview.Scan(index).File, shown ? std::optional<TOpenScan>(FScan) : std::nullopt,
        std::move(search),
        [this, turned](TOpenedScan& opened) {
            if (!FSaveAll)
                return;
            FSaveAllSource = opened.Source;
            std::optional<std::vector<TScanFrame>> found;
            if (opened.Frames)
                found = ScanFramesOf(*opened.Frames);
            FSaveAll->ScanOpened(FOverview, opened.Source->Width(), opened.Source->Height(), found, turned);
            if (!turned)
                OverviewStrip->ModelChanged();
            SaveAllNextStep();
        },
        [this](const TJobFailure& failure) {
            if (!FSaveAll)
                return;
            FSaveAll->ScanFailed(FOverview, failure);
            SaveAllNextStep();
        });
}

void TForm1::SaveAllWriteCut(const TSaveAllCut& cut)
{
    const TCropPlan plan = PlanCut(FFileList.at(FSaveAll->Scan()).toStdString(), FSaveAllSource->Width(),
                                   FSaveAllSource->Height(), cut, CutNaming());
    FOutputFolder = QString::fromStdString(WithTrailingSeparator(plan.OutputFolder));
    SetStatusText(QStringLiteral("Обрезка: ") + QString::fromStdString(plan.CroppedFile));
    StartSaveCutJob(
        FJobHandOver, FSaveAllSource, plan.CroppedFile, plan.Rect,
        {chkNoTags->isChecked(), chkUncompressed->isChecked()},
        [this](std::string&) {
            if (!FSaveAll)
                return;
            FSaveAll->CutSaved(FOverview);
            OverviewStrip->update();
            SaveAllNextStep();
        },
        [this, path = plan.CroppedFile](const TJobFailure& failure) {
            if (!FSaveAll)
                return;
            FSaveAll->CutFailed(path, failure);
            SaveAllNextStep();
        });
}

void TForm1::FinishSaveAll()
{
    const std::unique_ptr<TSaveAllRun> run = std::move(FSaveAll);
    FSaveAllSource.reset();
    SaveAllProgress->hide();
    SetBusyState(false);
    UpdateButtons();

    const TSaveAllRun::TSummary summary = run->Summary(FOverview);
    SetStatusText(QString::fromStdString(summary.StatusText));
    QStringList notFound;
    for (const std::string& name : summary.NotFoundNames)
        notFound.append(QString::fromStdString(name));
    const std::optional<int> chosen =
        Dialogs().ShowSummaryWithFiles(this, QString::fromStdString(summary.DialogText), notFound);
    if (chosen && *chosen >= 0 && *chosen < int(summary.NotFoundScans.size()))
        GoToFile(summary.NotFoundScans[std::size_t(*chosen)]);
}
