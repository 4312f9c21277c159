// The pages as shipped: every link of every page leads to a page that exists,
// the style sheet and cursors resolve, and the build's addresses appear only when set.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>

#include "HelpTestSupport.h"

namespace {

// The order must follow HelpPageNames() without its first entry, INDEX: the heading check below
// takes the title at the page's index less one.
const QStringList kTopicTitles = {QStringLiteral("Описание программы"),
                                  QStringLiteral("Технические нюансы"),
                                  QStringLiteral("Методика сканирования и обработки"),
                                  QStringLiteral("Настройки"),
                                  QStringLiteral("Горячие клавиши"),
                                  QStringLiteral("История версий")};

const QRegularExpression kPlaceholder(QStringLiteral("@[A-Z_]+@"));

bool ResourceExists(const QUrl& url)
{
    // QFile knows resources by a leading colon, not by the qrc scheme: qrc:/help/ABOUT is looked
    // up as :/help/ABOUT.
    return url.scheme() == QLatin1String("qrc") && QFile::exists(QLatin1Char(':') + url.path());
}

class HelpPageLinks : public testing::TestWithParam<QString> {};

}  // namespace

TEST(HelpResources, HoldExactlyThePagesTheSheetAndTheCursors)
{
    EnsureHelpResources();
    QStringList expected = HelpPageNames();
    expected << "LINKSTYLES"
             << "CUR_NEW"
             << "CUR_DOWN"
             << "CUR_UP";
    QStringList present = QDir(":/help").entryList(QDir::Files);
    // Both lists are sorted so that only their contents count. Equality works in both directions:
    // a missing resource fails, and so does a stray one.
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
}

TEST_P(HelpPageLinks, EveryLinkResolvesAndCarriesAClass)
{
    const QString page = GetParam();
    // Uses the same build facts as MakeViewer's default, so this markup and the viewer's document
    // below can be compared link by link.
    const QString html = LoadHelpPage(page, PlainBuildInfo());
    ASSERT_FALSE(html.isEmpty());
    EXPECT_FALSE(html.contains(kPlaceholder)) << "an unfilled placeholder";

    auto viewer = MakeViewer();
    viewer->setSource(HelpPageUrl(page));
    ASSERT_EQ(viewer->CurrentPage(), page);

    // The document's links and the markup's agree, so every link has its class.
    const QList<THelpLinkTag> tags = ScanHelpLinks(html);
    ASSERT_EQ(viewer->Links().size(), tags.size());
    for (const THelpViewer::TLink& link : viewer->Links()) {
        SCOPED_TRACE(link.Href.toStdString());
        // Links hold bare names, so they are resolved against the page's own address first:
        // HOTKEYS becomes a full qrc address that ResourceExists can look up.
        const QUrl target = HelpPageUrl(page).resolved(QUrl(link.Href));
        if (link.Class == "newwind") {
            EXPECT_TRUE(IsOutsideAddress(target));
        } else {
            EXPECT_TRUE(link.Class == "up" || link.Class == "down") << link.Class.toStdString();
            // Both checks are needed: LINKSTYLES exists as a resource but is not a page, so
            // existence alone would let a link to it through.
            EXPECT_FALSE(HelpPageName(target).isEmpty());
            EXPECT_TRUE(ResourceExists(target));
        }
    }

    // The style sheet is named by its bare resource name, like the pages.
    EXPECT_TRUE(html.contains(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"LINKSTYLES\">")));

    if (page == "INDEX") {
        QStringList down;
        for (const THelpViewer::TLink& link : viewer->Links())
            if (link.Class == "down")
                down << link.Href;
        // The count catches a repeated or stray link, which the containment check below would not
        // notice.
        EXPECT_EQ(down.size(), 6);
        for (const QString& topic : HelpPageNames().mid(1))
            EXPECT_TRUE(down.contains(topic)) << topic.toStdString();
        for (const QString& title : kTopicTitles)
            EXPECT_TRUE(viewer->toPlainText().contains(title)) << title.toStdString();
    } else {
        // Every topic page starts with "←" back to the contents and its title.
        ASSERT_FALSE(viewer->Links().isEmpty());
        // Links().front() has to be the arrow, so a link placed before it in a topic page fails
        // here.
        const THelpViewer::TLink& back = viewer->Links().front();
        EXPECT_EQ(back.Href, "INDEX");
        EXPECT_EQ(back.Class, "up");
        const QString heading = viewer->document()->begin().text().trimmed();
        // The page at index 1 takes kTopicTitles[0], the one at index 6 takes kTopicTitles[5].
        // INDEX, at 0, would give -1 and is kept out by the branch above.
        EXPECT_EQ(heading, QStringLiteral("← ") + kTopicTitles[HelpPageNames().indexOf(page) - 1]);
    }
}

