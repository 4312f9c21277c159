// The keys in the window's two regimes: on the focused image the plain keys,
// Tab and PgUp/PgDn work the batch; elsewhere they stay with the control,
// while the command shortcuts work everywhere.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include "KeysTestSupport.h"
#include "SpinEdit.h"

namespace {

using KeysRegimeTest = KeysTest;

}  // namespace

// Sends keys to the window and counts which button commands they run, under different focus,
// switches and busy state. KeysTest opens an image, enables the buttons and counts commands; Click
// sends a key, and a test compares the count of the expected button with the total, so a command
// that ran by mistake shows as well. Counts add up until ClearClicks, which is why some checks
// expect an unchanged number after a key that must do nothing. Where the focus lies decides the
// outcome, so tests set or check it before sending plain keys.
TEST_F(KeysRegimeTest, PlainLettersOnTheFocusedImageNeedTheNoModifierSwitch)
{
    TForm1& form = OpenWithImage();
    form.Chk_NoModif->setChecked(true);
    // clang-format off
    const std::pair<Qt::Key, QPushButton*> letters[] = {
        {Qt::Key_C, form.BtnSave},     {Qt::Key_A, form.BtnPrevious}, {Qt::Key_D, form.btnNext},
        {Qt::Key_L, form.BtnRotLeft},  {Qt::Key_R, form.BtnRotRight}, {Qt::Key_O, form.BtnRotate},
        {Qt::Key_M, form.BtnFlip},     {Qt::Key_I, form.BtnInvert},   {Qt::Key_T, form.btnTags},
        {Qt::Key_F, form.BtnFindFrame}, {Qt::Key_Return, form.BtnSave}, {Qt::Key_Enter, form.BtnSave},
    };
    // clang-format on
    for (const auto& [key, button] : letters) {
        // Checked before each key: a command that took the focus off the image would send the next
        // letter elsewhere.
        ASSERT_TRUE(form.FImageHasFocus);
        ClearClicks();
        Click(key);
        EXPECT_EQ(Clicks(button), 1) << key;
        // Together with the line above, this proves that no other button's command ran.
        EXPECT_EQ(AllClicks(), 1) << key;
    }

    form.Chk_NoModif->setChecked(false);
    ClearClicks();
    for (const auto& [key, button] : letters)
        Click(key);
    // With the switch off, Return and Enter are as silent as the letters.
    EXPECT_EQ(AllClicks(), 0);
    // Space needs only its own switch.
    Click(Qt::Key_Space);
    EXPECT_EQ(Clicks(form.BtnSave), 1);
    form.Chk_Space->setChecked(false);
    Click(Qt::Key_Space);
    // Still 1 from the press before: the counts were not cleared, so the second Space added
    // nothing.
    EXPECT_EQ(Clicks(form.BtnSave), 1);
}

TEST_F(KeysRegimeTest, LettersGoByTheKeyUnderACyrillicLayout)
{
    TForm1& form = OpenWithImage();
    form.Chk_NoModif->setChecked(true);
    // Qt codes these letters by their upper-case characters: "С" lies on C, "Щ" on O; Ctrl+"Е" is Ctrl+T.
    QTest::sendKeyEvent(QTest::Click, form.ImageViewer, Qt::Key(U'С'), QStringLiteral("с"), Qt::NoModifier);
    // The key sent is the Cyrillic letter U+0421, which looks like a Latin C but has another code,
    // so comparing with Qt::Key_C alone would miss it.
    EXPECT_EQ(Clicks(form.BtnSave), 1);
    QTest::sendKeyEvent(QTest::Click, form.ImageViewer, Qt::Key(U'Щ'), QStringLiteral("щ"), Qt::NoModifier);
    EXPECT_EQ(Clicks(form.BtnRotate), 1);
    // The event carries no text, so the key code alone has to identify the letter.
    QTest::sendKeyEvent(QTest::Click, form.ImageViewer, Qt::Key(U'Е'), QString(), Qt::ControlModifier);
    EXPECT_EQ(Clicks(form.btnTags), 1);
    EXPECT_EQ(AllClicks(), 3);
}

