// The settings files through the window: what one run leaves, the next finds.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSplitter>
#include <QTextBrowser>

#include "ColorBox.h"
#include "OverviewStrip.h"
#include "SpinEdit.h"
#include "UpDown.h"
#include "WindowFixture.h"

namespace {

// Checks the settings by running the window more than once over the same two files, the templates
// and the ini. A test either lets a window write them by closing it, or writes them itself through
// the helper, and then opens a window and looks at its controls. The order matters: bytes are
// compared only after CloseWindow, and files prepared by hand are in place before OpenWindow.
class SettingsRoundTripTest : public WindowTest {
protected:
    QByteArray ReadSettingsFile(const char* name) const
    {
        QFile file(SettingsFile(name));
        // A file that cannot be opened reads as empty, so a missing one shows up as a failed
        // comparison in the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteSettingsFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(SettingsFile(name));
        // ASSERT_TRUE needs a function returning void, and it leaves only this helper: the calling
        // test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are flushed when the QFile goes out of scope, so they are on disk before the
        // test opens the window.
        file.write(bytes);
    }
};

}  // namespace

TEST_F(SettingsRoundTripTest, FirstShutDownWritesBothFilesAndTheHelpStaysClosedNextTime)
{
    OpenWindow();
    CloseWindow();
    const QByteArray templates = ReadSettingsFile("VelloraFrames.txt");
    // The literal is split after the byte-order mark because a hex escape takes every hex digit
    // that follows: joined, the 1650 would be read as part of \xBF.
    EXPECT_TRUE(templates.startsWith("\xEF\xBB\xBF"
                                     "1650x1100 (crop)\r\n1687x1125 (1200 ppi)\r\n"));
    EXPECT_EQ(templates.count("\r\n"), 18);
    EXPECT_TRUE(ReadSettingsFile("Vellora.ini").contains("FlagShowHelp=0"));

    TForm1& form = OpenWindow();
    EXPECT_FALSE(form.WebBrowser1->isVisible());
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("1650x1100 (crop)"));
}

