// The window as it starts: controls enabled or not, first-start defaults,
// the busy state, hints, the status bar and the layout's texts.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>

#include "ActivityIndicator.h"
#include "ColorBox.h"
#include "Hints.h"
#include "SpinEdit.h"
#include "StatusBar.h"
#include "UpDown.h"
#include "WindowFixture.h"

namespace {

using StartupTest = WindowTest;

}  // namespace

TEST_F(StartupTest, NoFileOpenedLeavesOnlyTheFileAndFrameControlsUsable)
{
    TForm1& form = OpenWindow();
    // The element type is spelled out because the controls are of different classes; a plain
    // braced list would have no common type to deduce. The object name is printed so that a
    // failure tells which control it was.
    for (QWidget* usable :
         std::initializer_list<QWidget*>{form.BtnOpen, form.BtnSaveFolder, form.ComboBox1, form.SpEdWidth,
                                         form.SpEdHeight, form.BtnLockRatio, form.BitBtn2})
        EXPECT_TRUE(usable->isEnabled()) << usable->objectName().toStdString();
    for (QWidget* disabled : std::initializer_list<QWidget*>{
             form.TrackBar1, form.TrackBar2, form.TrackBar3, form.BtnSave, form.btnTags, form.BtnRotLeft,
             form.BtnRotRight, form.BtnRotate, form.BtnFlip, form.BtnInvert, form.BtnPrevious, form.btnNext})
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();

    // Only the start of the title and one word in it are checked, so the version and build numbers
    // may change freely.
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Веллора v.")));
    EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("сборка")));
    EXPECT_EQ(form.StatusText(), QStringLiteral("Готов к работе"));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
    EXPECT_FALSE(form.ActivityIndicator1->isVisible());
    EXPECT_FALSE(form.ActivityIndicator2->isVisible());
    EXPECT_FALSE(form.FImageHasFocus);
    // Positions in a batch count from 0, so -1 stands for no current file.
    EXPECT_EQ(form.FRoll.Current(), -1);
    // Hints wait a second and stay eight.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1000);
    // Both hint times are in milliseconds.
    EXPECT_EQ(form.btnTags->toolTipDuration(), 8000);
}

TEST_F(StartupTest, FirstStartTakesEveryDefault)
{
    TForm1& form = OpenWindow();
    EXPECT_EQ(form.size(), QSize(900, 600));
    EXPECT_EQ(form.ComboBox1->count(), 18);
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("1650x1100 (crop)"));
    // The edits, the frame size and the ratio label must all agree with the chosen entry: 1650 /
    // 1100 is exactly 1.5.
    EXPECT_EQ(form.SpEdWidth->Value(), 1650);
    EXPECT_EQ(form.SpEdHeight->Value(), 1100);
    EXPECT_EQ(form.FFrameSizeInPixels, (TPoint{1650, 1100}));
    EXPECT_EQ(form.RatioLock, TRatioLock::Locked);
    EXPECT_EQ(form.lblAspectRatio->text(), QStringLiteral("1.5"));
    EXPECT_TRUE(form.lblApproximate->isHidden());
    EXPECT_EQ(form.EdPrefix->text(), QStringLiteral("[] "));
    EXPECT_EQ(form.EdPostfix->text(), QString());
    EXPECT_EQ(form.ColorBox1->Selected(), QColor(255, 255, 0));
    EXPECT_EQ(form.ColorBox2->Selected(), QColor(0, 0, 0));
    // The dash of 36 is drawn as two halves of 18, followed by a gap of 18. The labels beside the
    // two controls must show the same numbers as their positions.
    EXPECT_EQ(form.UpDnDash->Position(), 36);
    EXPECT_EQ(form.UpDnBlank->Position(), 18);
    EXPECT_EQ(form.lblUpDnDash->text(), QStringLiteral("36"));
    EXPECT_EQ(form.lblUpDnBlank->text(), QStringLiteral("18"));
    for (QCheckBox* on : {form.Chk_Space, form.Chk_CtrlEnter, form.ChkTabNext, form.ChkPgNext})
        EXPECT_TRUE(on->isChecked()) << on->objectName().toStdString();
    for (QCheckBox* off : {form.Chk_AltC, form.ChADNext, form.Chk_NoModif, form.chkNoTags})
        EXPECT_FALSE(off->isChecked()) << off->objectName().toStdString();
    for (QSlider* trackBar : {form.TrackBar1, form.TrackBar2, form.TrackBar3})
        EXPECT_EQ(trackBar->value(), 0);
    EXPECT_EQ(form.Splitter1->sizes().value(0), 0);  // the tag list is closed
    EXPECT_TRUE(form.WebBrowser1->isVisible());      // the help opens on the first start
    EXPECT_FALSE(Hint(form.BtnOpen).isEmpty());      // the open dialog's starting folder
    // A hint that isn't empty could still be the plain caption, so that text is ruled out
    // separately.
    EXPECT_NE(Hint(form.BtnOpen), QStringLiteral("Выберите файлы"));
}

