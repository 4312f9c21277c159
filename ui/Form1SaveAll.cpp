// "Save all": every frame of the batch found or placed by hand and not yet
// saved, one scan opened at a time and one file written at a time in the
// background, by the crop-and-save rules; Esc stops after the file being
// written; a summary names the scans where no frame was found.
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <algorithm>
#include <utility>

#include "Dialogs.h"
#include "FrameOrientation.h"
#include "JobStarters.h"
#include "OutOfMemoryText.h"
#include "OutputPath.h"
#include "OverviewStrip.h"
#include "PluralForm.h"
#include "SaveAllRun.h"
#include "SpinEdit.h"
#include "Unit1.h"

namespace {

QString FailureText(const TJobFailure& failure)
{
    return QString::fromStdString(failure.OutOfMemory ? OutOfMemoryText() : failure.Message);
}

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

void TForm1::SaveAllExecute()
{
    if (IsBusy() || SaveAllRunning() || FFileList.isEmpty())
        return;
    auto run = std::make_unique<TSaveAllRun>();
    const TPoint userFrame{SpEdWidth->Value(), SpEdHeight->Value()};
    for (int i = 0; i < FOverview.Count(); ++i) {
        const TOverviewScan& scan = FOverview.Scan(i);
        // A scan declined with this frame size is not searched again, only named in the summary.
        const bool declined = scan.State == TOverviewState::Declined && scan.Frames.empty();
        if (declined && !FOverview.NeedsSearchForCut(i, userFrame))
            run->NotFound.push_back(i);
        else if (declined || FOverview.WantsSaving(i))
            run->Scans.push_back(i);
    }
    FSaveAll = std::move(run);
    SetBusyState(true);
    SaveAllProgress->setRange(0, std::max(1, int(FSaveAll->Scans.size())));
    SaveAllProgress->setValue(0);
    SaveAllProgress->show();
    SaveAllNextScan();
}

void TForm1::StopSaveAll()
{
    if (!FSaveAll || FSaveAll->Stopping)
        return;
    FSaveAll->Stopping = true;
    SetStatusText(QStringLiteral("Сохранение всех кадров остановится после текущего файла"));
}

void TForm1::SaveAllNextScan()
{
    TSaveAllRun& run = *FSaveAll;
    run.Source.reset();
    run.Cuts.clear();
    run.NextCut = 0;
    SaveAllProgress->setValue(int(run.NextScan));
    if (run.Stopping || run.NextScan >= run.Scans.size()) {
        FinishSaveAll();
        return;
    }
    const int index = run.Scans[run.NextScan++];
    run.Scan = index;
    const TOverviewScan& scan = FOverview.Scan(index);
    const TPoint userFrame{SpEdWidth->Value(), SpEdHeight->Value()};
    // The shown scan is saved as the window holds it, turned, mirrored or inverted.
    const bool shown = index == FCurrentIndex && FShownFile == FFileList.value(index) && FOriginalWords &&
                       FScanFrames.Place() == TFramesPlace::Shown;
    const bool turned = shown && !FTransformState.IsOriginalOrientation();
    std::optional<TShownScan> shownScan;
    if (shown) {
        TShownScan image;
        image.Words = FOriginalWords;
        image.Width = FOriginalWidth;
        image.Height = FOriginalHeight;
        image.Samples = FOriginalSamples;
        image.Photometric = FOriginalPhotometric;
        image.OriginalOrientation = FTransformState.IsOriginalOrientation();
        image.Tags = CurrentTags;
        image.ExifInteropTags = CurrentExifInteropTags;
        image.Format = FSourceFormat;
        image.Pages = FPages;
        try {
            image.IsBigEndian = IsBigEndianFile(FShownFile.toStdString());
        } catch (...) {
            run.Failures.append(FileName(FShownFile) + QStringLiteral(": ") +
                                FailureText(ClassifyFailure(std::current_exception())));
            SaveAllNextScan();
            return;
        }
        shownScan = std::move(image);
    }
    TFilmFrameSearch search;
    search.Wanted = turned || FOverview.NeedsSearchForCut(index, userFrame);
    search.FrameSize = userFrame;
    search.Finder = FFindFilmFrame;
    SetStatusText(QStringLiteral("Поиск кадров: ") + FFileList.at(index));
    StartOpenScanJob(
        FJobHandOver, scan.File, std::move(shownScan), std::move(search),
        [this, index, turned, userFrame](TOpenedScan& opened) {
            if (!FSaveAll)
                return;
            TSaveAllRun& current = *FSaveAll;
            current.Source = opened.Source;
            const std::int32_t width = opened.Source->Width(), height = opened.Source->Height();
            TPoint frame = userFrame;
            if (FrameNeedsTurning(width, height, frame.X, frame.Y))
                std::swap(frame.X, frame.Y);
            if (turned) {
                // The frames of the turned image, which the overview, in the file's pixels, cannot hold.
                TOverview one;
                one.SetBatch({FOverview.Scan(index).File});
                one.ScanRead(0, width, height, ScanFramesOf(*opened.Frames), userFrame);
                current.Cuts = one.CutsToSave(0, frame);
            } else {
                if (opened.Frames)
                    FOverview.ScanRead(index, width, height, ScanFramesOf(*opened.Frames), userFrame);
                current.Cuts = FOverview.CutsToSave(index, frame);
                OverviewStrip->ModelChanged();
            }
            if (current.Cuts.empty() && FOverview.Scan(index).Frames.empty())
                current.NotFound.push_back(index);
            SaveAllNextCut();
        },
        [this, index](const TJobFailure& failure) {
            if (!FSaveAll)
                return;
            FSaveAll->Failures.append(FileName(FFileList.value(index)) + QStringLiteral(": ") + FailureText(failure));
            SaveAllNextScan();
        });
}

void TForm1::SaveAllNextCut()
{
    TSaveAllRun& run = *FSaveAll;
    if (run.Stopping) {
        FinishSaveAll();
        return;
    }
    if (run.NextCut >= run.Cuts.size()) {
        SaveAllNextScan();
        return;
    }
    const TSaveAllCut cut = run.Cuts[run.NextCut++];
    TCropPlanInput input;
    input.FramePos = cut.Pos;
    input.FrameSize = cut.Size;
    input.ImageWidth = run.Source->Width();
    input.ImageHeight = run.Source->Height();
    input.InputFile = FFileList.at(run.Scan).toStdString();
    input.OutputFolder = FOutputFolder.toStdString();
    input.Prefix = EdPrefix->text().toStdString();
    input.Postfix = EdPostfix->text().toStdString();
    input.FrameNumber = cut.Number;
    input.FrameCount = cut.Count;
    const TCropPlan plan = PlanCrop(input);
    FOutputFolder = QString::fromStdString(WithTrailingSeparator(plan.OutputFolder));
    SetStatusText(QStringLiteral("Обрезка: ") + QString::fromStdString(plan.CroppedFile));
    const int scan = run.Scan;
    StartSaveCutJob(
        FJobHandOver, run.Source, plan.CroppedFile, plan.Rect, chkNoTags->isChecked(), chkUncompressed->isChecked(),
        [this, scan, cut](std::string&) {
            if (!FSaveAll)
                return;
            ++FSaveAll->Saved;
            FOverview.Saved(scan, cut.Count > 1 ? std::optional<int>(cut.Number) : std::nullopt);
            OverviewStrip->update();
            SaveAllNextCut();
        },
        [this, path = plan.CroppedFile](const TJobFailure& failure) {
            if (!FSaveAll)
                return;
            FSaveAll->Failures.append(QString::fromStdString(path) + QStringLiteral(": ") + FailureText(failure));
            SaveAllNextCut();
        });
}

void TForm1::FinishSaveAll()
{
    const std::unique_ptr<TSaveAllRun> run = std::move(FSaveAll);
    SaveAllProgress->hide();
    SetBusyState(false);
    UpdateButtons();

    QString text =
        QString::fromStdString(PluralForm(run->Saved, "Сохранён", "Сохранено", "Сохранено") + " " +
                               std::to_string(run->Saved) + " " + PluralForm(run->Saved, "кадр", "кадров", "кадра"));
    std::sort(run->NotFound.begin(), run->NotFound.end());
    QStringList notFound;
    for (const int index : run->NotFound)
        notFound.append(FileName(FFileList.value(index)));
    if (!notFound.isEmpty())
        text += QString::fromStdString("; не найдено в " + std::to_string(notFound.size()) + " " +
                                       PluralForm(notFound.size(), "файле", "файлах", "файлах")) +
                QStringLiteral(": ") + notFound.join(QStringLiteral(", "));
    if (run->Stopping)
        text += QStringLiteral("; остановлено");
    SetStatusText(text);
    if (!run->Failures.isEmpty())
        text += QStringLiteral("\r\nНе записаны:\r\n") + run->Failures.join(QStringLiteral("\r\n"));
    const std::optional<int> chosen = Dialogs().ShowSummaryWithFiles(this, text, notFound);
    if (chosen && *chosen >= 0 && *chosen < int(run->NotFound.size()))
        GoToFile(run->NotFound[std::size_t(*chosen)]);
}
