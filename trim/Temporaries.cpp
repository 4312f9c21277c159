#include "Temporaries.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <functional>

namespace {

bool AllOf(std::string_view text, const char* allowed)
{
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

void RemoveTemporaries(const std::string& folder, const std::function<bool(pid_t, const std::string&)>& remove)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        if (const auto writer = TemporaryWriter(name); writer && remove(*writer, entry.path().string()))
            ::unlink(entry.path().c_str());
    }
}

}  // namespace

std::optional<pid_t> TemporaryWriter(const std::string& name)
{
    constexpr std::string_view start = ".vellora-", end = ".tmp";
    if (!name.starts_with(start) || !name.ends_with(end))
        return std::nullopt;
    const std::string_view middle =
        std::string_view(name).substr(start.size(), name.size() - start.size() - end.size());
    const std::size_t first = middle.find('-'), second = middle.find('-', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos)
        return std::nullopt;
    const std::string_view pid = middle.substr(0, first), count = middle.substr(first + 1, second - first - 1),
                           random = middle.substr(second + 1);
    if (!AllOf(pid, "0123456789") || !AllOf(count, "0123456789") || random.size() != 8 ||
        !AllOf(random, "0123456789abcdef"))
        return std::nullopt;
    pid_t value = 0;
    const auto [at, failure] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
    return failure == std::errc() && value > 0 ? std::optional<pid_t>(value) : std::nullopt;
}

void RemoveOwnTemporaries(const std::string& folder)
{
    const pid_t self = ::getpid();
    RemoveTemporaries(folder, [self](pid_t writer, const std::string&) { return writer == self; });
}

void RemoveAbandonedTemporaries(const std::string& folder, std::chrono::seconds quiet)
{
    const std::time_t now = std::time(nullptr);
    RemoveTemporaries(folder, [&](pid_t writer, const std::string& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        const bool gone = ::kill(writer, 0) != 0 && errno == ESRCH;
        return gone && now - info.st_mtime >= quiet.count();
    });
}
