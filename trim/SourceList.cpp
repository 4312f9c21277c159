#include "SourceList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

std::vector<std::string> SplitPathList(std::string_view text, bool nulSeparated)
{
    const char end = nulSeparated ? '\0' : '\n';
    std::vector<std::string> paths;
    while (!text.empty()) {
        const std::size_t at = text.find(end);
        std::string_view path = text.substr(0, at);
        text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
        if (!nulSeparated && path.ends_with('\r'))
            path.remove_suffix(1);
        if (!path.empty())
            paths.emplace_back(path);
    }
    return paths;
}

std::optional<std::string> ReadPathList(const std::string& file, bool nulSeparated, std::vector<std::string>& paths)
{
    const bool standardInput = file == "-";
    std::FILE* in = standardInput ? stdin : std::fopen(file.c_str(), "rb");
    if (!in)
        return "список «" + file + "» не открывается: " + std::strerror(errno);
    std::string text;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        text.append(buffer, got);
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    if (!standardInput)
        std::fclose(in);
    if (failed)
        return "список «" + file + "» не читается: " + std::strerror(error);
    const std::vector<std::string> listed = SplitPathList(text, nulSeparated);
    paths.insert(paths.end(), listed.begin(), listed.end());
    return std::nullopt;
}

std::vector<TBatchEntry> TakeShard(std::vector<TBatchEntry> entries, const TShard& shard)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TBatchEntry& a, const TBatchEntry& b) { return NameComesBefore(a.Path, b.Path); });
    std::vector<TBatchEntry> taken;
    for (std::size_t i = std::size_t(shard.Index - 1); i < entries.size(); i += std::size_t(shard.Count))
        taken.push_back(std::move(entries[i]));
    return taken;
}
