// The help in the window: F1 shows and hides it in the image's place, Esc
// and a finished load hide it, it keeps its page, and web links go out.
#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include "WindowFixture.h"

namespace {

class HelpPanelTest : public WindowTest {
protected:
    bool HelpShown() const
    {
        // Exactly one of the two is visible.
        EXPECT_NE(Form->WebBrowser1->isVisible(), Form->ImageViewer->isVisible());
        // The check above does not end the test when it fails, so the browser's visibility is
        // returned either way.
        return Form->WebBrowser1->isVisible();
    }

    // Clicks a link of the page on show as the user does.
    bool ClickLink(const QString& href)
    {
        THelpViewer& viewer = *Form->WebBrowser1;
        for (const THelpViewer::TLink& link : viewer.Links()) {
            if (link.Href != href)
                continue;
            // A separate cursor on the document serves for measuring only; the viewer's own cursor
            // and selection stay as they are.
            QTextCursor cursor(viewer.document());
            cursor.setPosition(link.Start);
            const QRect left = viewer.cursorRect(cursor);
            cursor.setPosition(link.Start + 1);
            // Halfway between the left edges of the link's first two characters, so the click
            // lands inside the first one: edges at 40 and 48 give x = 44. The rectangles are in
            // viewport coordinates, which is why the mouse events go to the viewport.
            const QPoint at((left.left() + viewer.cursorRect(cursor).left()) / 2, left.center().y());
            QTest::mouseMove(viewer.viewport(), at);
            QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, at);
            return true;
        }
        // No link on the current page has this target; callers assert the result, so a missing
        // link stops the test.
        return false;
    }
};

}  // namespace

TEST_F(HelpPanelTest, TheFirstStartOpensTheContentsAndALoadHidesThem)
{
    TForm1& form = OpenWindow();
    EXPECT_TRUE(HelpShown());
    EXPECT_EQ(form.WebBrowser1->CurrentPage(), QStringLiteral("INDEX"));
    Install(300, 200);
    EXPECT_FALSE(HelpShown());
}

// Both ways of hiding are used, Esc first and F1 at the end. The page is checked after reopening,
// since hiding must not reset it to the contents.
TEST_F(HelpPanelTest, ATopicStaysAcrossEscAndF1)
{
    TForm1& form = OpenWindow();
    Install(300, 200);
    Click(Qt::Key_F1);
    ASSERT_TRUE(HelpShown());
    EXPECT_EQ(form.WebBrowser1->CurrentPage(), QStringLiteral("INDEX"));
    ASSERT_TRUE(ClickLink(QStringLiteral("HOTKEYS")));
    EXPECT_EQ(form.WebBrowser1->CurrentPage(), QStringLiteral("HOTKEYS"));

    Click(Qt::Key_Escape);
    EXPECT_FALSE(HelpShown());
    Click(Qt::Key_F1);
    EXPECT_TRUE(HelpShown());
    EXPECT_EQ(form.WebBrowser1->CurrentPage(), QStringLiteral("HOTKEYS"));
    ASSERT_TRUE(ClickLink(QStringLiteral("INDEX")));  // the "←" of a topic page
    EXPECT_EQ(form.WebBrowser1->CurrentPage(), QStringLiteral("INDEX"));
    Click(Qt::Key_F1);
    EXPECT_FALSE(HelpShown());
}

TEST_F(HelpPanelTest, AWebLinkGoesToTheSystemBrowserAndTheHelpStays)
{
    TForm1& form = OpenWindow();
    QList<QUrl> opened;
    // Replaces the opener with one that records the address, so the test can count the calls and
    // no browser is started.
    form.WebBrowser1->SetUrlOpener([&](const QUrl& url) { opened.append(url); });
    ASSERT_TRUE(HelpShown());
    ASSERT_TRUE(ClickLink(QStringLiteral("https://ru.wikipedia.org/wiki/TIFF")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://ru.wikipedia.org/wiki/TIFF")));
    EXPECT_TRUE(HelpShown());
    // The viewer must not try to follow the web address itself, which would replace the page on
    // show.
    EXPECT_EQ(form.WebBrowser1->CurrentPage(), QStringLiteral("INDEX"));
}

TEST_F(HelpPanelTest, ClosingTheHelpGivesTheKeysBackToTheFrame)
{
    TForm1& form = OpenWindow();
    Install(3000, 2000);
    form.FFrameSizeInPixels = {1000, 500};
    form.FFramePosInPixels = {100, 100};
    Click(Qt::Key_F1);
    ASSERT_TRUE(HelpShown());
    // Opening the help clears the flag, and that is what keeps the next arrow away from the frame.
    EXPECT_FALSE(form.FImageHasFocus);
    Click(Qt::Key_Right);  // the arrows scroll the help meanwhile
    EXPECT_EQ(form.FFramePosInPixels.X, 100);
    Click(Qt::Key_F1);
    EXPECT_TRUE(form.FImageHasFocus);
    Click(Qt::Key_Right);
    // Exactly one step from 100: the arrow pressed while the help was open is not made up for
    // later.
    EXPECT_EQ(form.FFramePosInPixels.X, 101);
}

TEST_F(HelpPanelTest, EscClosesTheHelpAndThenTheTagList)
{
    TForm1& form = OpenWindow();
    Install(300, 200);
    form.btnTagsClick();
    Click(Qt::Key_F1);
    ASSERT_TRUE(HelpShown());
    // One press has to do both: the help goes and the first pane of the splitter ends at size 0.
    Click(Qt::Key_Escape);
    EXPECT_FALSE(HelpShown());
    EXPECT_EQ(form.Splitter1->sizes().value(0), 0);
    EXPECT_EQ(form.ListViewHeight, 200);
}

TEST_F(HelpPanelTest, CtrlTabToTheFrameBringsTheImageBack)
{
    TForm1& form = OpenWindow();
    Install(300, 200);
    // Starts on the other tab so that Ctrl+Tab has a page to leave; the switch alone must hide the
    // help, set the flag and move the keyboard focus to the image.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    Click(Qt::Key_F1);
    ASSERT_TRUE(HelpShown());
    Click(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(HelpShown());
    EXPECT_TRUE(form.FImageHasFocus);
    EXPECT_EQ(QApplication::focusWidget(), form.ImageViewer);
}
