#include "TrimReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text) {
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
        for (const std::string& problem : outcome.Problems)
            message += (message.empty() ? "" : "; ") + problem;
        line += ",\"message\":" + JsonString(message);
    }
    return line + "}\n";
}

TReportFile::~TReportFile()
{
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}

std::string TReportFile::Open(const std::string& path)
{
    FPath = path;
    FDescriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return FDescriptor >= 0 ? std::string() : "отчёт «" + path + "» не открывается: " + std::strerror(errno);
}

std::string TReportFile::Append(const std::string& line)
{
    if (FDescriptor < 0)
        return {};
    for (;;) {
        const ssize_t written = ::write(FDescriptor, line.data(), line.size());
        if (written == static_cast<ssize_t>(line.size()))
            return {};
        if (written < 0 && errno == EINTR)
            continue;
        // A short write to a local file means the disk is full: the rest
        // would land after another writer's line, so it is not tried.
        const int error = written < 0 ? errno : ENOSPC;
        return "строка не дописана в отчёт «" + FPath + "»: " + std::strerror(error);
    }
}
