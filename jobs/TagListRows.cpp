/*
 * Flattens a file's tags into text rows for display. BuildTagListRows first counts the entries of
 * the image and its pages, because the summary row leads. AddTagRows then appends each list in
 * turn, using SplitAtLineBreak to spread a two-part decoded text over two rows.
 */
#include "TagListRows.h"

#include "PluralForm.h"
#include "TIFFDirectories.h"

TLineSplit SplitAtLineBreak(const std::string& text)
{
    const std::size_t at = text.find("\r\n");
    if (at == std::string::npos)
        return {text, {}, false};
    // The break itself goes to neither part: "ab\r\ncd" gives "ab" and "cd", and a later break
    // stays in After.
    return {text.substr(0, at), text.substr(at + 2), true};
}

std::string TagSummaryText(std::size_t tagCount, bool isBigEndian)
{
    const auto n = static_cast<std::int64_t>(tagCount);
    return PluralForm(n, "Найден", "Найдено", "Найдены") + " " + std::to_string(tagCount) + " " +
           PluralForm(n, "тэг", "тегов", "тега") + ", порядок байтов " +
           (isBigEndian ? "Big-Endian" : "Little-Endian") + ":";
}

namespace {

void AddTagRows(std::vector<TTagListRow>& rows, const TTIFFTagList& tags, const std::string& prefix)
{
    for (const TTIFFTag& tag : tags) {
        TLineSplit decoded = SplitAtLineBreak(tag.DisplayValueDecoded);
        rows.push_back({prefix + tag.TagName, std::to_string(tag.TagID), TCropTIFF::GetDataTypeName(tag.DataType),
                        std::to_string(tag.Count), tag.DisplayValue, std::move(decoded.Before)});
        if (decoded.HadLineBreak)
            rows.push_back({"", "", "", "", "ASCII →", std::move(decoded.After)});
    }
}

}  // namespace

std::vector<TTagListRow> BuildTagListRows(const TTIFFTagList& tags, bool isBigEndian,
                                          const std::vector<TTIFFPage>& pages)
{
    std::size_t count = tags.size();
    for (const TTIFFPage& page : pages)
        count += page.Tags.size();
    std::vector<TTagListRow> rows;
    // Exact only when no entry needs a second row; otherwise the vector grows past it.
    rows.reserve(count + 1);
    rows.push_back({TagSummaryText(count, isBigEndian), "", "", "", "", ""});
    AddTagRows(rows, tags, "");
    // The image itself is page 1, so pages[0] is named page 2.
    for (std::size_t i = 0; i < pages.size(); ++i)
        AddTagRows(rows, pages[i].Tags, PageNamePrefix(i + 2));
    return rows;
}
