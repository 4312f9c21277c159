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
