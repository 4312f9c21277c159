/*
 * Joins cells into lines in one growing string, the optional header first.
 */
#include "TagListText.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string TagListText(const std::vector<TTagListCells>& rows, bool withHeader)
{
    std::string text;
    if (withHeader) {
        for (std::size_t i = 0; i < kTagListColumns.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += kTagListColumns[i];
        }
        text += kLineEnd;
    }
    // Cells are copied unchanged and short rows aren't padded; a row without cells leaves just a
    // line end.
    for (const TTagListCells& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += row[i];
        }
        text += kLineEnd;
    }
    return text;
}
