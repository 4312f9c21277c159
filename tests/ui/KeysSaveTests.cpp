// Saving whole or cropped: a click with Ctrl held and Ctrl+S save the whole
// image, while every shortcut of the save button crops, Ctrl+Enter too.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "JobsFixture.h"
#include "SpinEdit.h"

namespace {

using KeysSaveTest = JobsTest;

}  // namespace

TEST_F(KeysSaveTest, CtrlClickAndCtrlSSaveWholeWhileTheShortcutsCrop)
{
    const QString source = WriteScan(QStringLiteral("scan.tif"), Layout(40, 30));
    TForm1& form = OpenWindowOn({source});
    SetFrame(form, {16, 12}, {4, 6});
    form.Chk_NoModif->setChecked(true);
    const QString saved = ScanPath(QStringLiteral("[] scan.tif"));

    const auto shownAfterSave = [&] {
        EXPECT_TRUE(WaitUntilIdle());
        EXPECT_TRUE(Dialogs->Messages.isEmpty()) << Dialogs->Messages.join("|").toStdString();
        EXPECT_EQ(form.FInputFile, saved);
        const QSize size(form.FScan.Width, form.FScan.Height);
        // Back to the source for the next save.
        Click(Qt::Key_F12);
        EXPECT_TRUE(WaitUntilIdle());
        EXPECT_EQ(form.FInputFile, source);
        return size;
    };
    const QSize whole(40, 30), cropped(16, 12);

    Press(Qt::Key_Control, Qt::ControlModifier);
    QTest::mouseClick(form.BtnSave, Qt::LeftButton, Qt::ControlModifier);
    Release(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(shownAfterSave(), whole) << "Ctrl+click";

    QTest::mouseClick(form.BtnSave, Qt::LeftButton);
    EXPECT_EQ(shownAfterSave(), cropped) << "click";

    // Ctrl is held for Ctrl+Enter, yet the shortcut crops.
    Click(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(shownAfterSave(), cropped) << "Ctrl+Enter";

    form.EdPrefix->setFocus();
    Click(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form.EdPrefix->text(), QStringLiteral("[] "));
    EXPECT_EQ(shownAfterSave(), whole) << "Ctrl+S in the prefix field";

    ASSERT_TRUE(form.FImageHasFocus);
    Click(Qt::Key_S);
    EXPECT_EQ(shownAfterSave(), whole) << "S";
    Click(Qt::Key_Space);
    EXPECT_EQ(shownAfterSave(), cropped) << "Space";
}
