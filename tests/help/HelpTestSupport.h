#pragma once
// Driving the viewer as a user would: a shown, laid-out viewer and mouse
// events sent to the point where a link is drawn.
#include <QApplication>
#include <QMouseEvent>
#include <QTextCursor>
#include <memory>
#include <ostream>

#include "HelpViewer.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The build facts with no web page and no feedback address, as a default build has.
inline THelpBuildInfo PlainBuildInfo() { return {QStringLiteral("1.0.0 (сборка 1, x64)"), QString(), QString()}; }

inline std::unique_ptr<THelpViewer> MakeViewer(const THelpBuildInfo& info = PlainBuildInfo())
{
    auto viewer = std::make_unique<THelpViewer>(nullptr, info);
    viewer->resize(900, 700);
    return viewer;
}

// Centre of a link's first character, in viewport coordinates.
inline QPoint LinkPoint(const THelpViewer& viewer, const THelpViewer::TLink& link)
{
    QTextCursor cursor(viewer.document());
    cursor.setPosition(link.Start);
    const QRect left = viewer.cursorRect(cursor);
    cursor.setPosition(link.Start + 1);
    const QRect right = viewer.cursorRect(cursor);
    return QPoint((left.left() + right.left()) / 2, left.center().y());
}

inline const THelpViewer::TLink* FindLink(const THelpViewer& viewer, const QString& href)
{
    for (const THelpViewer::TLink& link : viewer.Links())
        if (link.Href == href)
            return &link;
    return nullptr;
}

inline void SendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void MoveTo(THelpViewer& viewer, const QPoint& pos)
{
    SendMouse(viewer.viewport(), QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

inline void Click(THelpViewer& viewer, const QPoint& pos)
{
    MoveTo(viewer, pos);
    SendMouse(viewer.viewport(), QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    SendMouse(viewer.viewport(), QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Clicks the link with that address; false when the page has none.
inline bool ClickLink(THelpViewer& viewer, const QString& href)
{
    const THelpViewer::TLink* link = FindLink(viewer, href);
    if (!link)
        return false;
    Click(viewer, LinkPoint(viewer, *link));
    return true;
}
