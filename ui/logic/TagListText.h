#pragma once
// The tag list as text for the clipboard: tab-separated, every line ending
// with CR LF, ready to paste into a spreadsheet.
#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::array<std::string_view, 6> kTagListColumns{
    "Имя тега", "Тег", "Тип", "Кол.", "Значение", "Расшифровка",
};

// A row's caption followed by its sub-items; a row may have fewer sub-items than columns.
using TTagListCells = std::vector<std::string>;

// The rows in order, each its caption and a tab before every sub-item; with
// the header, the column captions come first.
std::string TagListText(const std::vector<TTagListCells>& rows, bool withHeader);