TEST_F(KeysRegimeTest, EnterOnTheImageAndCtrlEnterFollowTheirSwitch)
{
    TForm1& form = OpenWithImage();
    form.Chk_NoModif->setChecked(true);
    // This switch rules the plain Return on the image too: with it off, Return does nothing even
    // though the no-modifier switch is on.
    form.Chk_CtrlEnter->setChecked(false);
    Click(Qt::Key_Return);
    Click(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(AllClicks(), 0);

    form.Chk_CtrlEnter->setChecked(true);
    form.EdPrefix->setFocus();  // Ctrl+Enter works whatever has the focus
    Click(Qt::Key_Return, Qt::ControlModifier);
    // Enter on the number pad comes as another key and with KeypadModifier set, which must not
    // stop it from matching Ctrl+Enter.
    Click(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Clicks(form.BtnSave), 2);
    EXPECT_EQ(AllClicks(), 2);
}

TEST_F(KeysRegimeTest, AltShortcutsAndPageKeysFollowTheirSwitches)
{
    TForm1& form = OpenWithImage();
    // The defaults: Alt+C, Alt+D and Alt+A off; PgDn and PgUp on.
    Click(Qt::Key_C, Qt::AltModifier);
    Click(Qt::Key_D, Qt::AltModifier);
    Click(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(AllClicks(), 0);
    Click(Qt::Key_PageDown);
    Click(Qt::Key_PageUp);
    EXPECT_EQ(Clicks(form.btnNext), 1);
    EXPECT_EQ(Clicks(form.BtnPrevious), 1);

    form.Chk_AltC->setChecked(true);
    // One switch serves both directions, Alt+D and Alt+A, just as ChkPgNext serves PgDn and PgUp.
    form.ChADNext->setChecked(true);
    form.ChkPgNext->setChecked(false);
    ClearClicks();
    form.SpEdWidth->setFocus();  // Alt+C, Alt+D and Alt+A work whatever has the focus
    Click(Qt::Key_C, Qt::AltModifier);
    Click(Qt::Key_D, Qt::AltModifier);
    Click(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Clicks(form.BtnSave), 1);
    EXPECT_EQ(Clicks(form.btnNext), 1);
    EXPECT_EQ(Clicks(form.BtnPrevious), 1);
    // Back to the image before the page key: in the spin edit it would go to the field, and the
    // check would pass without testing the switch.
    form.FocusImageView();
    Click(Qt::Key_PageDown);
    // The three are the Alt clicks from above; PgDn has added none.
    EXPECT_EQ(AllClicks(), 3);
}

TEST_F(KeysRegimeTest, CtrlShortcutsWorkWhateverHasTheFocus)
{
    TForm1& form = OpenWithImage();
    // clang-format off
    const std::pair<Qt::Key, QPushButton*> shortcuts[] = {
        {Qt::Key_L, form.BtnRotLeft}, {Qt::Key_R, form.BtnRotRight}, {Qt::Key_O, form.BtnRotate},
        {Qt::Key_M, form.BtnFlip},    {Qt::Key_I, form.BtnInvert},   {Qt::Key_T, form.btnTags},
        {Qt::Key_F, form.BtnFindFrame},
    };
    // clang-format on
    for (QWidget* focus : {static_cast<QWidget*>(form.ImageViewer), static_cast<QWidget*>(form.EdPostfix)}) {
        focus->setFocus();
        for (const auto& [key, button] : shortcuts) {
            // Cleared for each key, so that the total of 1 speaks of this shortcut alone. The
            // no-modifier switch is not set here, as Ctrl shortcuts do not depend on it.
            ClearClicks();
            Click(key, Qt::ControlModifier);
            EXPECT_EQ(Clicks(button), 1) << key;
            EXPECT_EQ(AllClicks(), 1) << key;
        }
    }
    // The second round ran with the focus in this field, and none of the shortcuts may have left a
    // character there.
    EXPECT_TRUE(form.EdPostfix->text().isEmpty());
}

TEST_F(KeysRegimeTest, InThePrefixFieldLettersAndPgUpStayWithTheField)
{
    TForm1& form = OpenWithImage();
    form.Chk_NoModif->setChecked(true);
    // The field may start with a text of its own, and the check below compares the whole content.
    form.EdPrefix->clear();
    form.EdPrefix->setFocus();
    ASSERT_FALSE(form.FImageHasFocus);
    Click(Qt::Key_C);
    Click(Qt::Key_S);
    Click(Qt::Key_PageUp);
    Click(Qt::Key_Space);
    // C, S and Space were typed, while PgUp in between left no mark and moved no file.
    EXPECT_EQ(form.EdPrefix->text(), QStringLiteral("cs "));
    EXPECT_EQ(AllClicks(), 0);

    // PgUp goes on to a spin edit as typed there.
    form.SpEdHeight->setFocus();
    // Only a growth is asked for, so the size of the page step stays open.
    const int height = form.SpEdHeight->Value();
    Click(Qt::Key_PageUp);
    EXPECT_GT(form.SpEdHeight->Value(), height);
    EXPECT_EQ(AllClicks(), 0);
}

TEST_F(KeysRegimeTest, TabStepsThroughTheBatchOrDoesNothingAtAll)
{
    TForm1& form = OpenWithImage();
    Click(Qt::Key_Tab);
    // Shift+Tab is sent here as Key_Tab with Shift and further down as Key_Backtab, the form Qt
    // normally gives it; both have to be understood.
    Click(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Clicks(form.btnNext), 1);
    EXPECT_EQ(Clicks(form.BtnPrevious), 1);
    EXPECT_EQ(QApplication::focusWidget(), form.ImageViewer);

    form.ChkTabNext->setChecked(false);
    Click(Qt::Key_Tab);
    Click(Qt::Key_Backtab, Qt::ShiftModifier);
    // Still the two clicks from before: with the switch off, Tab neither steps through the batch
    // nor moves the focus.
    EXPECT_EQ(AllClicks(), 2);
    EXPECT_EQ(QApplication::focusWidget(), form.ImageViewer);
    EXPECT_TRUE(form.FImageHasFocus);

    // Not focused, with an image shown, Tab is swallowed too.
    form.EdPrefix->setFocus();
    Click(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.EdPrefix);
}

TEST_F(KeysRegimeTest, WithoutAnImageTabMovesTheFocusAsUsual)
{
    TForm1& form = OpenWindow();
    form.EdPrefix->setFocus();
    Click(Qt::Key_Tab);
    // Which control comes next is left open; it matters only that Tab was not swallowed.
    EXPECT_NE(QApplication::focusWidget(), form.EdPrefix);
}

TEST_F(KeysRegimeTest, CtrlTabCyclesImageAndPagesBothWays)
{
    TForm1& form = OpenWithImage();
    // Starting from the settings page shows that Ctrl+Tab from the image goes to the crop page,
    // not to whichever page is open.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    // The image is asked about first, because one of the pages is current even while the image has
    // the focus.
    const auto where = [&] {
        if (form.FImageHasFocus && QApplication::focusWidget() == form.ImageViewer)
            return QStringLiteral("image");
        return form.PageControl1->currentWidget() == form.TabSheet1 ? QStringLiteral("crop")
                                                                    : QStringLiteral("settings");
    };
    QStringList forward{where()};
    // Three places, so three steps lead back to the start; the second loop makes the same round in
    // reverse.
    for (int i = 0; i < 3; ++i) {
        Click(Qt::Key_Tab, Qt::ControlModifier);
        forward.append(where());
    }
    EXPECT_EQ(forward, (QStringList{"image", "crop", "settings", "image"}));
    QStringList backward{where()};
    for (int i = 0; i < 3; ++i) {
        Click(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        backward.append(where());
    }
    EXPECT_EQ(backward, (QStringList{"image", "settings", "crop", "image"}));
    EXPECT_EQ(AllClicks(), 0);
}

TEST_F(KeysRegimeTest, WhileAJobRunsOnlyTheTagListAndTheDirectCallsAnswer)
{
    TForm1& form = OpenWithImage();
    form.Chk_NoModif->setChecked(true);
    form.Chk_AltC->setChecked(true);
    form.ChADNext->setChecked(true);
    // The second of two files is current, so a step back would be possible and would show in
    // Current() if the busy state failed to stop it.
    form.FRoll.SetBatch({"/scans/a.tif", "/scans/b.tif"});
    form.FRoll.MoveTo(1);
    // Set by hand with no job behind it, so no job's end will clear it; the last line of the test
    // does.
    form.SetBusyState(true);
    const QString status = form.StatusText();

    // clang-format off
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Space, Qt::NoModifier},   {Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Tab, Qt::ShiftModifier},
        {Qt::Key_D, Qt::NoModifier},       {Qt::Key_C, Qt::AltModifier},     {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_R, Qt::ControlModifier},  {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_A, Qt::AltModifier},
        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_F12, Qt::NoModifier}, {Qt::Key_S, Qt::NoModifier},
        {Qt::Key_S, Qt::ControlModifier},
    };
    // clang-format on
    for (const auto& [key, modifiers] : keys)
        Click(key, modifiers);
    EXPECT_EQ(AllClicks(), 0);
    EXPECT_EQ(form.StatusText(), status);  // no reload and no save began
    EXPECT_EQ(form.FRoll.Current(), 1);
    EXPECT_TRUE(Dialogs->Messages.isEmpty());

    // The tags button is not one of the ten: the list opens and closes.
    Click(Qt::Key_T, Qt::ControlModifier);
    // The first size of the splitter is the tag list's pane: 0 when closed, at least 30 when open.
    EXPECT_GE(form.Splitter1->sizes().value(0), 30);
    // The plain letter works as well, since the no-modifier switch is on and the image has kept
    // the focus.
    Click(Qt::Key_T);
    EXPECT_EQ(form.Splitter1->sizes().value(0), 0);
    EXPECT_EQ(Clicks(form.btnTags), 2);
    form.SetBusyState(false);
}

TEST_F(KeysRegimeTest, LeavingTheWindowForgetsTheModifiersHeld)
{
    TForm1& form = OpenWithImage();
    // Press sends no release, so Ctrl stays recorded as held.
    Press(Qt::Key_Control, Qt::ControlModifier);
    ASSERT_EQ(form.LastShiftState, TShiftState(ssCtrl));
    // Once another window is active, the release of Ctrl would go there. A modifier kept on record
    // would then act on later input, such as the wheel, which goes by the recorded modifiers.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &deactivate);
    EXPECT_EQ(form.LastShiftState, 0u);
    Release(Qt::Key_Control);
}
