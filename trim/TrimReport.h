#pragma once
// The machine-readable report: one JSON object a line per source.
#include <string>
#include <string_view>

#include "PlatformFiles.h"
#include "TrimFile.h"

// A JSON string with its quotes: UTF-8 passes through, the quote, the
// backslash and control characters are escaped.
std::string JsonString(std::string_view text);

const char* StatusName(TTrimStatus status);

// {"path","status","outputs":[{"path","rect":[x,y,w,h],"bytes"(,"existed")}],
// "seconds"(,"message")} and the line break.
std::string ReportLine(const std::string& source, const TFileOutcome& outcome);

// A report several processes append to at once. Each line goes out in one
// platform::Write on a file opened for appending: the system moves to the
// end and copies the bytes as one step, so lines of different writers never
// mix on a local file system. (NFS clients find the end on their own: there
// give each task its own report.)
class TReportFile {
public:
    TReportFile() = default;
    ~TReportFile();
    TReportFile(const TReportFile&) = delete;
    TReportFile& operator=(const TReportFile&) = delete;

    // "" when open, else the Russian reason.
    std::string Open(const std::string& path);
    // "" when written, else the Russian reason. Without Open it does nothing.
    std::string Append(const std::string& line);

private:
    platform::TFileHandle FFile = platform::kNoFile;
    std::string FPath;
};
