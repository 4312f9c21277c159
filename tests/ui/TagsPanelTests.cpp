// The tag panel: its columns, opening and closing with the remembered
// height, the splitter's snap, drag selection and the copied text.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTreeWidget>

#include "WindowFixture.h"

namespace {

// Adds a filled tag list to the window fixture, with helpers that send mouse events to the list by
// row and to the splitter by distance.
class TagsPanelTest : public WindowTest {
protected:
    // Gives tags + 2 rows: the summary is row 0, tag i is row i + 1 and the extra line comes last.
    // With 12 tags that makes 14 rows, Tag1 in row 2 and the extra line in row 13. The panel
    // itself stays closed.
    TForm1& OpenWithRows(int tags)
    {
        TForm1& form = OpenWindow();
        Install(300, 200);
        // As the load fills the list: the summary in the first column, the rest empty.
        form.ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{
            QStringLiteral("Найдено %1 тегов, порядок байтов Little-Endian:").arg(tags), "", "", "", "", ""}));
        // The fourth tag gets no text in its last column, which lets the copy test see how an
        // empty last cell is written.
        for (int i = 0; i < tags; ++i)
            form.ListView1->addTopLevelItem(new QTreeWidgetItem(
                QStringList{QStringLiteral("Tag%1").arg(i), QString::number(256 + i), "SHORT", "1", QString::number(i),
                            i == 3 ? QString() : QStringLiteral("знач. %1").arg(i)}));
        // Only the last two cells are filled, so a copy has to keep the empty ones before them.
        form.ListView1->addTopLevelItem(
            new QTreeWidgetItem(QStringList{"", "", "", "", QStringLiteral("ASCII →"), "abc"}));
        return form;
    }

    // The list is the splitter's first pane; a height of 0 means closed.
    int Height() const { return Form->Splitter1->sizes().value(0); }

    QPoint RowPoint(int row) const
    {
        // The rectangle is in viewport coordinates, which is why the mouse helpers below send
        // their events to the viewport and not to the list.
        return Form->ListView1->visualItemRect(Form->ListView1->topLevelItem(row)).center();
    }

    // Hides the base's Press for keys within this class, so the tests here send keys with Click.
    void Press(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(Form->ListView1->viewport(), Qt::LeftButton, modifiers, at);
    }
    // No button goes with the move; it counts as a drag only between Press and ReleaseAt.
    void DragTo(const QPoint& at) { QTest::mouseMove(Form->ListView1->viewport(), at); }
    void ReleaseAt(const QPoint& at) { QTest::mouseRelease(Form->ListView1->viewport(), Qt::LeftButton, {}, at); }

    // Rows come in ascending order, whatever order they were selected in.
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int i = 0; i < Form->ListView1->topLevelItemCount(); ++i)
            if (Form->ListView1->topLevelItem(i)->isSelected())
                rows.push_back(i);
        return rows;
    }

    // Drags the splitter's handle by dy pixels.
    void DragSplitter(int dy)
    {
        // Handle 1 lies between the first two panes; Qt keeps handle 0 hidden. A negative dy moves
        // it up and makes the list smaller.
        QSplitterHandle* handle = Form->Splitter1->handle(1);
        const QPoint grip(handle->width() / 2, 1);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(0, dy));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, dy));
    }
};

}  // namespace

TEST_F(TagsPanelTest, ReportViewWithItsColumns)
{
    TForm1& form = OpenWindow();
    const QTreeWidget& list = *form.ListView1;
    ASSERT_EQ(list.columnCount(), 6);
    const QStringList captions{"Имя тега", "Тег", "Тип", "Кол.", "Значение", "Расшифровка"};
    const int widths[] = {300, 50, 80, 50, 100};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(list.headerItem()->text(column), captions[column]);
    // Only five widths are compared: the last column stretches, so its width follows the window's.
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list.columnWidth(column), widths[column]) << column;
    EXPECT_TRUE(list.header()->stretchLastSection());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(Height(), 0);
}

