// Files dragged from the file manager onto the window start a batch, as the
// open dialog does; nothing is filtered, a file that is no TIFF fails to load.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "Unit1.h"

namespace {

QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    // While a job runs a batch cannot start, so the drop is refused at once.
    if (!IsBusy() && !LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (!IsBusy())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty() || IsBusy())
        return;
    event->acceptProposedAction();
    OpenFileList(files);
}

bool TForm1::HandleFileDrag(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (watched == this || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    // The edit fields would insert a dropped file's path as text; files start the
    // batch wherever they land, while a drag of text keeps its usual way.
    auto* drop = static_cast<QDropEvent*>(event);
    if (LocalFiles(drop->mimeData()).isEmpty())
        return false;
    if (type == QEvent::DragEnter)
        dragEnterEvent(static_cast<QDragEnterEvent*>(drop));
    else if (type == QEvent::DragMove)
        dragMoveEvent(static_cast<QDragMoveEvent*>(drop));
    else
        dropEvent(drop);
    return true;
}