// The page name becomes the test's name, so it has to be made of the letters, digits and
// underscores that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(AllPages, HelpPageLinks, testing::ValuesIn(HelpPageNames().toVector()),
                         [](const testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

TEST(HelpStyleSheet, EveryLinkClassHasItsCursorImage)
{
    EnsureHelpResources();
    QFile sheet(":/help/LINKSTYLES");
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const auto rules = ParseLinkCursorRules(QString::fromUtf8(sheet.readAll()));
    const std::pair<const char*, const char*> expected[] = {
        {"newwind", "CUR_NEW"}, {"down", "CUR_DOWN"}, {"up", "CUR_UP"}};
    // Together with the lookups below, the count proves that the sheet has these three classes and
    // no others.
    ASSERT_EQ(rules.size(), 3);
    for (const auto& [linkClass, resource] : expected) {
        SCOPED_TRACE(linkClass);
        ASSERT_TRUE(rules.contains(linkClass));
        EXPECT_EQ(rules[linkClass].Resource, resource);
        // The image is named relative to the style sheet, so it is resolved against the sheet's
        // address, as links are against their page's.
        const QUrl image = HelpPageUrl("LINKSTYLES").resolved(QUrl(rules[linkClass].Resource));
        // An image that fails to load is null and measures 0 x 0, so the size check covers a
        // missing or unreadable cursor too.
        const QImage picture(QLatin1Char(':') + image.path());
        EXPECT_EQ(picture.size(), QSize(32, 32));
    }
}

TEST(HelpBuildFacts, AddressesAppearOnlyWhenTheBuildSetsThem)
{
    struct TCase {
        const char* name;
        QString webPage, feedback;
        bool webLine, feedbackLine;
        QStringList outsideLinks;  // besides the TIFF article
    };
    // A web page gets its line only with a web address: ftp and mailto give none. Feedback gets
    // its line for plain text as well, but a link only for a mail or web address, the mail one
    // gaining a mailto: prefix.
    const TCase cases[] = {
        {"none", "", "", false, false, {}},
        {"web page", "https://vellora.example/", "", true, false, {"https://vellora.example/"}},
        {"not a web address", "ftp://vellora.example/", "", false, false, {}},
        {"mail address", "", "team@vellora.example", false, true, {"mailto:team@vellora.example"}},
        {"other text", "", "Анна, ул. Морская 1", false, true, {}},
        {"mail page as web page", "mailto:team@vellora.example", "", false, false, {}},
        {"feedback page", "", "https://vellora.example/feedback", false, true, {"https://vellora.example/feedback"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const THelpBuildInfo info{"9.8.7 (сборка 6, x64)", c.webPage, c.feedback};
        const QString html = LoadHelpPage("INDEX", info);
        EXPECT_TRUE(html.contains("9.8.7 (сборка 6, x64)"));
        EXPECT_FALSE(html.contains(kPlaceholder));
        EXPECT_EQ(html.contains(QStringLiteral("Страница программы")), c.webLine);
        EXPECT_EQ(html.contains(QStringLiteral("Отзывы и предложения")), c.feedbackLine);
        if (c.feedbackLine) {
            EXPECT_TRUE(html.contains(c.feedback));
        }
        // The TIFF article is linked whatever the build sets, so it is left out; the rest must
        // equal the expected list, order included.
        QStringList outside;
        for (const THelpLinkTag& tag : ScanHelpLinks(html))
            if (tag.Class == "newwind" && !tag.Href.contains("wikipedia"))
                outside << tag.Href;
        EXPECT_EQ(outside, c.outsideLinks);
    }
}
