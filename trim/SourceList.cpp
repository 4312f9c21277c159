/*
 * Reads a list of source paths from a file or standard input, and picks the part of a batch that
 * one of several runs takes. A list is read to its end before it is split, so a failed read leaves
 * the caller's paths as they were. Failures to open or read come back as a finished message, and
 * success as an empty optional.
 */
#include "SourceList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "PlatformPaths.h"

std::vector<std::string> SplitPathList(std::string_view text, bool nulSeparated)
{
    const char end = nulSeparated ? '\0' : '\n';
    std::vector<std::string> paths;
    while (!text.empty()) {
        const std::size_t at = text.find(end);
        std::string_view path = text.substr(0, at);
        // Without a terminator the last piece takes all that is left, and emptying the text ends
        // the loop.
        text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
        // The CR goes before the test for an empty path, so a blank line ending in CR LF is
        // dropped too. In a NUL-separated list a CR belongs to the name.
        if (!nulSeparated && path.ends_with('\r'))
            path.remove_suffix(1);
        if (!path.empty())
            paths.emplace_back(path);
    }
    return paths;
}

namespace {

// The errno of a failure, nothing when all is read.
std::optional<int> ReadStandardInput(std::string& text)
{
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        text.append(buffer, got);
    return std::ferror(stdin) != 0 ? std::optional<int>(errno) : std::nullopt;
}

// A stream, not a platform handle: a list may come from a pipe
// ("--files-from <(find ...)"), which is read as it fills.
std::optional<int> ReadNamedFile(std::ifstream& in, std::string& text)
{
    char buffer[65536];
    // The last block is usually short: read() fails but gcount() is above zero, and those bytes
    // still count.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, std::size_t(in.gcount()));
    // Reaching the end sets the fail bit as well, so only bad() tells a real read error.
    return in.bad() ? std::optional<int>(errno) : std::nullopt;
}

}  // namespace

std::optional<std::string> ReadPathList(const std::string& file, bool nulSeparated, std::vector<std::string>& paths)
{
    const auto problem = [&](const char* what, int error) {
        return "список «" + platform::ShownPath(file) + "» " + what + ": " + std::strerror(error);
    };
    std::string text;
    if (file == "-") {
        if (const auto error = ReadStandardInput(text))
            return problem("не читается", *error);
    } else {
        // Binary mode keeps line ends and NUL bytes as they are in the file.
        std::ifstream in(platform::PathFromUtf8(file), std::ios::binary);
        if (!in)
            return problem("не открывается", errno);
        if (const auto error = ReadNamedFile(in, text))
            return problem("не читается", *error);
    }
    const std::vector<std::string> listed = SplitPathList(text, nulSeparated);
    paths.insert(paths.end(), listed.begin(), listed.end());
    return std::nullopt;
}

std::vector<TBatchEntry> TakeShard(std::vector<TBatchEntry> entries, const TShard& shard)
{
    // Only identical paths compare equal, so runs given the same sources in different orders still
    // agree on the positions.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TBatchEntry& a, const TBatchEntry& b) { return NameComesBefore(a.Path, b.Path); });
    std::vector<TBatchEntry> taken;
    // Index counts from 1: shard 2 of 3 takes entries 1 and 4 out of 7. Count must be at least 1
    // or the loop would not advance; an Index past the last entry gives an empty list.
    for (std::size_t i = std::size_t(shard.Index - 1); i < entries.size(); i += std::size_t(shard.Count))
        taken.push_back(std::move(entries[i]));
    return taken;
}
