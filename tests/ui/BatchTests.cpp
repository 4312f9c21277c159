// The batch: opening and dropping files, stepping through them, the
// captions and direct-jump menus of the two navigation buttons, the output
// folder, and reloading the source after a crop.
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "Hints.h"
#include "JobsFixture.h"

namespace {

// Opens batches of small TIFF files through the dialog or by a drop, then steps through them and
// checks the window. Loading goes on after the click or drop returns, so a test waits for
// WaitUntilIdle before it looks at the result or takes the next step. FRoll holds the position in
// the batch, while FInputFile names the file on show; the two can part after a failed load or a
// crop. The differing widths let lblWidth prove which image was really loaded.
class BatchTest : public JobsTest {
protected:
    // Five files told apart by their width: a1.tif is 11 wide, a2.tif 12, ...
    QStringList WriteFive(const QString& folder = QStringLiteral("batch"))
    {
        QStringList files;
        for (int i = 1; i <= 5; ++i)
            files.append(WriteScan(QStringLiteral("%1/a%2.tif").arg(folder).arg(i), Layout(10 + i, 8)));
        return files;
    }
};

// Both navigation buttons share PopupMenu3, and its popup handler refills it for the button passed
// in. The captions are therefore those of the last button asked about.
QStringList MenuCaptions(TForm1& form, QWidget* button)
{
    form.PopupMenu3Popup(button);
    QStringList captions;
    for (const QAction* item : form.PopupMenu3->actions())
        captions.append(item->text());
    return captions;
}

// True when the window took the drag; the files land on the target, the window or one of its controls.
bool Drop(QWidget& target, const QStringList& files)
{
    // Lives on the stack, which is enough because sendEvent delivers both events before this
    // function returns.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    data.setUrls(urls);
    // As the platform delivers a drop: entered, then dropped.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    // Sent whether or not the enter was accepted, so the test of a refused drop also covers the
    // drop event itself.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return enter.isAccepted();
}

}  // namespace

TEST_F(BatchTest, SteppingThroughFiveFilesCountsTheFilesOnEitherSide)
{
    const QStringList files = WriteFive();
    TForm1& form = OpenWindowOn(files);

    EXPECT_EQ(Dialogs->OpenFilter, QStringLiteral("TIFF Files (*.tif *.tiff)"));
    EXPECT_EQ(form.BatchFiles(), files);
    EXPECT_EQ(form.FRoll.Current(), 0);
    // The number counts the files on that side: at index 0 of five there are 4 ahead and 0 behind.
    EXPECT_EQ(form.btnNext->text(), QStringLiteral("Следующий (4)"));
    EXPECT_EQ(form.BtnPrevious->text(), QStringLiteral("0"));
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" — [ПАПКА ИСТОЧНИКA]\\a1.tif")));
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("11 →"));
    EXPECT_FALSE(form.BtnPrevious->isEnabled());
    EXPECT_TRUE(form.btnNext->isEnabled());

    form.btnNext->click();
    ASSERT_TRUE(WaitUntilIdle());
    form.btnNext->click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.FRoll.Current(), 2);
    EXPECT_EQ(form.FInputFile, files[2]);
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("13 →"));
    EXPECT_EQ(form.btnNext->text(), QStringLiteral("Следующий (2)"));
    EXPECT_EQ(form.BtnPrevious->text(), QStringLiteral("2"));
    EXPECT_EQ(MenuCaptions(form, form.btnNext), (QStringList{"a4.tif", "a5.tif"}));
    EXPECT_EQ(MenuCaptions(form, form.BtnPrevious), (QStringList{"a1.tif", "a2.tif"}));

    // A jump from the menu goes straight to the last file.
    form.PopupMenu3Popup(form.btnNext);
    // The menu was refilled for btnNext just before, since the last MenuCaptions call had left the
    // previous files in it. Its last item is a5.tif, index 4.
    form.JumpMenuItemClick(form.PopupMenu3->actions().last());
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.FRoll.Current(), 4);
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("15 →"));
    EXPECT_EQ(form.btnNext->text(), QStringLiteral("Следующий (0)"));
    EXPECT_EQ(form.BtnPrevious->text(), QStringLiteral("4"));
    EXPECT_FALSE(form.btnNext->isEnabled());
    EXPECT_TRUE(MenuCaptions(form, form.btnNext).isEmpty());

    // Never wraps round.
    form.btnNextClick();
    // The handler is called directly because click() does nothing on a disabled button. Being idle
    // straight afterwards means that no load was started.
    EXPECT_FALSE(form.IsBusy());
    EXPECT_EQ(form.FRoll.Current(), 4);
    form.BtnPrevious->click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.FRoll.Current(), 3);
}

