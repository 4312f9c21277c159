/*
 * Shows the help pages in a text browser that decides for itself where each click may go. A click
 * reaches setSource and then doSetSource, which hands web and mail addresses to the opener, drops
 * whatever is not a page, and lets the base class load the rest through loadResource. After a page
 * load IndexLinks pairs the document's link ranges with the classes in the markup. Mouse moves
 * then look up the class in FLinks and its pointer in FClassCursors. Hiding leaves the loaded page
 * and its link index in place.
 */
#include "HelpViewer.h"

#include <QDesktopServices>
#include <QFile>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Sits beside the pages under /help/ but is not in HelpPageNames, so a link to it leads nowhere.
const QString kStyleSheet = QStringLiteral("LINKSTYLES");

// The pages' own colours: the help is not themed like the rest of the window.
QPalette PagePalette(QPalette palette)
{
    const QColor paper(0xFF, 0xFF, 0xDD), gray(0x80, 0x80, 0x80);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        palette.setColor(role, paper);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        palette.setColor(role, Qt::black);
    // Scroll-bar arrows and shadows.
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
        palette.setColor(role, gray);
    palette.setColor(QPalette::Light, paper.lighter(103));
    palette.setColor(QPalette::Midlight, paper);
    palette.setColor(QPalette::Link, QColor(0x22, 0x55, 0xBB));
    palette.setColor(QPalette::LinkVisited, QColor(0x66, 0x00, 0x99));
    return palette;
}

}  // namespace

THelpViewer::THelpViewer(QWidget* parent, const THelpBuildInfo& info)
    : QTextBrowser(parent), FInfo(info), FOpener([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    // Has to come before LoadLinkCursors, which opens the style sheet and cursor images from these
    // resources.
    EnsureHelpResources();
    setObjectName(QStringLiteral("HelpViewer"));
    setFrameShape(QFrame::NoFrame);
    setPalette(PagePalette(palette()));
    setAutoFillBackground(true);
    // Every click comes to FollowLink; the browser itself never opens anything.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { setSource(url); });
    LoadLinkCursors();
    // Taken before any mouse move changes the viewport's pointer; mouseMoveEvent puts it back off
    // links.
    FPlainCursor = viewport()->cursor();
    // An explicit hide keeps the viewer hidden when its parent is shown later.
    hide();
}

void THelpViewer::SetUrlOpener(TUrlOpener opener) { FOpener = std::move(opener); }

void THelpViewer::ShowHelp()
{
    if (source().isEmpty())
        setSource(HelpPageUrl(QStringLiteral("INDEX")), QTextDocument::HtmlResource);
    if (!isHidden())
        return;
    show();
    emit HelpShown();
}

void THelpViewer::HideHelp()
{
    if (isHidden())
        return;
    hide();
    emit HelpHidden();
}

void THelpViewer::ToggleHelp()
{
    if (IsShown())
        HideHelp();
    else
        ShowHelp();
}

// Asks for the viewer's own hidden flag, not isVisible(), so the answer stays true while only the
// parent window is hidden.
bool THelpViewer::IsShown() const { return !isHidden(); }

QString THelpViewer::CurrentPage() const { return HelpPageName(source()); }

void THelpViewer::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    Q_UNUSED(type);
    if (IsOutsideAddress(name)) {
        if (FOpener)
            FOpener(name);
        return;
    }
    // Mail, file and other addresses, and names that are no page, lead nowhere.
    if (HelpPageName(name).isEmpty())
        return;
    // Each page is HTML, so the type passed in is ignored. IndexLinks must run after this call,
    // since it walks the newly loaded document.
    QTextBrowser::doSetSource(name, QTextDocument::HtmlResource);
    IndexLinks();
}

// Pages go through LoadHelpPage so that their placeholders are filled; other resources take the
// base class's route.
QVariant THelpViewer::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource) {
        const QString page = HelpPageName(name);
        if (!page.isEmpty())
            return LoadHelpPage(page, FInfo);
    }
    return QTextBrowser::loadResource(type, name);
}

void THelpViewer::LoadLinkCursors()
{
    QFile file(QStringLiteral(":/help/") + kStyleSheet);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QUrl sheetUrl = HelpPageUrl(kStyleSheet);
    const auto rules = ParseLinkCursorRules(QString::fromUtf8(file.readAll()));
    for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
        // The style sheet names a cursor relative to itself, as pages name the sheet.
        const QUrl image = sheetUrl.resolved(QUrl(it->Resource));
        // QPixmap wants a resource path, not a qrc: URL: x.png resolves to qrc:/help/x.png and is
        // read from :/help/x.png. A class whose image fails to load gets no entry, and LinkCursor
        // falls back to the hand.
        const QPixmap pixmap(QLatin1Char(':') + image.path());
        if (!pixmap.isNull())
            FClassCursors.insert(it.key(), QCursor(pixmap, it->HotSpot.x(), it->HotSpot.y()));
    }
}

void THelpViewer::IndexLinks()
{
    // The document keeps a link's address but not its class, so the page's
    // markup supplies the classes: its links and the document's come in one order.
    FLinks.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        bool inLink = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            if (href.isEmpty()) {
                inLink = false;
                continue;
            }
            // A change of format inside a link splits it into fragments: a bold word in the middle
            // gives three. Touching pieces with the same address are joined, so that the link
            // counts once, as its tag does in the markup.
            if (inLink && FLinks.back().Href == href && FLinks.back().End == fragment.position()) {
                FLinks.back().End = fragment.position() + fragment.length();
                continue;
            }
            FLinks.append({fragment.position(), fragment.position() + fragment.length(), href, QString()});
            inLink = true;
        }
    }
    const QList<THelpLinkTag> tags = ScanHelpLinks(LoadHelpPage(CurrentPage(), FInfo));
    for (qsizetype i = 0; i < FLinks.size() && i < tags.size(); ++i) {
        // Once the addresses differ, later pairs could carry the wrong class. The remaining links
        // keep an empty class and so get the pointing hand.
        if (FLinks[i].Href != tags[i].Href) {
            qWarning("Help page %s: link %lld is out of step with the markup", qPrintable(CurrentPage()),
                     static_cast<long long>(i));
            break;
        }
        FLinks[i].Class = tags[i].Class;
    }
}

// The address under the point tells whether there is a link at all; the document position then
// tells apart several links with the same address, which may differ in class.
QString THelpViewer::LinkClassAt(const QPoint& viewportPos) const
{
    const QString href = anchorAt(viewportPos);
    if (href.isEmpty())
        return QString();
    const int position = cursorForPosition(viewportPos).position();
    // A point on a link's last character may give the position just after it.
    for (const TLink& link : FLinks)
        if (link.Href == href && position >= link.Start && position < link.End)
            return link.Class;
    for (const TLink& link : FLinks)
        if (link.Href == href && position == link.End)
            return link.Class;
    return QString();
}

QCursor THelpViewer::LinkCursor(const QString& linkClass) const
{
    return FClassCursors.value(linkClass, QCursor(Qt::PointingHandCursor));
}

void THelpViewer::mouseMoveEvent(QMouseEvent* event)
{
    QTextBrowser::mouseMoveEvent(event);
    // The browser has just set its own pointer for links; the class decides instead.
    const QPoint pos = event->position().toPoint();
    if (anchorAt(pos).isEmpty())
        viewport()->setCursor(FPlainCursor);
    else
        viewport()->setCursor(LinkCursor(LinkClassAt(pos)));
}
