// The load job through the window: what a shown file sets, the tag list's
// rows, and a refused file that leaves the shown image alone.
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QTreeWidget>
#include <cstring>

#include "DisplayRender.h"
#include "JobsFixture.h"
#include "TitleText.h"

namespace {

using JobsLoadTest = JobsTest;

// Drives the load job through the window's open dialog on small TIFF files and compares what the
// window then shows with the layout each file was written from. A test writes its files first,
// opens them, and checks only once the fixture has waited for the image or for idle. Messages
// meant for the user are collected in Dialogs->Messages, so an empty list there means a load
// without complaint. Row reads the six columns of a tag list row and gives an empty list for a row
// that does not exist, which makes an equality check fail instead of reading a null item.
QStringList Row(const QTreeWidget& list, int row)
{
    QStringList columns;
    const QTreeWidgetItem* item = list.topLevelItem(row);
    for (int c = 0; item && c < 6; ++c)
        columns.append(item->text(c));
    return columns;
}

}  // namespace

TEST_F(JobsLoadTest, AShownFileSetsTheWindowAndFillsTheTagList)
{
    // The samples are written big-endian, so on a little-endian machine the comparison of words
    // below holds only if the loader swaps the bytes.
    TTestTiffLayout layout = Layout(30, 20, 3, true);
    // The bytes 0, 1 and 200 are not printable ASCII: the text row is expected to show each as a
    // dot, giving "Nik...x!" for these eight bytes.
    layout.MakerNote = {'N', 'i', 'k', 0, 1, 200, 'x', '!'};
    const QString file = WriteScan(QStringLiteral("scan.tif"), layout);
    TForm1& form = OpenWindow();
    ASSERT_TRUE(form.WebBrowser1->isVisible()) << "the help shows on a first start";
    // A turn left over from before, set by hand: the zero checked later then proves that the load
    // resets it.
    form.FScan.Transform.NetRotation = 90;

    OpenThroughDialog({file});

    EXPECT_TRUE(Dialogs->Messages.isEmpty()) << Dialogs->Messages.join("|").toStdString();
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("30 →"));
    EXPECT_EQ(form.lblHeight->text(), QStringLiteral("20 →"));
    EXPECT_EQ(form.windowTitle(),
              QString::fromStdString(BaseWindowTitle()) + QStringLiteral(" — [ПАПКА ИСТОЧНИКA]\\scan.tif"));
    EXPECT_TRUE(form.FImageHasFocus);
    EXPECT_TRUE(form.ImageViewer->hasFocus());
    EXPECT_FALSE(form.WebBrowser1->isVisible());
    EXPECT_EQ(form.FScan.Transform.NetRotation, 0);
    EXPECT_TRUE(form.BtnSave->isEnabled());
    EXPECT_TRUE(form.TrackBar1->isEnabled());
    // Fatal on failure, as the next check dereferences the pointer.
    ASSERT_TRUE(form.FScan.Words);
    // The form of std::equal with both ends compares the lengths too, so a short or long sample
    // array fails as well.
    EXPECT_TRUE(
        std::equal(form.FScan.Words->begin(), form.FScan.Words->end(), layout.Words.begin(), layout.Words.end()));
    EXPECT_EQ(form.FScan.Samples, 3);
    EXPECT_EQ(form.FScan.Photometric, 2);

    // Header, then one row per entry; each byte dump (the maker note's and
    // ExifVersion's) takes a second row.
    const QTreeWidget& list = *form.ListView1;
    const int entries = int(form.FScan.Tags.size());
    EXPECT_EQ(Row(list, 0), (QStringList{QStringLiteral("Найдено %1 тегов, порядок байтов Big-Endian:").arg(entries),
                                         "", "", "", "", ""}));
    ASSERT_EQ(list.topLevelItemCount(), 1 + entries + 2);
    EXPECT_EQ(Row(list, 1).mid(1, 3), (QStringList{"256", "SHORT", "1"}));
    // The row is looked up by its tag number in column 1, starting after the header. The -1 stays
    // if nothing matches, and the fatal check then stops the test before a column of a missing row
    // is read.
    int dump = -1;
    for (int row = 1; row < list.topLevelItemCount(); ++row)
        if (list.topLevelItem(row)->text(1) == QStringLiteral("37500"))
            dump = row;
    ASSERT_GT(dump, 0);
    EXPECT_EQ(Row(list, dump)[5], QStringLiteral("[78, 105, 107, 0, 1, 200, 120, 33]"));
    EXPECT_EQ(Row(list, dump + 1), (QStringList{"", "", "", "", "ASCII →", "Nik...x!"}));
}