TEST_F(BatchTest, ASingleFileAndADropOfThreeAfterFive)
{
    const QStringList five = WriteFive();
    TForm1& form = OpenWindow();
    // Without a batch the menu holds one disabled placeholder, whereas at the end of a batch it is
    // empty.
    EXPECT_TRUE(MenuCaptions(form, form.btnNext) == QStringList{"(Нет файлов)"});
    EXPECT_FALSE(form.PopupMenu3->actions().first()->isEnabled());

    OpenThroughDialog({five[0]});
    // A batch of one shows no counts at all: the next button loses its number and the previous one
    // is blank, not "0".
    EXPECT_EQ(form.btnNext->text(), QStringLiteral("Следующий"));
    EXPECT_EQ(form.BtnPrevious->text(), QString());

    OpenThroughDialog(five);
    // Stepping to index 1 first makes the later check for index 0 show that a drop restarts the
    // position.
    form.btnNext->click();
    ASSERT_TRUE(WaitUntilIdle());

    // The dropped files have the same names and widths as the first five, so only their full paths
    // tell the two batches apart.
    const QStringList three = WriteFive(QStringLiteral("dropped")).mid(0, 3);
    EXPECT_TRUE(Drop(form, three));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.BatchFiles(), three);
    EXPECT_EQ(form.FRoll.Current(), 0);
    EXPECT_EQ(form.FInputFile, three[0]);
    EXPECT_EQ(form.btnNext->text(), QStringLiteral("Следующий (2)"));
    EXPECT_EQ(form.BtnPrevious->text(), QStringLiteral("0"));
    EXPECT_EQ(form.FOpenDir, ScanPath(QStringLiteral("dropped/")));
    EXPECT_EQ(Hint(form.BtnOpen), form.FOpenDir);
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("a1.tif")));
}

TEST_F(BatchTest, FilesDroppedOnAnEditFieldStartTheBatchInsteadOfBecomingItsText)
{
    const QStringList five = WriteFive();
    TForm1& form = OpenWindow();
    const std::pair<QLineEdit*, QStringList> drops[] = {{form.EdPrefix, {five[2], five[3]}},
                                                        {form.EdPostfix, {five[4]}}};
    for (const auto& [edit, files] : drops) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // A line edit accepts dropped text on its own, so its content is compared before and after
        // the drop.
        const QString text = edit->text();
        EXPECT_TRUE(Drop(*edit, files));
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(form.BatchFiles(), files);
        EXPECT_EQ(form.FInputFile, files[0]);
        EXPECT_EQ(edit->text(), text);
    }
}

TEST_F(BatchTest, ADropWhileAJobRunsIsRefusedWhole)
{
    const QStringList five = WriteFive();
    TForm1& form = OpenWindow();
    // There is no wait after this click, so the load is still running when the drop arrives; the
    // assertion on IsBusy makes sure of it.
    Dialogs->OpenAnswer = {five[0], five[1]};
    form.BtnOpen->click();
    ASSERT_TRUE(form.IsBusy());
    EXPECT_FALSE(Drop(form, {five[4]}));
    ASSERT_TRUE(WaitUntilIdle());
    // The batch being opened is untouched by the refused drop, and its first file still loads.
    EXPECT_EQ(form.BatchFiles(), (QStringList{five[0], five[1]}));
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("11 →"));
}

