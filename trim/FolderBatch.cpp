/*
 * Turns the paths given to a run into one flat list of entries. A folder is replaced by its TIFF
 * files, filtered and sorted by name, while any other existing path passes through as it is. A
 * path that is missing, or a folder that gives no files, becomes an entry with its Problem filled
 * in, so the rest of the list is still worked on.
 */
#include "FolderBatch.h"

#include <algorithm>
#include <filesystem>

#include "OutputPath.h"
#include "PlatformPaths.h"

namespace fs = std::filesystem;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds ASCII only, so the bytes of a UTF-8 Cyrillic name pass unchanged and the locale has no
// say.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && std::equal(end.begin(), end.end(), text.end() - std::ptrdiff_t(end.size()),
                                                   [](char a, char b) { return FoldCase(a) == FoldCase(b); });
}

// -1, 0 or 1 for two runs of digits by their value.
int CompareNumbers(std::string_view a, std::string_view b)
{
    // Without leading zeros the longer run is the larger number, and runs of equal length compare
    // as text. "007" equals "7", zeros alone become an empty run, and no length of digits can
    // overflow.
    const auto significant = [](std::string_view digits) {
        const std::size_t first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
    };
    a = significant(a);
    b = significant(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string_view DigitRun(const std::string& text, std::size_t from)
{
    std::size_t end = from;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return std::string_view(text).substr(from, end - from);
}

std::vector<TBatchEntry> FolderFiles(const std::string& folder, const TBatchRules& rules)
{
    // Only where results land among the sources can an earlier result be mistaken for one;
    // otherwise a file with a matching name is kept.
    const bool resultsGoHere = rules.OutputFolder.empty() || IsSameFolder(folder, rules.OutputFolder);
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(platform::PathFromUtf8(folder), error)) {
        const std::string name = platform::Utf8FromPath(entry.path().filename());
        std::error_code typeError;
        // An entry whose type cannot be read counts as not regular and is passed over.
        if (name.starts_with('.') || !HasTIFFExtension(name) || !entry.is_regular_file(typeError))
            continue;
        if (resultsGoHere && IsOutputName(name, rules.Prefix, rules.Postfix))
            continue;
        names.push_back(name);
    }
    // A folder that fails to open gives an iterator already at its end, so this test must come
    // before the one for no names.
    if (error)
        return {{folder, "папка не читается: " + error.message()}};
    if (names.empty())
        return {{folder, "в папке нет TIFF-файлов"}};
    std::sort(names.begin(), names.end(), NameComesBefore);
    std::vector<TBatchEntry> files;
    for (const std::string& name : names)
        files.push_back({WithTrailingSeparator(folder) + name, {}});
    return files;
}

}  // namespace

bool NameComesBefore(const std::string& first, const std::string& second)
{
    std::size_t i = 0, j = 0;
    while (i < first.size() && j < second.size()) {
        if (IsDigit(first[i]) && IsDigit(second[j])) {
            const std::string_view a = DigitRun(first, i), b = DigitRun(second, j);
            if (const int order = CompareNumbers(a, b); order != 0)
                return order < 0;
            // Equal values may differ in length, so each index moves by its own run: "f02a" and
            // "f2b" are compared next at "a" and "b".
            i += a.size();
            j += b.size();
            continue;
        }
        const char a = FoldCase(first[i]), b = FoldCase(second[j]);
        // A plain char may be signed, which would put UTF-8 bytes before ASCII.
        if (a != b)
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        ++i;
        ++j;
    }
    if (first.size() - i != second.size() - j)
        return first.size() - i < second.size() - j;
    // "A1" and "a01" get here as equals; the byte order keeps the sort independent of the order of
    // the listing.
    return first < second;
}

bool HasTIFFExtension(const std::string& name) { return EndsWithNoCase(name, ".tif") || EndsWithNoCase(name, ".tiff"); }

bool IsOutputName(const std::string& name, const std::string& prefix, const std::string& postfix)
{
    // With both empty, any ".tif" name would pass for a result.
    if (prefix.empty() && postfix.empty())
        return false;
    const std::string end = postfix + ".tif";
    // The strict comparison demands a stem of at least one character: with prefix "c_" the name
    // "c_1.tif" matches and "c_.tif" does not. Case counts here, unlike in the extension test.
    return name.size() > prefix.size() + end.size() && name.starts_with(prefix) && name.ends_with(end);
}

std::vector<TBatchEntry> ExpandPaths(const std::vector<std::string>& paths, const TBatchRules& rules)
{
    std::vector<TBatchEntry> entries;
    for (const std::string& path : paths) {
        std::error_code error;
        const fs::file_status status = fs::status(platform::PathFromUtf8(path), error);
        if (fs::is_directory(status)) {
            const std::vector<TBatchEntry> files = FolderFiles(path, rules);
            entries.insert(entries.end(), files.begin(), files.end());
        } else if (!fs::exists(status)) {
            entries.push_back({path, "нет такого файла или папки"});
        } else {
            // A file named directly is taken whatever its extension, even if it looks like an
            // earlier result.
            entries.push_back({path, {}});
        }
    }
    return entries;
}
