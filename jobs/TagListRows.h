#pragma once
// The rows of the tag panel for one file: a header row with the summary,
// then one row per entry, and a second "ASCII →" row for an entry whose
// decoded text has two parts (a byte dump, a text with a line break).
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "CropTIFFUnit.h"

struct TLineSplit {
    std::string Before;  // the whole text when there is no CR LF
    std::string After;
    bool HadLineBreak = false;
};

// Splits at the first CR LF.
TLineSplit SplitAtLineBreak(const std::string& text);

// "Найдено 25 тегов, порядок байтов Little-Endian:"
std::string TagSummaryText(std::size_t tagCount, bool isBigEndian);

// Columns: "Имя тега", "Тег", "Тип", "Кол.", "Значение", "Расшифровка".
using TTagListRow = std::array<std::string, 6>;

// The pages' entries follow the image's, each under its page's prefix
// ("→ Страница 2: "), and count in the summary.
std::vector<TTagListRow> BuildTagListRows(const TTIFFTagList& tags, bool isBigEndian,
                                          const std::vector<TTIFFPage>& pages = {});
