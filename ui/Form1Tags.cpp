// The tag panel: the list of the shown file's tags above the image, opened
// and closed with the tags button, resized with the splitter, selected by
// dragging and copied as tab-separated text.
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

#include "EventHook.h"
#include "TagListHeight.h"
#include "TagListSelection.h"
#include "TagListText.h"
#include "Unit1.h"

namespace {

// Runs the tag list above the image: its columns, its copy menu, the splitter that opens and
// closes it, and row selection by dragging. A hook on the viewport hands left-button events to the
// press, move and release handlers, which share FSelecting, the row where the drag began and the
// last row it reached. Copying turns rows into cells and puts them on the clipboard as text.
// ListViewHeight remembers the height the panel had when the button closed it, for the next
// opening.
constexpr int kColumnWidths[] = {300, 50, 80, 50, 100};

// A string_view need not end in a zero, so the length is passed explicitly.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A row's caption and sub-items. The summary row has nothing beyond its caption.
TTagListCells CellsOf(const QTreeWidgetItem& item)
{
    TTagListCells cells{item.text(0).toStdString()};
    bool subItems = false;
    for (int column = 1; column < item.columnCount(); ++column)
        subItems = subItems || !item.text(column).isEmpty();
    // One filled sub-item brings in all of them, empty ones too, so that the later cells stay in
    // their columns: "a", "", "b" gives three cells, while a caption alone gives one.
    if (subItems)
        for (int column = 1; column < item.columnCount(); ++column)
            cells.push_back(item.text(column).toStdString());
    return cells;
}

}  // namespace