// Takes one button that starts enabled and one that starts disabled through a whole busy period,
// since giving back the states means something different for each.
TEST_F(StartupTest, BusyStateDisablesTheTenButtonsAndGivesBackTheirStates)
{
    TForm1& form = OpenWindow();
    // An image installed without a batch enables saving but leaves nothing to step to, which gives
    // saved flags of both kinds.
    Install(300, 200);
    ASSERT_TRUE(form.BtnSave->isEnabled());
    ASSERT_FALSE(form.BtnPrevious->isEnabled());

    form.SetBusyState(true);
    for (QPushButton* button : {form.BtnOpen, form.BtnSaveFolder, form.BtnRotLeft, form.BtnRotRight, form.BtnRotate,
                                form.BtnFlip, form.BtnSave, form.BtnPrevious, form.btnNext, form.BtnInvert})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(form.btnTags->isEnabled());  // not one of the ten
    EXPECT_TRUE(form.ComboBox1->isEnabled());
    EXPECT_TRUE(form.ActivityIndicator1->isVisible());
    EXPECT_TRUE(form.ActivityIndicator1->Animate());
    // isVisible() would be false here whatever the busy state, because the page holding this
    // indicator isn't the current one. isHidden() asks for the widget's own flag.
    EXPECT_FALSE(form.ActivityIndicator2->isHidden());  // on the other page
    EXPECT_TRUE(form.InfoPanel->isHidden());

    // Enabled meanwhile: stays enabled although its saved flag is off.
    form.BtnPrevious->setEnabled(true);
    // Ending the busy state only switches buttons on. BtnSave was on before and comes back,
    // btnNext was off before and stays off, and BtnPrevious, switched on in between, isn't
    // switched off again.
    form.SetBusyState(false);
    EXPECT_TRUE(form.BtnPrevious->isEnabled());
    EXPECT_TRUE(form.BtnSave->isEnabled());
    EXPECT_TRUE(form.BtnOpen->isEnabled());
    EXPECT_FALSE(form.btnNext->isEnabled());
    EXPECT_FALSE(form.ActivityIndicator1->isVisible());
    // Animate() is asked because this indicator is out of sight on the other page either way.
    EXPECT_FALSE(form.ActivityIndicator2->Animate());
    EXPECT_FALSE(form.InfoPanel->isHidden());
}

