#pragma once
// The sources a run is given beyond its arguments, and the part of them one
// of several runs takes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FolderBatch.h"
#include "TrimOptions.h"

// The paths of a list: one a line (a CR before the line break is part of no
// name a scanner writes, so it goes), or each ended by NUL. Empty ones are
// left out, so a last line without its break still counts.
std::vector<std::string> SplitPathList(std::string_view text, bool nulSeparated);

// Reads the list from `file` ("-": standard input) onto `paths`; the Russian
// reason when it cannot be read.
std::optional<std::string> ReadPathList(const std::string& file, bool nulSeparated, std::vector<std::string>& paths);

// The sources sorted by their whole paths in the folder listing's order,
// then every N-th from the K-th: entry i (from 0) goes to shard i % N + 1.
// Every source lands in exactly one shard, the shards differ by one source
// at most, and a roll of big scans is spread over all of them rather than
// left to one.
std::vector<TBatchEntry> TakeShard(std::vector<TBatchEntry> entries, const TShard& shard);
