// The load job: a file is read and rendered on a worker thread, then shown
// here in one step; a failure leaves the shown image as it was.
#include <QCheckBox>
#include <QTreeWidget>

#include "Dialogs.h"
#include "JobStarters.h"
#include "OutOfMemoryText.h"
#include "SpinEdit.h"
#include "Unit1.h"

void TForm1::DisplayTIFFAsync(const QString& FileName, const QString& DistFolder, const TFrameArrival& arrival)
{
    // A caller that is busy already hands its state over: the buttons'
    // saved states are put back and saved anew.
    if (IsBusy())
        SetBusyState(false);
    SetBusyState(true);
    // Only a scan from the batch: the saved result shown after a crop is already cut.
    // Going back to a frame of a strip needs its frames whatever the option says.
    TFilmFrameSearch search;
    search.Wanted = DistFolder.isEmpty() && (chkFindFrame->isChecked() || arrival.Kind == TArrivalKind::FrameOfScan);
    search.FrameSize = {SpEdWidth->Value(), SpEdHeight->Value()};
    search.Finder = FFindFilmFrame;
    StartLoadJob(
        FJobHandOver, FileName.toStdString(), FPublishedAdjustments, std::move(search),
        [this, FileName, DistFolder, arrival](TLoadResult& result) {
            LoadSucceeded(result, FileName, DistFolder, arrival);
        },
        [this](const TJobFailure& failure) { LoadFailed(failure); });
}

void TForm1::LoadSucceeded(TLoadResult& result, const QString& fileName, const QString& distFolder,
                           const TFrameArrival& arrival)
{
    const TAdjustments renderedWith = result.Adjustments;
    const std::optional<TFilmFrames> filmFrames = result.FilmFrames;
    // The saved crop stands in front of its scan, whose frames the steps still walk.
    if (!distFolder.isEmpty())
        FRoll.Frames().SavedCropShown();
    else if (!filmFrames)
        FRoll.Frames().Clear();
    UpdateNavigationCaptions(FRoll.Current());
    InstallLoadedImage(std::move(result), fileName, distFolder);
    if (filmFrames)
        PlaceFrameOnFilmFrame(*filmFrames, arrival);
    if (distFolder.isEmpty()) {
        ReadAheadNextScan();
        // The window's own search is the newest word on the scan's frames.
        if (filmFrames && FRoll.Current() >= 0 && FRoll.Current() < FRoll.Overview().Count() &&
            fileName == BatchFile(FRoll.Current()))
            FRoll.Overview().ScanRead(FRoll.Current(), FScan.Width, FScan.Height, ScanFramesOf(*filmFrames),
                                      {SpEdWidth->Value(), SpEdHeight->Value()});
        ShowCurrentInOverview();
        ReadNextForOverview();
    }
    // A track bar moved while the file loaded: its render worked on the old
    // image and was dropped, so the new one is rendered again.
    if (!(renderedWith == CurrentAdjustments()))
        RequestRender();
}

void TForm1::LoadFailed(const TJobFailure& failure)
{
    // The shown image stays, and so does the file it came from: a crop must
    // never take the failed file's name or byte order.
    FInputFile = FShownFile;
    // The batch may have moved past the scan whose frames were known: the steps go by files.
    FRoll.Frames().Clear();
    UpdateNavigationCaptions(FRoll.Current());
    Dialogs().ShowMessage(this,
                          QString::fromStdString(failure.OutOfMemory ? OutOfMemoryText() : LoadErrorText(failure)));
    SetBusyState(false);
    // The batch may have moved on to the failed file: the navigation
    // buttons follow the list position, the others the image still shown.
    UpdateButtons();
}

void TForm1::FillTagList(const std::vector<TTagListRow>& rows)
{
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const TTagListRow& row : rows) {
        QStringList columns;
        for (const std::string& text : row)
            columns.append(QString::fromStdString(text));
        items.append(new QTreeWidgetItem(columns));
    }
    ListView1->addTopLevelItems(items);
    ListView1->setUpdatesEnabled(true);
}
