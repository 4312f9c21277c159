#pragma once
// Selecting a run of the tag list's rows by dragging: the run reaches from
// the row where the drag began (the anchor) to the row under the pointer.
// Only rows whose state changes are touched, so rows outside the run keep
// whatever state they had before the drag.
#include <vector>

struct TSelectionChange {
    std::vector<int> Deselect;  // in the order they are to be changed
    std::vector<int> Select;
};

// The pointer moved from row `last` to row `row`; anchor -1 is the space
// below the last row, which counts as lying before the first row.
TSelectionChange DragSelectionChange(int anchor, int last, int row, int rowCount);
