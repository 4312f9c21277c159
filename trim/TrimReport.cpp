/*
 * Makes one line of JSON from a source's outcome and appends it to the report file. ReportLine
 * builds the whole line, its line break included, in memory, and TReportFile::Append hands it to
 * the system in a single write; lines of several processes stay whole only as long as both keep to
 * this. Failures come back as Russian texts and are not thrown.
 */
#include "TrimReport.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "PlatformPaths.h"

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text) {
        // Made unsigned because plain char may be signed: bytes of UTF-8 letters would then be
        // negative and pass for control characters below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            json += "\\u00";
            json += digits[byte >> 4];
            json += digits[byte & 15];
        } else {
            json += c;
        }
    }
    return json + '"';
}

const char* StatusName(TTrimStatus status)
{
    // There is no default case, so a compiler can warn when a new status is not handled. These
    // words are part of the report's format, which the help text describes.
    switch (status) {
    case TTrimStatus::Written:
        return "written";
    case TTrimStatus::Skipped:
        return "skipped";
    case TTrimStatus::NoFrame:
        return "no-frame";
    case TTrimStatus::Refused:
        return "refused";
    case TTrimStatus::Failed:
        return "failed";
    }
    return "failed";
}

namespace {

// Fixed, with a point whatever the locale says.
std::string Seconds(double seconds)
{
    char text[32];
    // 1.5 gives "1.500". A number too long for the buffer gives an error, and the "0" returned
    // then keeps the line valid JSON.
    const auto [end, error] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3);
    return error == std::errc() ? std::string(text, end) : "0";
}

std::string OutputObject(const TTrimmed& output)
{
    const TCropRect& r = output.Rect;
    std::string json = "{\"path\":" + JsonString(output.Path) + ",\"rect\":[" + std::to_string(r.X) + "," +
                       std::to_string(r.Y) + "," + std::to_string(r.Width) + "," + std::to_string(r.Height) +
                       "],\"bytes\":" + std::to_string(output.Bytes);
    if (output.Existed)
        json += ",\"existed\":true";
    return json + "}";
}

}  // namespace

std::string ReportLine(const std::string& source, const TFileOutcome& outcome)
{
    std::string line =
        "{\"path\":" + JsonString(source) + ",\"status\":\"" + StatusName(outcome.Status) + "\",\"outputs\":[";
    for (std::size_t i = 0; i < outcome.Written.size(); ++i)
        line += (i ? "," : "") + OutputObject(outcome.Written[i]);
    line += "],\"seconds\":" + Seconds(outcome.Seconds);
    if (!outcome.Problems.empty()) {
        std::string message;
        // Several problems become one text joined by "; ". With no problems the "message" key is
        // left out.
        for (const std::string& problem : outcome.Problems)
            message += (message.empty() ? "" : "; ") + problem;
        line += ",\"message\":" + JsonString(message);
    }
    return line + "}\n";
}

TReportFile::~TReportFile()
{
    if (FFile != platform::kNoFile)
        platform::Close(FFile);
}

std::string TReportFile::Open(const std::string& path)
{
    FPath = path;
    const int error = platform::OpenForAppending(path, FFile);
    if (error == 0)
        return {};
    // Back to no file, so that Append does nothing and the destructor has nothing to close.
    FFile = platform::kNoFile;
    return "отчёт «" + platform::ShownPath(path) + "» не открывается: " + std::strerror(error);
}

std::string TReportFile::Append(const std::string& line)
{
    // Lets TReporter call Append for each file without asking whether a report was requested.
    if (FFile == platform::kNoFile)
        return {};
    std::size_t written = 0;
    // A single call, not a loop, because a line sent in pieces could be split by another process's
    // line.
    int error = platform::Write(FFile, line.data(), line.size(), written);
    if (error == 0 && written == line.size())
        return {};
    // A short write to a local file means the disk is full: the rest would
    // land after another writer's line, so it is not tried.
    if (error == 0)
        error = ENOSPC;
    return "строка не дописана в отчёт «" + platform::ShownPath(FPath) + "»: " + std::strerror(error);
}