// Goes through the button, Ctrl+T, Escape and the plain T in turn. Closing stores the current
// height in ListViewHeight and the next opening takes it from there, whichever way was used.
TEST_F(TagsPanelTest, OpensAtTheRememberedHeightAndClosesWithEveryBinding)
{
    TForm1& form = OpenWithRows(3);
    form.btnTags->click();
    EXPECT_EQ(Height(), 200);
    // The user drags it to 150; closed and opened again, it keeps 150.
    form.Splitter1->setSizes({150, form.Splitter1->height() - 150});
    form.btnTags->click();
    EXPECT_EQ(Height(), 0);
    EXPECT_EQ(form.ListViewHeight, 150);
    Click(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Height(), 150);
    Click(Qt::Key_Escape);
    EXPECT_EQ(Height(), 0);
    // With this box checked the plain T works too, and Ctrl+T goes on working beside it.
    form.Chk_NoModif->setChecked(true);
    Click(Qt::Key_T);
    EXPECT_EQ(Height(), 150);
    Click(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Height(), 0);

    // A remembered height below the open one would never count as open.
    form.ListViewHeight = 12;
    form.btnTags->click();
    // 12 is raised to 30, the limit below which dragging the splitter closes the list. The next
    // click closes the panel, which shows that it counted as open.
    EXPECT_EQ(Height(), 30);
    form.btnTags->click();
    EXPECT_EQ(Height(), 0);
}

TEST_F(TagsPanelTest, WithoutAnImageTheKeysLeaveTheListAlone)
{
    TForm1& form = OpenWindow();
    ASSERT_FALSE(form.btnTags->isEnabled());
    // The key doesn't pass through the button, so the button being disabled isn't enough to stop
    // it.
    Click(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Height(), 0);
}

TEST_F(TagsPanelTest, DraggingTheSplitterBelowThirtyPixelsClosesTheList)
{
    TForm1& form = OpenWithRows(3);
    form.btnTags->click();
    ASSERT_EQ(Height(), 200);
    DragSplitter(-120);
    EXPECT_NEAR(Height(), 80, 2);  // resized live, still open
    // From about 80 up by 60 leaves about 20, which is below 30, so the list snaps shut.
    DragSplitter(-60);
    EXPECT_EQ(Height(), 0);
    // The button opens it at the height it had when it was last closed by a command.
    form.btnTags->click();
    // Neither 80 nor 20: closing by a drag leaves ListViewHeight as it was.
    EXPECT_EQ(Height(), 200);
}

TEST_F(TagsPanelTest, DragSelectionFollowsThePointerFromTheAnchor)
{
    TForm1& form = OpenWithRows(8);
    form.btnTags->click();
    // The rows used below must lie inside the viewport for the mouse events to hit them, so the
    // list gets most of the height.
    form.Splitter1->setSizes({400, 200});
    ASSERT_GT(form.ListView1->topLevelItemCount(), 6);

    // Rows counted from 0: the third row is 2.
    Press(RowPoint(2));
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    EXPECT_EQ(QApplication::focusWidget(), form.ListView1);
    // Each move selects the run between the anchor and the pointer anew. With the anchor at 2,
    // going to 5 gives 2 to 5, coming back to 3 drops 4 and 5, and crossing over to 0 gives 0 to
    // 2.
    DragTo(RowPoint(5));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
    DragTo(RowPoint(3));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
    DragTo(RowPoint(0));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    ReleaseAt(RowPoint(0));
    // Releasing the button clears this flag, so the next move no longer selects.
    EXPECT_FALSE(form.FSelecting);
    DragTo(RowPoint(6));  // the button is up: nothing changes
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));

    // With Ctrl a new run adds to the rows chosen before; rows outside it keep their state.
    Press(RowPoint(6), Qt::ControlModifier);
    // Ctrl is passed with the press alone; the run goes on adding to the earlier rows without it.
    DragTo(RowPoint(7));
    ReleaseAt(RowPoint(7));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 6, 7}));
    // A plain press starts afresh.
    Press(RowPoint(4));
    ReleaseAt(RowPoint(4));
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
}