TEST_F(BatchTest, TheFirstOpenChoosesTheOutputFolderAndLaterOnesKeepIt)
{
    const QStringList first = WriteFive(QStringLiteral("one"));
    const QStringList second = WriteFive(QStringLiteral("two"));
    TForm1& form = OpenWindow();
    // The output folder is taken from the first open only while none is set, so the test needs it
    // empty here.
    ASSERT_TRUE(form.FOutputFolder.isEmpty());

    OpenThroughDialog(first);
    const QString one = ScanPath(QStringLiteral("one/"));
    EXPECT_EQ(form.FOutputFolder, one);
    EXPECT_EQ(Hint(form.BtnSaveFolder), one);

    OpenThroughDialog(second);
    EXPECT_EQ(form.FOutputFolder, one);
    // The folder for opening follows each batch, unlike the output folder, which stays at the
    // first.
    EXPECT_EQ(form.FOpenDir, ScanPath(QStringLiteral("two/")));

    // The open dialog starts where the last files came from.
    form.BtnOpen->click();
    EXPECT_EQ(Dialogs->OpenStart, ScanPath(QStringLiteral("two/")));
    EXPECT_EQ(form.BatchFiles(), second) << "a cancelled dialog changed the batch";

    // The folder dialog: a choice takes the folder with its separator; a cancel changes nothing.
    Dialogs->FolderAnswer = ScanPath(QStringLiteral("two"));
    form.BtnSaveFolder->click();
    // The folder dialog starts from the current output folder, not from the folder last opened.
    EXPECT_EQ(Dialogs->FolderStart, one);
    EXPECT_EQ(form.FOutputFolder, ScanPath(QStringLiteral("two/")));
    EXPECT_EQ(Hint(form.BtnSaveFolder), form.FOutputFolder);
    form.BtnSaveFolder->click();
    EXPECT_EQ(form.FOutputFolder, ScanPath(QStringLiteral("two/")));
}

TEST_F(BatchTest, AnUnreadableFileKeepsItsPlaceSoTheUserCanStepOn)
{
    QStringList files = WriteFive();
    TTestTiffLayout twelveBit = Layout(7, 5);
    twelveBit.BitsPerSample = 12;
    // Overwrites the second file in place, so the batch keeps five entries. Its width of 7 would
    // show in lblWidth if it were loaded after all.
    files[1] = WriteScan(QStringLiteral("batch/a2.tif"), twelveBit);
    TForm1& form = OpenWindowOn(files);

    form.btnNext->click();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(Dialogs->Messages.size(), 1);
    // The position moves on although the load failed. Had it stayed at 0, the next step would meet
    // the same bad file again and never reach a3.tif.
    EXPECT_EQ(form.FRoll.Current(), 1);
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("11 →")) << "the first file stays on show";
    EXPECT_TRUE(form.btnNext->isEnabled());
    EXPECT_TRUE(form.BtnPrevious->isEnabled());

    form.btnNext->click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.FRoll.Current(), 2);
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("13 →"));
}

TEST_F(BatchTest, ReloadAfterACropBringsBackTheSourceNotTheSavedFile)
{
    const QStringList files = WriteFive();
    TForm1& form = OpenWindowOn(files);
    form.btnNext->click();
    ASSERT_TRUE(WaitUntilIdle());

    form.CropByFrame(true);
    ASSERT_TRUE(WaitUntilIdle());
    // The crop is saved beside the source, since the first open made that folder the output
    // folder, and the window then shows the saved file. The position in the batch stays at 1.
    ASSERT_EQ(form.FInputFile, ScanPath(QStringLiteral("batch/[] a2.tif")));
    EXPECT_EQ(form.FRoll.Current(), 1);

    // Going to the current index loads again instead of counting as no move. The path comes from
    // the batch, not from FInputFile, which now names the crop.
    form.GoToFile(form.FRoll.Current());
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(form.FInputFile, files[1]);
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("[ПАПКА ИСТОЧНИКA]\\a2.tif")));
}