// Measures each button's hint as the tooltip would draw it and compares the line of underscores
// with the widest line of text.
TEST_F(StartupTest, HintRulesSpanTheWidestLineOfButtonHintsOnly)
{
    TForm1& form = OpenWindow();
    // The widths hold only for the font hints are drawn in, which may differ from the window's
    // own.
    const QFontMetrics metrics(QToolTip::font());
    const int underscore = metrics.horizontalAdvance(QStringLiteral("_"));
    for (QPushButton* button : {form.btnTags, form.BtnSave, form.btnNext}) {
        const QStringList lines = Hint(button).split(QStringLiteral("\r\n"));
        int widest = 0;
        QString rule;
        for (const QString& line : lines) {
            // A line made of underscores alone is the rule. It's kept out of the widest width, as
            // otherwise it would be compared with itself and could never be too long.
            if (!line.isEmpty() && line.count(QLatin1Char('_')) == line.size())
                rule = line;
            else
                widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        ASSERT_FALSE(rule.isEmpty()) << button->objectName().toStdString();
        // A single "_" is what the labels still hold, so a longer run shows that the rule was
        // really widened.
        EXPECT_GT(rule.size(), 1);
        // Together the two limits ask for as many underscores as fit. With a widest line of 100
        // and an underscore of 7, 14 of them (98) pass, while 13 (91) are too short and 15 (105)
        // too long.
        EXPECT_LE(metrics.horizontalAdvance(rule), widest);
        EXPECT_GT(metrics.horizontalAdvance(rule), widest - underscore);
    }
    // Labels keep their "_" lines.
    EXPECT_TRUE(Hint(form.Label14).contains(QStringLiteral("\r\n_\r\n")));
}

TEST_F(StartupTest, TheToolkitsOwnButtonsAndMenusSpeakRussianAndTheWindowHasTheProgramsIcon)
{
    TForm1& form = OpenWindow();
    EXPECT_FALSE(form.windowIcon().isNull());
    // The box is never shown: its standard buttons exist as soon as it's constructed, so their
    // texts can be read at once.
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel, &form);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    // The caller owns the menu this call creates, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(form.EdPrefix->createStandardContextMenu());
    QStringList items;
    // Drops the mnemonic mark and the shortcut after the tab, so that "&Paste\tCtrl+V" would be
    // compared as "Paste".
    for (const QAction* item : menu->actions())
        items.append(item->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
    EXPECT_TRUE(items.contains(QStringLiteral("Вставить"))) << items.join(u'|').toStdString();
}

TEST_F(StartupTest, ClickOnTheStatusBarCopiesItsText)
{
    TForm1& form = OpenWindow();
    // Emptied first, so that text left by an earlier test can't make this one pass.
    QApplication::clipboard()->clear();
    QTest::mouseClick(form.StatusBar1, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Готов к работе"));
}

// Walks both pages with long values in place and compares the width each text needs with the width
// its control has. The results depend on the fonts of the machine running the test.
TEST_F(StartupTest, EveryTextFitsItsControl)
{
    TForm1& form = OpenWindow();
    // The help is open on a first start, so it's hidden before the pages are measured.
    form.HideHelp();
    Install(300, 200);
    // The widest size labels a template image gives.
    for (QLabel* label : {form.lblWidth, form.lblHeight}) {
        // Setting the text alone needn't resize a label, so adjustSize() gives it the width the
        // loop below then checks against its parent.
        label->setText(QStringLiteral("18142 →"));
        label->adjustSize();
    }
    form.SpEdWidth->SetValue(4535);
    form.SpEdHeight->SetValue(3024);
    // Lets pending layout requests run; geometry read before that could still be the old one.
    QApplication::processEvents();

    for (QWidget* page : {form.TabSheet1, form.TabSheet2}) {
        // A page is laid out for certain only once it's the current one and its events have been
        // processed.
        form.PageControl1->setCurrentWidget(page);
        QApplication::processEvents();
        // Pictures of the pages are saved only when the variable names a folder; each file is
        // named after its page.
        if (const QByteArray folder = qgetenv("VELLORA_SCREENSHOTS"); !folder.isEmpty())
            form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(page->objectName() + ".png"));

        // The search goes down through all levels, so each control is measured against its direct
        // parent and not against the page.
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // Only the window's own controls, not the parts Qt builds inside them.
            if (control->isHidden() || !control->parentWidget() || control->objectName().isEmpty())
                continue;
            const std::string name = control->objectName().toStdString();
            const QWidget* parent = control->parentWidget();
            // right() is x + width - 1: a control of width 100 at x = 0 ends at 99.
            EXPECT_LE(control->geometry().right(), parent->width()) << name << " leaves its parent";
            const QFontMetrics metrics(control->font());
            if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
                // horizontalAdvance() knows no line breaks, so each line is measured by itself.
                for (const QString& line : label->text().split(QLatin1Char('\n'))) {
                    const int shown = metrics.horizontalAdvance(line.trimmed());
                    // The text must end inside the parent, counted from the label's left edge, and
                    // must also fit the label itself.
                    EXPECT_LE(label->x() + shown, parent->width()) << name;
                    EXPECT_LE(shown, label->width()) << name;
                }
            } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
                // The size hint includes the box and the gap beside the text, which the text's own
                // width would miss.
                EXPECT_LE(check->sizeHint().width(), check->width()) << name;
            } else if (auto* button = qobject_cast<QPushButton*>(control); button && !button->text().isEmpty()) {
                QStyleOptionButton option;
                option.initFrom(button);
                // The style's contents rectangle leaves out the button's border, so only the room
                // left for icon and text counts.
                const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                // Four pixels are allowed between icon and text: an icon 16 wide takes 20.
                const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                EXPECT_LE(metrics.horizontalAdvance(button->text()) + icon, contents.width()) << name;
            } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
                // Twelve pixels are set aside for the frame on either side of the title.
                EXPECT_LE(metrics.horizontalAdvance(group->title()) + 12, group->width()) << name;
            }
        }
    }
}
