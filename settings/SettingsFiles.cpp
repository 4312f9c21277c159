#include "SettingsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "FrameTemplates.h"
#include "IniDocument.h"

namespace {

bool WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// A replaced file keeps its permissions; a new one gets the usual ones less the umask.
bool KeepPermissions(int descriptor, const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return true;
    return ::fchmod(descriptor, info.st_mode & 07777) == 0;
}

// A fresh file beside the target; O_EXCL keeps it from ever being someone else's file.
int CreateTemporaryBeside(const std::filesystem::path& path, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

[[noreturn]] void FailWriting(const std::filesystem::path& path)
{
    throw std::runtime_error("Не удалось записать файл:\r\n" + path.string());
}

}  // namespace

std::filesystem::path SettingsFilePath(const std::filesystem::path& executableFolder)
{
    return executableFolder / kSettingsFileName;
}

std::filesystem::path FrameTemplatesFilePath(const std::filesystem::path& executableFolder)
{
    return executableFolder / kFrameTemplatesFileName;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return std::nullopt;
    return bytes;
}

void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes)
{
    std::string temporary;
    const int descriptor = CreateTemporaryBeside(path, temporary);
    if (descriptor < 0)
        FailWriting(path);
    const bool written = WriteAll(descriptor, bytes) && KeepPermissions(descriptor, path) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        FailWriting(path);
    }
}

TSettings LoadSettingsFile(const std::filesystem::path& executableFolder, const std::string& documentsFolder)
{
    const auto text = ReadWholeFile(SettingsFilePath(executableFolder));
    const TIniDocument ini = TIniDocument::Parse(text.value_or(std::string()));
    std::string folder = executableFolder.string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return ReadSettings(ini, documentsFolder, folder);
}

void SaveSettingsFile(const std::filesystem::path& executableFolder, const TSettings& settings)
{
    const std::filesystem::path path = SettingsFilePath(executableFolder);
    const auto text = ReadWholeFile(path);
    // A file that is there but unreadable must not be replaced by one without its other keys.
    if (!text && std::filesystem::exists(path))
        FailWriting(path);
    TIniDocument ini = TIniDocument::Parse(text.value_or(std::string()));
    WriteSettings(ini, settings);
    WriteFileReplacing(path, ini.Text());
}

std::optional<std::vector<std::string>> LoadFrameTemplates(const std::filesystem::path& executableFolder)
{
    const auto bytes = ReadWholeFile(FrameTemplatesFilePath(executableFolder));
    if (!bytes)
        return std::nullopt;
    return ParseFrameTemplateFile(*bytes);
}

void SaveFrameTemplates(const std::filesystem::path& executableFolder, const std::vector<std::string>& items)
{
    WriteFileReplacing(FrameTemplatesFilePath(executableFolder), FormatFrameTemplateFile(items));
}