TEST_F(SettingsRoundTripTest, ControlsComeBackAsTheyWereLeft)
{
    TForm1& form = OpenWindow();
    // The starting states are checked first, so that the opposite values set below cannot pass as
    // defaults when the window is opened again.
    EXPECT_TRUE(form.chkLoupe->isChecked());
    EXPECT_FALSE(form.chkUncompressed->isChecked());
    form.EdPrefix->setText(QStringLiteral("  кадр "));
    form.EdPostfix->setText(QStringLiteral(" _v2 "));
    form.ColorBox1->SetSelected(QColor(10, 200, 30));  // no named colour: the custom entry
    form.UpDnDash->SetPosition(12);
    form.UpDnBlank->SetPosition(0);
    form.Chk_NoModif->setChecked(true);
    form.Chk_Space->setChecked(false);
    form.chkNoTags->setChecked(true);
    form.chkFindFrame->setChecked(true);
    form.chkLoupe->setChecked(false);
    form.OverviewExecute();  // hidden for batches from now on
    form.SetOverviewHeight(222);
    form.chkUncompressed->setChecked(true);
    // Set free before the sizes: with the ratio locked, entering the height would work out the
    // width anew and 4535 would be lost.
    form.SetRatioLock(TRatioLock::Free);
    form.SpEdWidth->SetValue(4535);
    form.SpEdHeight->SetValue(3024);
    form.Splitter1->setSizes({250, 300});
    form.Splitter1->setSizes({0, 550});  // opened, then closed again: the last open height is kept
    form.ListViewHeight = 250;
    form.resize(1000, 700);
    form.setWindowState(Qt::WindowMaximized);
    CloseWindow();

    const QByteArray ini = ReadSettingsFile("Vellora.ini");
    EXPECT_TRUE(ini.contains("Prefix=\"  кадр \""));
    // Stored as hex with blue first: 30 is 1E, 200 is C8, 10 is 0A.
    EXPECT_TRUE(ini.contains("FrameColor1=$001EC80A"));
    EXPECT_TRUE(ini.contains("ListViewHeight=250"));
    EXPECT_TRUE(ini.contains("Maximized=1"));
    EXPECT_TRUE(ini.contains("FindFilmFrame=1"));
    EXPECT_TRUE(ini.contains("Loupe=0"));
    EXPECT_TRUE(ini.contains("Overview=0"));
    EXPECT_TRUE(ini.contains("OverviewHeight=222"));
    EXPECT_TRUE(ini.contains("Uncompressed=1"));

    TForm1& again = OpenWindow();
    EXPECT_EQ(again.EdPrefix->text(), QStringLiteral("  кадр "));
    EXPECT_EQ(again.EdPostfix->text(), QStringLiteral(" _v2 "));
    EXPECT_EQ(again.ColorBox1->Selected(), QColor(10, 200, 30));
    EXPECT_EQ(again.FColorBox1Selected, QColor(10, 200, 30));
    EXPECT_EQ(again.UpDnDash->Position(), 12);
    EXPECT_EQ(again.lblUpDnDash->text(), QStringLiteral("12"));
    EXPECT_EQ(again.UpDnBlank->Position(), 0);
    EXPECT_TRUE(again.Chk_NoModif->isChecked());
    EXPECT_FALSE(again.Chk_Space->isChecked());
    EXPECT_TRUE(again.chkNoTags->isChecked());
    EXPECT_TRUE(again.chkFindFrame->isChecked());
    EXPECT_FALSE(again.chkLoupe->isChecked());
    EXPECT_FALSE(again.FOverviewShownForBatches);
    EXPECT_EQ(again.FOverviewHeight, 222);
    // The height reaches the strip as well as the form's field, although the strip is stored as
    // hidden.
    EXPECT_EQ(again.OverviewStrip->maximumHeight(), 222);
    EXPECT_TRUE(again.chkUncompressed->isChecked());
    EXPECT_EQ(again.RatioLock, TRatioLock::Free);
    EXPECT_EQ(again.SpEdWidth->Value(), 4535);
    EXPECT_EQ(again.SpEdHeight->Value(), 3024);
    EXPECT_EQ(again.FFrameSizeInPixels, (TPoint{4535, 3024}));
    // The ratio is worked out again from the restored sides: 4535 / 3024 = 1.499669..., shown to
    // five decimals.
    EXPECT_EQ(again.lblAspectRatio->text(), QStringLiteral("1.49967"));
    // Sizes entered by hand cleared the template selection in the first run, and the second must
    // not fall back to the first entry.
    EXPECT_EQ(again.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(again.ListViewHeight, 250);
    EXPECT_TRUE(again.isMaximized());
}

TEST_F(SettingsRoundTripTest, CodePageTemplateFileIsReadAndWrittenBackAsUtf8)
{
    // "6000x4000 кроп" and "1500x1000 малый" in Windows-1251, no byte-order mark.
    WriteSettingsFile("VelloraFrames.txt",
                      QByteArray("6000x4000 \xEA\xF0\xEE\xEF\r\n1500x1000 \xEC\xE0\xEB\xFB\xE9\r\n"));
    // Index 7 lies beyond the two templates written above; the width and height are those of the
    // second.
    WriteSettingsFile("Vellora.ini", QByteArray("[UI]\r\nComboBoxIndex=7\r\nWidth=1500\r\nHeight=1000\r\n"));
    TForm1& form = OpenWindow();
    // The line break that ends the file must not add a third, empty entry.
    ASSERT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(form.ComboBox1->itemText(0), QStringLiteral("6000x4000 кроп"));
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("1500x1000 малый"));  // index past the end: the last
    EXPECT_EQ(form.SpEdWidth->Value(), 1500);
    CloseWindow();
    // Closing writes the same lines in the same order, now with the mark and two bytes for each
    // Cyrillic letter: the single byte EA becomes D0 BA.
    EXPECT_EQ(ReadSettingsFile("VelloraFrames.txt"),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("6000x4000 кроп\r\n1500x1000 малый\r\n").toUtf8());
}

TEST_F(SettingsRoundTripTest, NoSelectionStoredMeansNoneWithATemplateFile)
{
    WriteSettingsFile("VelloraFrames.txt", QByteArray("6000x4000\r\n"));
    // Unlike an index past the end, which selects the last entry, -1 is a valid stored value:
    // forcing it into the list's range would select entry 0.
    WriteSettingsFile("Vellora.ini", QByteArray("[UI]\r\nComboBoxIndex=-1\r\n"));
    TForm1& form = OpenWindow();
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
}
