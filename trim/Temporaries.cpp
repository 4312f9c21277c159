/*
 * Recognises temporaries by the exact shape of their names and deletes those whose writer passes a
 * test. Both public removers share one walk over the folder and differ only in the test they hand
 * it: the writer is this process, or the writer is gone and the file has been quiet long enough. A
 * folder that cannot be opened is passed over without a report.
 */
#include "Temporaries.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <functional>

#include "PlatformFiles.h"
#include "PlatformPaths.h"
#include "PlatformProcess.h"

namespace {

bool AllOf(std::string_view text, const char* allowed)
{
    // An empty text has no forbidden character either, so it is refused explicitly.
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

void RemoveTemporaries(const std::string& folder, const std::function<bool(std::int64_t, const std::string&)>& remove)
{
    const std::filesystem::path where = platform::PathFromUtf8(folder.empty() ? "." : folder);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(where, error)) {
        const std::string name = platform::Utf8FromPath(entry.path().filename());
        const std::string path = platform::Utf8FromPath(entry.path());
        // The test is asked only about names that parse as temporaries; other files in the folder
        // are left alone.
        if (const auto writer = TemporaryWriter(name); writer && remove(*writer, path))
            platform::RemoveFile(path);
    }
}

}  // namespace

std::optional<std::int64_t> TemporaryWriter(const std::string& name)
{
    constexpr std::string_view start = ".vellora-", end = ".tmp";
    if (!name.starts_with(start) || !name.ends_with(end))
        return std::nullopt;
    // The start ends in "-" and the end begins with ".", so the two cannot overlap and the length
    // stays at zero or more.
    const std::string_view middle =
        std::string_view(name).substr(start.size(), name.size() - start.size() - end.size());
    // ".vellora-4711-2-0a1b2c3d.tmp" splits into 4711, 2 and 0a1b2c3d, and the answer is 4711. A
    // further hyphen would land in the last part and fail its hex check.
    const std::size_t first = middle.find('-'), second = middle.find('-', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos)
        return std::nullopt;
    const std::string_view pid = middle.substr(0, first), count = middle.substr(first + 1, second - first - 1),
                           random = middle.substr(second + 1);
    if (!AllOf(pid, "0123456789") || !AllOf(count, "0123456789") || random.size() != 8 ||
        !AllOf(random, "0123456789abcdef"))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [at, failure] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
    // A number too large for 64 bits fails the conversion, and zero is refused as a process id.
    return failure == std::errc() && value > 0 ? std::optional<std::int64_t>(value) : std::nullopt;
}

void RemoveOwnTemporaries(const std::string& folder)
{
    const std::int64_t self = platform::CurrentProcessId();
    RemoveTemporaries(folder, [self](std::int64_t writer, const std::string&) { return writer == self; });
}

void RemoveAbandonedTemporaries(const std::string& folder, std::chrono::seconds quiet)
{
    const std::time_t now = std::time(nullptr);
    RemoveTemporaries(folder, [&](std::int64_t writer, const std::string& path) {
        platform::TFileInfo info;
        // The link itself is examined, not its target, so a symbolic link with such a name stays.
        if (platform::PathInfoNoFollow(path, info) != 0 || !info.IsRegular || info.IsLink)
            return false;
        // A file dated ahead of this clock has a negative age and is kept for any `quiet` of zero
        // or more.
        return platform::ProcessIsGone(writer) && now - info.ModifiedSeconds >= quiet.count();
    });
}
