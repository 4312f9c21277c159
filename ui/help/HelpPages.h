#pragma once
// The help pages as resources: their names and addresses, the build facts
// filled into them, and what the viewer reads from their markup and style sheet.
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

// Registers the pages, style sheet and cursors; the viewer calls it itself.
void EnsureHelpResources();

// What the build puts into the pages. An empty address leaves its line out.
struct THelpBuildInfo {
    QString Version;
    QString WebPage;          // an http(s) address, or empty
    QString FeedbackAddress;  // an http(s) page, a mail address or other text, or empty
};
THelpBuildInfo HelpBuildInfo();

// INDEX first, then the six topic pages in the order of the contents.
const QStringList& HelpPageNames();
QUrl HelpPageUrl(const QString& name);
// The page name when the address points to one of the pages, else empty.
QString HelpPageName(const QUrl& url);
// Only web and mail addresses leave the help, for the system's browser or mail program.
bool IsOutsideAddress(const QUrl& url);

// Fills the placeholders and drops the conditional lines whose value is empty.
QString ExpandHelpPage(const QString& html, const THelpBuildInfo& info);
// The expanded page, or empty text when there is no such page.
QString LoadHelpPage(const QString& name, const THelpBuildInfo& info);

// The links of a page in document order: each <a> with an href, and its class.
struct THelpLinkTag {
    QString Href;
    QString Class;
};
QList<THelpLinkTag> ScanHelpLinks(const QString& html);

// "a.CLASS { cursor: url(NAME) X Y, ... }" rules of the style sheet.
struct THelpCursorRule {
    QString Resource;
    QPoint HotSpot;
};
QMap<QString, THelpCursorRule> ParseLinkCursorRules(const QString& css);