void TForm1::SetUpTagPanel()
{
    ListView1->setColumnCount(int(kTagListColumns.size()));
    QStringList captions;
    for (std::string_view caption : kTagListColumns)
        captions.append(FromUtf8(caption));
    ListView1->setHeaderLabels(captions);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        ListView1->setColumnWidth(column, kColumnWidths[column]);
    ListView1->header()->setStretchLastSection(true);  // "Расшифровка" takes the rest
    ListView1->header()->setSectionsMovable(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setAllColumnsShowFocus(true);
    // Lets Qt measure one row and use its height for all, which holds only while every row is
    // equally high.
    ListView1->setUniformRowHeights(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    // The selection stays visible while another control has the focus.
    QPalette palette = ListView1->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView1->setPalette(palette);

    // The window selects by dragging itself; the list's own press and drag handling stays out.
    new TEventHook(ListView1->viewport(), [this](QEvent& event) {
        // Returning true keeps the event from the list. Other buttons return false, so a right
        // click still reaches the list and its context menu.
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so it is treated as a press;
        // otherwise a quick second click would start no selection.
        case QEvent::MouseButtonDblClick: {
            auto& mouse = static_cast<QMouseEvent&>(event);
            if (mouse.button() != Qt::LeftButton)
                return false;
            ListView1MouseDown(mouse.button(), mouse.modifiers(), mouse.position().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            auto& mouse = static_cast<QMouseEvent&>(event);
            // A move event carries no single button, so the buttons held down are tested instead.
            if (!(mouse.buttons() & Qt::LeftButton))
                return false;
            ListView1MouseMove(mouse.buttons(), mouse.position().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto& mouse = static_cast<QMouseEvent&>(event);
            if (mouse.button() != Qt::LeftButton)
                return false;
            ListView1MouseUp(mouse.button());
            return true;
        }
        default:
            return false;
        }
    });

    // Ctrl+C copies the selected rows whole rather than the one cell the list would copy.
    new TEventHook(ListView1, [this](QEvent& event) {
        // This hook sits on the list and not on its viewport, because key events go to the widget
        // that has the focus.
        if (event.type() != QEvent::KeyPress || !static_cast<QKeyEvent&>(event).matches(QKeySequence::Copy))
            return false;
        CopySelectedTags();
        return true;
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("Скопировать всё"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("Скопировать выделенное"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &TForm1::N1Click);
    connect(N2, &QAction::triggered, this, &TForm1::N2Click);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in viewport coordinates, so the viewport does the mapping;
    // mapping from the list itself would be off by the header's height.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });

    // Any height from one pixel up can be dragged to; below the open height it snaps shut.
    ListView1->setMinimumHeight(1);
    // A collapsible pane may go to 0 despite its minimum height of 1, which is how btnTagsClick
    // closes the panel.
    Splitter1->setCollapsible(0, true);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
    connect(btnTags, &QPushButton::clicked, this, &TForm1::btnTagsClick);
}

// An empty list of sizes gives 0 here instead of an out-of-range access.
int TForm1::TagListHeight() const { return Splitter1->sizes().value(0); }

void TForm1::SetTagListHeight(int height)
{
    const QList<int> sizes = Splitter1->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    // The total is kept, so the image pane gives or takes the difference: {200, 600} with height
    // 300 becomes {300, 500}. A height above the total leaves the other pane 0 rather than a
    // negative size.
    Splitter1->setSizes({height, std::max(total - height, 0)});
}

void TForm1::Splitter1Moved()
{
    const int height = TagListHeight();
    // Sizes are set only when snapping changes the height. Qt emits splitterMoved for a moved
    // handle, not for setSizes, so this does not call itself again.
    if (height != SnappedTagListHeight(height))
        SetTagListHeight(SnappedTagListHeight(height));
}

void TForm1::btnTagsClick()
{
    const int height = TagListHeight();
    if (TagListIsOpen(height)) {
        // Remembered before the panel closes, as afterwards the splitter reports 0.
        ListViewHeight = height;
        SetTagListHeight(0);
    } else {
        SetTagListHeight(TagListOpeningHeight(ListViewHeight));
    }
}

int TForm1::TagListRowAt(const QPoint& at) const
{
    // A point below the last row gives an invalid index and so -1, as does a child item; callers
    // take -1 to mean no row.
    const QModelIndex index = ListView1->indexAt(at);
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
}

void TForm1::ListView1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at)
{
    if (button != Qt::LeftButton)
        return;
    const int row = TagListRowAt(at);
    FSelectionAnchor = row;
    FSelectionLast = row;
    // Set even when the press hit no row. The anchor is then -1, and a later move onto a row
    // passes it to DragSelectionChange as it is.
    FSelecting = true;
    if (row < 0) {
        ListView1->clearSelection();
        return;
    }
    // A plain click starts a new selection; Ctrl or Shift adds to the one there is.
    if (!(shift & (Qt::ControlModifier | Qt::ShiftModifier)))
        ListView1->clearSelection();
    QTreeWidgetItem* item = ListView1->topLevelItem(row);
    item->setSelected(true);
    // NoUpdate moves only the current row; a selecting command here could drop the rows that Ctrl
    // or Shift is meant to keep.
    ListView1->selectionModel()->setCurrentIndex(ListView1->indexFromItem(item), QItemSelectionModel::NoUpdate);
    ListView1->setFocus(Qt::MouseFocusReason);
}

void TForm1::ListView1MouseMove(Qt::MouseButtons buttons, const QPoint& at)
{
    // A drag that did not begin with a press handled here is ignored.
    if (!FSelecting || !(buttons & Qt::LeftButton))
        return;
    const int row = TagListRowAt(at);
    // Leaving the rows keeps the selection as it was, and moves within one row cost nothing.
    if (row < 0 || row == FSelectionLast)
        return;
    const TSelectionChange change =
        DragSelectionChange(FSelectionAnchor, FSelectionLast, row, ListView1->topLevelItemCount());
    // Deselecting goes first, so a row named in both lists would end up selected.
    for (int index : change.Deselect)
        ListView1->topLevelItem(index)->setSelected(false);
    for (int index : change.Select)
        ListView1->topLevelItem(index)->setSelected(true);
    // Updated last, since the change above is worked out from the previous row to the new one.
    FSelectionLast = row;
}

void TForm1::ListView1MouseUp(Qt::MouseButton button)
{
    // Releasing another button does not end the drag.
    if (button == Qt::LeftButton)
        FSelecting = false;
}

void TForm1::CopyAllTags()
{
    std::vector<TTagListCells> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        rows.push_back(CellsOf(*ListView1->topLevelItem(i)));
    QGuiApplication::clipboard()->setText(QString::fromStdString(TagListText(rows, true)));
}

void TForm1::CopySelectedTags()
{
    // Rows are gathered from top to bottom, so the text follows the list's order and not the order
    // in which they were selected.
    std::vector<TTagListCells> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            rows.push_back(CellsOf(*ListView1->topLevelItem(i)));
    if (rows.empty())
        return;  // the clipboard keeps what it holds
    QGuiApplication::clipboard()->setText(QString::fromStdString(TagListText(rows, false)));
}

void TForm1::N1Click() { CopyAllTags(); }

void TForm1::N2Click() { CopySelectedTags(); }
