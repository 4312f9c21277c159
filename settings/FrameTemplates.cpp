/*
 * Supplies the template lines, built in or decoded from a file, and turns a chosen line into a
 * width and height. The lists hold plain text, and a line is parsed separately from loading, so a
 * file may contain lines that are no template.
 */
#include "FrameTemplates.h"

#include "IniValues.h"
#include "TextCodec.h"

const std::vector<std::string>& BuiltInFrameTemplates()
{
    // clang-format off
    static const std::vector<std::string> templates{
        "1650x1100 (crop)",   "1687x1125 (1200 ppi)",   "2250x1500 (crop)",   "2268x1512 (1600 ppi)",
        "2550x1700 (crop)",   "2551x1701 (1800 ppi)",   "3375x2250 (crop)",   "3402x2268 (2400 ppi)",
        "4500x3000 (crop)",   "4535x3024 (3200 ppi)",   "6750x4500 (crop)",   "6803x4535 (4800 ppi)",
        "9000x6000 (crop)",   "9071x6047 (6400 ppi)",   "13500x9000 (crop)",  "13606x9071 (9600 ppi)",
        "18000x12000 (crop)", "18142x12094 (12800 ppi)",
    };
    // clang-format on
    return templates;
}

std::vector<std::string> ParseFrameTemplateFile(std::string_view bytes)
{
    return SplitTextLines(DecodeTextFile(bytes));
}

std::string FormatFrameTemplateFile(const std::vector<std::string>& items)
{
    std::string bytes(kUtf8ByteOrderMark);
    for (const std::string& item : items)
        bytes += item + "\r\n";
    return bytes;
}

std::optional<TFrameTemplate> ParseFrameTemplate(std::string_view line)
{
    // Only the first two pieces matter; the rest of the line is a free comment.
    const auto firstCut = line.find_first_of("x ");
    if (firstCut == std::string_view::npos)
        return std::nullopt;
    // For "1650x1100 (crop)" the width is "1650" and the height "1100". In "1650 x 1100" the blank
    // cuts first and the "x" follows at once, so the height piece is empty.
    const std::string_view rest = line.substr(firstCut + 1);
    const std::string_view width = line.substr(0, firstCut);
    const std::string_view height = rest.substr(0, rest.find_first_of("x "));
    return TFrameTemplate{ParseInteger(width), ParseInteger(height)};
}

int ResolveTemplateSelection(std::int32_t storedIndex, int templateCount, int currentSelection)
{
    if (storedIndex < 0)
        return currentSelection;
    // With 18 templates, index 40 selects 17; an empty list gives -1.
    return storedIndex < templateCount ? storedIndex : templateCount - 1;
}
