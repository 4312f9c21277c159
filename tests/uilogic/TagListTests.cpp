/*
 * Checks the helpers behind the tag list and the colour list: rows turned into tabbed text, the
 * selection change while dragging, the height at which the list snaps shut, and the renaming of
 * the custom colour entry. They work on plain numbers and strings, so no list control is needed.
 */
#include <gtest/gtest.h>

#include "ColourListNames.h"
#include "TagListHeight.h"
#include "TagListSelection.h"
#include "TagListText.h"

TEST(TagListText, AllRowsWithTheHeaderEveryLineEndingWithCrLf)
{
    // A row with only its first cell filled is written without tabs. The other rows keep all five,
    // even around empty cells, so that the columns stay aligned when pasted.
    const std::vector<TTagListCells> rows = {
        {"Найдено 2 тега, порядок байтов Little-Endian:"},
        {"ImageWidth", "256", "SHORT", "1", "40", ""},
        {"", "", "", "", "ASCII →", "abc"},
    };
    EXPECT_EQ(TagListText(rows, true), "Имя тега\tТег\tТип\tКол.\tЗначение\tРасшифровка\r\n"
                                       "Найдено 2 тега, порядок байтов Little-Endian:\r\n"
                                       "ImageWidth\t256\tSHORT\t1\t40\t\r\n"
                                       "\t\t\t\tASCII →\tabc\r\n");
    EXPECT_EQ(TagListText({rows[1]}, false), "ImageWidth\t256\tSHORT\t1\t40\t\r\n");
    EXPECT_EQ(TagListText({}, false), "");
}

TEST(TagListSelection, DragDownBackAndAboveTheAnchor)
{
    // Rows are numbered from 0: the third row is 2.
    TSelectionChange change = DragSelectionChange(2, 2, 5, 10);
    // The arguments are the anchor, the previous row, the current row and the row count. Only the
    // difference is returned, so anchor row 2 is not selected again.
    EXPECT_EQ(change.Select, (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(change.Deselect.empty());

    change = DragSelectionChange(2, 5, 3, 10);
    EXPECT_EQ(change.Deselect, (std::vector<int>{4, 5}));
    EXPECT_TRUE(change.Select.empty());

    // Crossing the anchor does both at once: row 3 is left behind, rows 0 and 1 are new, and the
    // anchor stays selected.
    change = DragSelectionChange(2, 3, 0, 10);
    EXPECT_EQ(change.Deselect, (std::vector<int>{3}));
    EXPECT_EQ(change.Select, (std::vector<int>{0, 1}));
}

TEST(TagListSelection, DragFromBelowTheLastRowSelectsFromTheFirst)
{
    // An anchor of -1 stands for no row, and only real rows, from 0 on, are returned.
    TSelectionChange change = DragSelectionChange(-1, -1, 3, 8);
    EXPECT_EQ(change.Select, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(change.Deselect.empty());
    change = DragSelectionChange(-1, 3, 1, 8);
    EXPECT_EQ(change.Deselect, (std::vector<int>{2, 3}));
}

TEST(TagListSelection, IndicesBeyondTheListAreSkipped)
{
    const TSelectionChange change = DragSelectionChange(2, 12, 4, 8);
    // Leaving row 12 for row 4 would deselect 5 to 12, but a list of 8 ends at row 7.
    EXPECT_EQ(change.Deselect, (std::vector<int>{5, 6, 7}));
}

TEST(TagListHeight, BelowThirtyPixelsTheListIsShut)
{
    EXPECT_EQ(SnappedTagListHeight(29), 0);
    EXPECT_EQ(SnappedTagListHeight(30), 30);
    EXPECT_FALSE(TagListIsOpen(29));
    EXPECT_TRUE(TagListIsOpen(30));
    // A remembered height too low to count as open would open a list that the next click opens again.
    EXPECT_EQ(TagListOpeningHeight(10), 30);
    EXPECT_EQ(TagListOpeningHeight(150), 150);
}

TEST(ColourListNames, TheCustomEntryIsRenamedAndTheNamesGoBehindIt)
{
    std::vector<std::string> captions{"Custom..."};
    EXPECT_EQ(RenameCustomColorItem(captions), 1);
    EXPECT_EQ(captions, (std::vector<std::string>{"Свой цвет..."}));
    // Renamed once, it is found no more: the names would go to the end.
    EXPECT_EQ(RenameCustomColorItem(captions), 1);

    std::vector<std::string> two{"Чёрный", "Custom...", "Custom..."};
    // The result is the position just behind the renamed entry, 2 and not the list's size of 3.
    // Only the first match is renamed.
    EXPECT_EQ(RenameCustomColorItem(two), 2);
    EXPECT_EQ(two, (std::vector<std::string>{"Чёрный", "Свой цвет...", "Custom..."}));
}
