/*
 * Compares the run before a pointer move with the run after it and lists the rows that leave or
 * join.
 */
#include "TagListSelection.h"

#include <algorithm>

TSelectionChange DragSelectionChange(int anchor, int last, int row, int rowCount)
{
    // With anchor 5, a move from row 8 to row 3 deselects 6, 7, 8 and selects 3, 4.
    TSelectionChange change;
    const int oldStart = std::min(anchor, last), oldEnd = std::max(anchor, last);
    const int newStart = std::min(anchor, row), newEnd = std::max(anchor, row);
    for (int i = oldStart; i < newStart; ++i)
        if (i >= 0)
            change.Deselect.push_back(i);
    for (int i = newEnd + 1; i <= oldEnd; ++i)
        if (i < rowCount)
            change.Deselect.push_back(i);
    for (int i = newStart; i < oldStart; ++i)
        if (i >= 0)
            change.Select.push_back(i);
    for (int i = oldEnd + 1; i <= newEnd; ++i)
        if (i < rowCount)
            change.Select.push_back(i);
    return change;
}
