/*
 * Turns help pages held as resources into finished HTML, and reads links and cursor rules out of
 * markup and style text. LoadHelpPage checks the name against the fixed list, registers the
 * resources, reads the file and passes it to ExpandHelpPage, which settles the conditional blocks
 * before filling the placeholders. Pages are addressed by qrc: URLs, while their files are opened
 * through the matching :/help/ path. ScanHelpLinks and ParseLinkCursorRules work on plain text
 * with regular expressions and need no loaded document.
 */
#include "HelpPages.h"

#include <QFile>
#include <QRegularExpression>

#include "TIFFTagUtils.h"

#ifndef VELLORA_WEB_PAGE
#define VELLORA_WEB_PAGE ""
#endif
#ifndef VELLORA_FEEDBACK_ADDRESS
#define VELLORA_FEEDBACK_ADDRESS ""
#endif

// Outside any namespace: the resource initialiser's name is global.
static void InitHelpResourceFile() { Q_INIT_RESOURCE(help); }

// The comma expression runs the initialiser and yields true, so the local static registers the
// resources once, however often this is called.
void EnsureHelpResources()
{
    // The resources live in a static library; nothing else pulls them in.
    static const bool done = (InitHelpResourceFile(), true);
    (void)done;
}

namespace {

const QString kResourceRoot = QStringLiteral("qrc:/help/");

QString HtmlText(const QString& text) { return text.toHtmlEscaped(); }

QString OutsideLink(const QString& address, const QString& text)
{
    return QStringLiteral("<a class=\"newwind\" href=\"%1\">%2</a>").arg(HtmlText(address), HtmlText(text));
}

// The scheme alone is not enough: http:page names no host and is refused.
bool IsWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool IsMailUrl(const QUrl& url)
{
    return url.isValid() && url.scheme().toLower() == QLatin1String("mailto") && url.path().contains(QLatin1Char('@'));
}

bool IsWebAddress(const QString& text) { return !text.isEmpty() && IsWebUrl(QUrl(text, QUrl::StrictMode)); }

// A web page or a mail address becomes a link; any other text is shown to copy.
QString FeedbackText(const QString& address)
{
    // One @ with something on both sides, and no blank, quote, angle bracket, slash, colon or
    // question mark. So a@b?subject=x does not match and is shown as plain text.
    static const QRegularExpression mailAddress(QStringLiteral("^[^@\\s<>\"/:?]+@[^@\\s<>\"/:?]+$"));
    if (IsWebAddress(address))
        return OutsideLink(address, address);
    if (mailAddress.match(address).hasMatch())
        return OutsideLink(QStringLiteral("mailto:") + address, address);
    return HtmlText(address);
}

QString KeepOrDrop(QString html, const QString& key, bool keep)
{
    // The lazy group stops at the nearest end mark, so two blocks with the same key stay separate.
    // The newline after each mark goes with it: a block holding one line leaves just that line
    // when kept and no blank line when dropped. The key enters the pattern unescaped, so it must
    // hold no regular expression characters.
    const QRegularExpression block(QStringLiteral("<!--if:%1-->\\n?(.*?)<!--end:%1-->\\n?").arg(key),
                                   QRegularExpression::DotMatchesEverythingOption);
    return html.replace(block, keep ? QStringLiteral("\\1") : QString());
}

QString Unescape(QString text)
{
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Ampersands come last: &amp;lt; has to end as &lt;, and replacing &amp; first would turn it
    // into <.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QString Attribute(const QString& attributes, const QString& name)
{
    // The value may be double-quoted, single-quoted or bare, one group for each. The name must
    // follow a blank or the start, so data-href is not taken for href.
    const QRegularExpression re(
        QStringLiteral("(?:^|\\s)%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(attributes);
    if (!m.hasMatch())
        return QString();
    // capturedStart is -1 for the groups that took no part, which tells an empty quoted value from
    // an unused group.
    for (int i = 1; i <= 3; ++i)
        if (m.capturedStart(i) >= 0)
            return Unescape(m.captured(i));
    return QString();
}

}  // namespace

THelpBuildInfo HelpBuildInfo()
{
    THelpBuildInfo info;
    info.Version = QString::fromStdString(GetVersionText(false));
    info.WebPage = QString::fromUtf8(VELLORA_WEB_PAGE).trimmed();
    info.FeedbackAddress = QString::fromUtf8(VELLORA_FEEDBACK_ADDRESS).trimmed();
    return info;
}

const QStringList& HelpPageNames()
{
    static const QStringList names = {QStringLiteral("INDEX"),  QStringLiteral("ABOUT"),    QStringLiteral("TECH"),
                                      QStringLiteral("METH"),   QStringLiteral("SETTINGS"), QStringLiteral("HOTKEYS"),
                                      QStringLiteral("HISTORY")};
    return names;
}

QUrl HelpPageUrl(const QString& name) { return QUrl(kResourceRoot + name); }

// qrc:/help/ABOUT gives ABOUT, also with a #fragment, which is not part of the path. Names are
// compared with case.
QString HelpPageName(const QUrl& url)
{
    if (url.scheme() != QLatin1String("qrc") || !url.host().isEmpty())
        return QString();
    const QString path = url.path();
    const QString prefix = QStringLiteral("/help/");
    if (!path.startsWith(prefix))
        return QString();
    const QString name = path.mid(prefix.size());
    return HelpPageNames().contains(name) ? name : QString();
}

bool IsOutsideAddress(const QUrl& url) { return IsWebUrl(url) || IsMailUrl(url); }

QString ExpandHelpPage(const QString& html, const THelpBuildInfo& info)
{
    // An address that is not a web address is left out rather than offered as a link.
    const bool hasWebPage = IsWebAddress(info.WebPage);
    // Unlike the web page, any non-empty text counts, because FeedbackText can show it without a
    // link.
    const bool hasFeedback = !info.FeedbackAddress.isEmpty();
    QString page = KeepOrDrop(html, QStringLiteral("WEB_PAGE"), hasWebPage);
    page = KeepOrDrop(page, QStringLiteral("FEEDBACK"), hasFeedback);
    page.replace(QStringLiteral("@VERSION@"), HtmlText(info.Version));
    // Without a web page nothing replaces this placeholder, so a page must keep it inside its
    // WEB_PAGE block.
    if (hasWebPage)
        page.replace(QStringLiteral("@WEB_PAGE_LINK@"), OutsideLink(info.WebPage, info.WebPage));
    if (hasFeedback)
        page.replace(QStringLiteral("@FEEDBACK@"), FeedbackText(info.FeedbackAddress));
    return page;
}

QString LoadHelpPage(const QString& name, const THelpBuildInfo& info)
{
    // The list is checked before the name becomes part of a path, so other resources in the folder
    // cannot be loaded as pages.
    if (!HelpPageNames().contains(name))
        return QString();
    EnsureHelpResources();
    QFile file(QStringLiteral(":/help/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return ExpandHelpPage(QString::fromUtf8(file.readAll()), info);
}

QList<THelpLinkTag> ScanHelpLinks(const QString& html)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression anchor(QStringLiteral("<a\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    // Links inside comments must go first: they never reach the shown document, and the viewer
    // pairs these tags with its links by position.
    text.remove(comment);
    QList<THelpLinkTag> links;
    for (auto it = anchor.globalMatch(text); it.hasNext();) {
        const QString attributes = it.next().captured(1);
        if (!QRegularExpression(QStringLiteral("(?:^|\\s)href\\s*="), QRegularExpression::CaseInsensitiveOption)
                 .match(attributes)
                 .hasMatch())
            continue;  // a named anchor, not a link
        links.append({Attribute(attributes, QStringLiteral("href")), Attribute(attributes, QStringLiteral("class"))});
    }
    return links;
}

QMap<QString, THelpCursorRule> ParseLinkCursorRules(const QString& css)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rule(QStringLiteral("a\\.([A-Za-z0-9_-]+)\\s*\\{([^}]*)\\}"));
    // Takes the first url() and, when both numbers follow it, the hot spot. For a.newwind {
    // cursor: url(x.png) 4 2, pointer } the entry is newwind with x.png and (4, 2); without the
    // numbers the hot spot stays (0, 0).
    static const QRegularExpression cursor(
        QStringLiteral("cursor\\s*:\\s*url\\(\\s*['\"]?([^'\")\\s]+)['\"]?\\s*\\)(?:\\s+(\\d+)\\s+(\\d+))?"));
    QString text = css;
    text.remove(comment);
    QMap<QString, THelpCursorRule> rules;
    for (auto it = rule.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch c = cursor.match(m.captured(2));
        if (!c.hasMatch())
            continue;
        THelpCursorRule r;
        r.Resource = c.captured(1);
        if (c.capturedStart(2) >= 0)
            r.HotSpot = QPoint(c.captured(2).toInt(), c.captured(3).toInt());
        // A later rule for the same class replaces the earlier one.
        rules.insert(m.captured(1), r);
    }
    return rules;
}
