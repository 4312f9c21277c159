#pragma once
// The built-in help: pages from the program's resources in a text browser that
// takes the image view's place while it is shown. Links between pages stay
// inside; web addresses go to the system's browser; nothing else is opened.
#include <QCursor>
#include <QList>
#include <QMap>
#include <QTextBrowser>
#include <functional>

#include "HelpPages.h"

class THelpViewer : public QTextBrowser {
    Q_OBJECT
public:
    // Receives every http(s) address the user follows. Tests replace it.
    using TUrlOpener = std::function<void(const QUrl&)>;

    // Hidden until ShowHelp; the contents page loads on the first ShowHelp.
    explicit THelpViewer(QWidget* parent = nullptr, const THelpBuildInfo& info = HelpBuildInfo());

    void SetUrlOpener(TUrlOpener opener);

    // Shows the page last looked at, or the contents the first time.
    void ShowHelp();
    // Hides the help; the page is kept for the next ShowHelp.
    void HideHelp();
    // F1: shows the help when hidden, hides it when shown.
    void ToggleHelp();
    bool IsShown() const;

    // Name of the page on show ("INDEX", "ABOUT", ...), empty before the first ShowHelp.
    QString CurrentPage() const;

    // One link of the page on show: its document range, address and class.
    struct TLink {
        int Start = 0;
        int End = 0;
        QString Href;
        QString Class;
    };
    const QList<TLink>& Links() const { return FLinks; }
    // Class of the link under a viewport point; empty off a link or for a link without class.
    QString LinkClassAt(const QPoint& viewportPos) const;
    // The pointer for a link of that class; a pointing hand for a class without its own.
    QCursor LinkCursor(const QString& linkClass) const;

signals:
    void HelpShown();
    void HelpHidden();

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl& name) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void LoadLinkCursors();
    void IndexLinks();

    THelpBuildInfo FInfo;
    TUrlOpener FOpener;
    QList<TLink> FLinks;
    QMap<QString, QCursor> FClassCursors;
    QCursor FPlainCursor;
};
