// Showing, hiding and following links: the page survives hiding, topic links
// stay inside, web links go to the system's browser and nowhere else.
#include <gtest/gtest.h>

#include "HelpTestSupport.h"

TEST(HelpNavigation, TopicPageSurvivesHidingAndTheArrowLeadsBack)
{
    auto viewer = MakeViewer();
    // Both signals are counted, so a call that changes nothing can be told from a real show or
    // hide.
    int shown = 0, hidden = 0;
    QObject::connect(viewer.get(), &THelpViewer::HelpShown, [&] { ++shown; });
    QObject::connect(viewer.get(), &THelpViewer::HelpHidden, [&] { ++hidden; });
    EXPECT_FALSE(viewer->IsShown());
    // No page is loaded before the first show; INDEX comes with ShowHelp below.
    EXPECT_EQ(viewer->CurrentPage(), QString());

    viewer->ShowHelp();
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_EQ(viewer->CurrentPage(), "INDEX");
    EXPECT_EQ(shown, 1);

    // The click travels as mouse events to the spot where the link is drawn. ASSERT ends the test
    // if the link is absent, since the checks after it need HOTKEYS to be open.
    ASSERT_TRUE(ClickLink(*viewer, "HOTKEYS"));
    EXPECT_EQ(viewer->CurrentPage(), "HOTKEYS");
    EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("Горячие клавиши")));

    viewer->HideHelp();
    EXPECT_FALSE(viewer->IsShown());
    EXPECT_EQ(hidden, 1);
    viewer->HideHelp();  // hiding what is hidden changes nothing
    EXPECT_EQ(hidden, 1);

    viewer->ShowHelp();
    EXPECT_EQ(viewer->CurrentPage(), "HOTKEYS");
    EXPECT_EQ(shown, 2);

    ASSERT_TRUE(ClickLink(*viewer, "INDEX"));
    EXPECT_EQ(viewer->CurrentPage(), "INDEX");
}

TEST(HelpNavigation, ToggleAlternatesAndKeepsThePage)
{
    auto viewer = MakeViewer();
    viewer->ToggleHelp();
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_EQ(viewer->CurrentPage(), "INDEX");
    // Moves off INDEX, so that the toggles below show whether the page is kept or the first one is
    // loaded again.
    viewer->setSource(HelpPageUrl("TECH"));
    viewer->ToggleHelp();
    EXPECT_FALSE(viewer->IsShown());
    viewer->ToggleHelp();
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_EQ(viewer->CurrentPage(), "TECH");
}

TEST(HelpNavigation, WebLinkGoesToTheSystemBrowserAndHelpStaysOnItsPage)
{
    auto viewer = MakeViewer();
    QList<QUrl> opened;
    // The recorder takes the browser's place: nothing is started and the address can be compared.
    viewer->SetUrlOpener([&](const QUrl& url) { opened.append(url); });
    viewer->ShowHelp();

    ASSERT_TRUE(ClickLink(*viewer, "https://ru.wikipedia.org/wiki/TIFF"));
    // Stops on an empty list, because opened[0] below would read past its end.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl("https://ru.wikipedia.org/wiki/TIFF"));
    EXPECT_EQ(viewer->CurrentPage(), "INDEX");
    EXPECT_TRUE(viewer->IsShown());
}

TEST(HelpNavigation, OnlyWebAndMailAddressesLeaveAndOnlyPagesAreShown)
{
    struct TCase {
        const char* address;
        bool opensOutside;
        const char* pageAfter;
    };
    // clang-format off
    const TCase cases[] = {
        {"http://example.org/a", true, "INDEX"},
        {"HTTPS://example.org/b", true, "INDEX"},
        {"qrc:/help/ABOUT", false, "ABOUT"},
        {"mailto:someone@example.org?subject=%D0%92", true, "INDEX"},
        {"MAILTO:someone@example.org", true, "INDEX"},
        {"mailto:?body=https://example.org", false, "INDEX"},
        {"file:///etc/passwd", false, "INDEX"},
        {"javascript:alert(1)//https://example.org", false, "INDEX"},
        {"ftp://example.org/", false, "INDEX"},
        {"qrc:/help/LINKSTYLES", false, "INDEX"},
        {"qrc:/help/NOSUCHPAGE", false, "INDEX"},
        {"https:///no-host", false, "INDEX"},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.address);
        // A new viewer and list for each address: the ABOUT case leaves its page open, which would
        // spoil the INDEX expected after the next one.
        auto viewer = MakeViewer();
        QList<QUrl> opened;
        viewer->SetUrlOpener([&](const QUrl& url) { opened.append(url); });
        viewer->ShowHelp();
        viewer->setSource(QUrl(QString::fromUtf8(c.address)));
        EXPECT_EQ(opened.size(), c.opensOutside ? 1 : 0);
        EXPECT_EQ(viewer->CurrentPage(), QString::fromUtf8(c.pageAfter));
    }
}
