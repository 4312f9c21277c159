#pragma once
// The files a run works on: the paths as given, a folder standing for its
// TIFF files in the order of their names.
#include <string>
#include <vector>

// Names compared as a person reads them: runs of digits by their value
// ("scan9" before "scan10"), letters without regard to ASCII case, and the
// bytes themselves when nothing else tells the names apart.
bool NameComesBefore(const std::string& first, const std::string& second);

// True for the names the window opens: ".tif" or ".tiff" in any case.
bool HasTIFFExtension(const std::string& name);

// True for a name the output rule makes in its source's own folder:
// prefix + a stem + postfix + ".tif", with prefix or postfix not empty.
bool IsOutputName(const std::string& name, const std::string& prefix, const std::string& postfix);

struct TBatchEntry {
    std::string Path;
    std::string Problem;  // Russian; the path cannot be worked on
};

struct TBatchRules {
    std::string OutputFolder;  // empty: each source's own folder
    std::string Prefix, Postfix;
};

// Each path given becomes itself, or for a folder its TIFF files (not those
// of its sub-folders, not hidden ones) in name order, leaving out the
// results of an earlier run when the results go into that same folder.
std::vector<TBatchEntry> ExpandPaths(const std::vector<std::string>& paths, const TBatchRules& rules);