TEST_F(JobsLoadTest, TheLoadRendersWithTheTrackBarsMovedWhileNoImageWasShown)
{
    const TTestTiffLayout layout = Layout(16, 9, 1);
    const QString file = WriteScan(QStringLiteral("grey.tif"), layout);
    TFakeRender render;
    // Passed by reference: the fake holds a mutex and cannot be copied, and the test reads the
    // record of this very object.
    Render = std::ref(render);
    TForm1& form = OpenWindow();
    form.TrackBar1->setValue(-60);
    form.TrackBar3->setValue(40);
    // Moving the track bars without an image must start nothing, yet their values have to be there
    // for the load that follows.
    EXPECT_TRUE(render.Started().empty()) << "a render without an image";

    OpenThroughDialog({file});
    // The expected bitmap comes from the real render, not the fake, because the load renders by
    // itself. The contrast is 0.0 since TrackBar2 was never moved.
    const auto expected = RenderToBitmap(layout.Words, 16, 9, 1, 1, -60, 0.0, GammaFromTrackBar(40));
    ASSERT_TRUE(form.FCachedBitmap);
    EXPECT_EQ(0, std::memcmp(form.FCachedBitmap->Bits(), expected->Bits(), expected->Stride() * 9));
}

TEST_F(JobsLoadTest, ARefusedFileIsReportedAndTheShownImageStays)
{
    const QString good = WriteScan(QStringLiteral("good.tif"), Layout(12, 10));
    TTestTiffLayout twelveBit = Layout(7, 5);
    twelveBit.BitsPerSample = 12;
    const QString bad = WriteScan(QStringLiteral("twelve.tif"), twelveBit);
    // Only the first file is loaded here; the refused one waits for the click on btnNext.
    TForm1& form = OpenWindowOn({good, bad});
    const TSharedBitmap shown = form.FCachedBitmap;
    const QString title = form.windowTitle();
    const int rows = form.ListView1->topLevelItemCount();

    form.btnNext->click();
    ASSERT_TRUE(WaitUntilIdle());

    ASSERT_EQ(Dialogs->Messages.size(), 1);
    EXPECT_TRUE(Dialogs->Messages[0].startsWith(QStringLiteral("Ошибка при загрузке файла:\r\nETIFFError: ")))
        << Dialogs->Messages[0].toStdString();
    // The file name spells "twelve" in letters, so the digits 12 cannot come from the name.
    EXPECT_TRUE(Dialogs->Messages[0].contains(QStringLiteral("12"))) << Dialogs->Messages[0].toStdString();
    EXPECT_EQ(form.FCachedBitmap, shown);
    EXPECT_EQ(form.windowTitle(), title);
    EXPECT_EQ(form.lblWidth->text(), QStringLiteral("12 →"));
    EXPECT_EQ(form.ListView1->topLevelItemCount(), rows);
    EXPECT_FALSE(form.IsBusy());
    EXPECT_TRUE(form.BtnSave->isEnabled());
    // The list keeps its place; a crop still belongs to the image on show.
    EXPECT_EQ(form.FRoll.Current(), 1);
    EXPECT_EQ(form.FInputFile, good);
}