TEST_F(TagsPanelTest, ADragFromBelowTheLastRowSelectsFromTheFirst)
{
    TForm1& form = OpenWithRows(3);
    form.btnTags->click();
    const int last = form.ListView1->topLevelItemCount() - 1;
    const QPoint below(RowPoint(last).x(),
                       form.ListView1->visualItemRect(form.ListView1->topLevelItem(last)).bottom() + 20);
    // The point 20 pixels under the last row must still be inside the viewport, or the press
    // wouldn't land on the list's empty area.
    ASSERT_LT(below.y(), form.ListView1->viewport()->height());
    // Selects a row first, so that the press below the rows has something to clear.
    Press(RowPoint(1));
    Press(below);
    EXPECT_TRUE(Selected().empty());
    // -1 stands for a press that hit no row; the drag that follows then counts from row 0.
    EXPECT_EQ(form.FSelectionAnchor, -1);
    DragTo(RowPoint(2));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    ReleaseAt(RowPoint(2));
}

TEST_F(TagsPanelTest, CopiesAllRowsOrTheSelectedOnesAsTabSeparatedText)
{
    TForm1& form = OpenWithRows(12);
    // The header, the summary, one line per tag, then the extra "ASCII →" line.
    form.N1->trigger();
    const QString all = QGuiApplication::clipboard()->text();
    // Every line ends with a line break, the last one too, which makes 15 for 12 tags.
    EXPECT_EQ(all.count(QStringLiteral("\r\n")), 1 + 1 + 12 + 1);
    // The summary line ends right after its text although its item has five empty cells, while
    // Tag3 below keeps the tab before its empty last cell.
    EXPECT_TRUE(all.startsWith(QStringLiteral("Имя тега\tТег\tТип\tКол.\tЗначение\tРасшифровка\r\n"
                                              "Найдено 12 тегов, порядок байтов Little-Endian:\r\n"
                                              "Tag0\t256\tSHORT\t1\t0\tзнач. 0\r\n")));
    EXPECT_TRUE(all.contains(QStringLiteral("\r\nTag3\t259\tSHORT\t1\t3\t\r\n")));
    EXPECT_TRUE(all.endsWith(QStringLiteral("\r\n\t\t\t\tASCII →\tabc\r\n")));

    // Nothing selected: the clipboard keeps its text.
    QGuiApplication::clipboard()->setText(QStringLiteral("прежний текст"));
    form.N2->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("прежний текст"));

    // Selected from the bottom up, yet the copy follows the order of the rows: row 2 (Tag1) comes
    // before row 13. The header isn't copied with a selection.
    form.ListView1->topLevelItem(13)->setSelected(true);
    form.ListView1->topLevelItem(2)->setSelected(true);
    form.N2->trigger();
    const QString selected = QStringLiteral("Tag1\t257\tSHORT\t1\t1\tзнач. 1\r\n\t\t\t\tASCII →\tabc\r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);

    // Ctrl+C in the list copies the selected rows too, not the current cell alone.
    QGuiApplication::clipboard()->clear();
    // The panel must be open for the list to take the focus, and Click sends the key to whatever
    // has it.
    form.btnTags->click();
    form.ListView1->setFocus();
    Click(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
}

TEST_F(TagsPanelTest, TheListsContextMenuOffersBothCopies)
{
    TForm1& form = OpenWithRows(2);
    form.btnTags->click();
    // Emitted directly instead of making a right click; the position is in viewport coordinates.
    emit form.ListView1->customContextMenuRequested(RowPoint(1));
    ASSERT_TRUE(form.PopupMenu1->isVisible());
    const QList<QAction*> items = form.PopupMenu1->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Скопировать всё"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Скопировать выделенное"));
    // An open popup would go on taking mouse and keyboard input while the window is being
    // destroyed.
    form.PopupMenu1->close();
}
