// The batch: the files opened or dropped, the output folder, and moving
// through the list one step at a time or straight to any file.
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include "Dialogs.h"
#include "Hints.h"
#include "Unit1.h"

namespace {

// The folder of a path, with its trailing separator.
QString FolderWithSeparator(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

void TForm1::BtnOpenClick()
{
    const QStringList files = Dialogs().OpenFiles(this, FOpenDir, QStringLiteral("TIFF Files (*.tif *.tiff)"));
    if (files.isEmpty())
        return;
    OpenFileList(files);
}

void TForm1::OpenFileList(const QStringList& files)
{
    // One job at a time: a batch arriving meanwhile is refused whole.
    if (files.isEmpty() || IsBusy())
        return;
    FOpenDir = FolderWithSeparator(files.first());
    SetHint(BtnOpen, FOpenDir);

    std::vector<std::string> batch;
    for (const QString& file : files)
        batch.push_back(QFileInfo(file).absoluteFilePath().toStdString());
    FRoll.SetBatch(std::move(batch));
    FInputFile = BatchFile(0);
    SetStatusText(QStringLiteral("Загрузка файла: ") + FInputFile);
    DisplayTIFFAsync(FInputFile);
    StartOverview();

    if (FOutputFolder.isEmpty())
        FOutputFolder = FOpenDir;
    FSaveFolderStart = FOutputFolder;
    SetHint(BtnSaveFolder, FOutputFolder);
    UpdateNavigationCaptions(0);
}

void TForm1::BtnSaveFolderClick()
{
    const QString folder = Dialogs().ChooseFolder(this, FSaveFolderStart);
    if (folder.isEmpty())
        return;
    FOutputFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    FSaveFolderStart = FOutputFolder;
    SetHint(BtnSaveFolder, FOutputFolder);
}

// A strip's frames come first: the crop frame, moved by hand perhaps, is on
// the frame it overlaps most.
void TForm1::btnNextClick()
{
    FRoll.Frames().FollowCropFrame(FFramePosInPixels.X, FFramePosInPixels.Y, FFrameSizeInPixels.X,
                                   FFrameSizeInPixels.Y);
    TakeStep(StepFromHere(TStepDirection::Next));
}

void TForm1::BtnPreviousClick()
{
    FRoll.Frames().FollowCropFrame(FFramePosInPixels.X, FFramePosInPixels.Y, FFrameSizeInPixels.X,
                                   FFrameSizeInPixels.Y);
    TakeStep(StepFromHere(TStepDirection::Previous));
}

void TForm1::GoToFile(int Index, const TFrameArrival& arrival)
{
    if (Index < 0 || Index >= FRoll.Count() || IsBusy())
        return;
    SetBusyState(true);
    FRoll.MoveTo(Index);
    FInputFile = BatchFile(Index);
    SetStatusText(QStringLiteral("загрузка файла: ") + FInputFile);
    DisplayTIFFAsync(FInputFile, QString(), arrival);
    UpdateNavigationCaptions(Index);
    ShowCurrentInOverview();
}

void TForm1::UpdateNavigationCaptions(int Index)
{
    // The counts are the steps the buttons take: the frames left on this scan, then the files.
    const TStepCounts counts = StepCounts(Index, FRoll.Count(), FRoll.Frames().Current(), FRoll.Frames().Count());
    if (counts.Shown) {
        btnNext->setText(QStringLiteral("Следующий (%1)").arg(counts.Next));
        BtnPrevious->setText(QString::number(counts.Previous));
    } else {
        btnNext->setText(QStringLiteral("Следующий"));
        BtnPrevious->setText(QString());
    }
}

void TForm1::PopupMenu3Popup(QWidget* PopupComponent)
{
    PopupMenu3->clear();
    const bool forward = PopupComponent == btnNext;
    for (int i = 0; i < FRoll.Count(); ++i) {
        if (forward ? i <= FRoll.Current() : i >= FRoll.Current())
            continue;
        // A menu reads "&" as the mark of a shortcut letter.
        QString caption = QFileInfo(BatchFile(i)).fileName();
        QAction* item = PopupMenu3->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(i);
    }
    if (!FRoll.HasBatch())
        PopupMenu3->addAction(QStringLiteral("(Нет файлов)"))->setEnabled(false);
}

void TForm1::JumpMenuItemClick(QAction* Item)
{
    bool isIndex = false;
    const int index = Item->data().toInt(&isIndex);
    if (isIndex && index >= 0 && index < FRoll.Count())
        GoToFile(index);
}

QStringList TForm1::BatchFiles() const
{
    QStringList files;
    for (const std::string& file : FRoll.Files())
        files.append(QString::fromStdString(file));
    return files;
}
