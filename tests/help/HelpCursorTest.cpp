// The pointer over a link shows the cursor of the link's class, and goes back
// to the plain pointer off the link.
#include <gtest/gtest.h>

#include <QPixmap>

#include "HelpTestSupport.h"

TEST(HelpCursor, EachLinkClassShowsItsCursor)
{
    struct TCase {
        const char* page;
        const char* linkClass;
        const char* image;
    };
    const TCase cases[] = {
        {"INDEX", "down", ":/help/CUR_DOWN"},
        {"INDEX", "newwind", ":/help/CUR_NEW"},
        {"SETTINGS", "up", ":/help/CUR_UP"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.linkClass);
        // A new viewer for each case, so no cursor carries over from the previous link.
        auto viewer = MakeViewer();
        viewer->ShowHelp();
        viewer->setSource(HelpPageUrl(c.page));
        // Takes the first link of the wanted class on the page; a page without one stops the test
        // below, before the pointer is used.
        const THelpViewer::TLink* link = nullptr;
        for (const THelpViewer::TLink& l : viewer->Links())
            if (l.Class == c.linkClass && !link)
                link = &l;
        ASSERT_NE(link, nullptr);

        const QPoint onLink = LinkPoint(*viewer, *link);
        EXPECT_EQ(viewer->LinkClassAt(onLink), c.linkClass);
        MoveTo(*viewer, onLink);
        // The cursor is read from the viewport, the widget that shows the text, not from the
        // viewer around it.
        const QCursor cursor = viewer->viewport()->cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        // Compared as images because QPixmap has no equality operator.
        EXPECT_EQ(cursor.pixmap().toImage(), QPixmap(c.image).toImage());

        // Far below the text: the plain pointer again.
        MoveTo(*viewer, QPoint(5, viewer->viewport()->height() - 5));
        EXPECT_NE(viewer->viewport()->cursor().shape(), Qt::BitmapCursor);
    }
}

// A null class and a class without an image of its own both fall back to the standard hand rather
// than to the plain arrow.
TEST(HelpCursor, LinkWithoutOwnCursorShowsThePointingHand)
{
    auto viewer = MakeViewer();
    EXPECT_EQ(viewer->LinkCursor(QString()).shape(), Qt::PointingHandCursor);
    EXPECT_EQ(viewer->LinkCursor("unknown").shape(), Qt::PointingHandCursor);
}
