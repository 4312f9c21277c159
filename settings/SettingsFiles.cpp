/*
 * Loads and saves the settings and the frame templates as whole files. Loading reads all bytes and
 * hands them to the parser; a file that can't be read yields nullopt or defaults. Saving goes
 * through WriteFileReplacing, which fills a temporary file and then puts it in the target's place,
 * and throws on failure. Settings are merged into the text now on disk, while templates replace
 * their file entirely.
 */
#include "SettingsFiles.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "FrameTemplates.h"
#include "IniDocument.h"
#include "PlatformFiles.h"
#include "PlatformPaths.h"
#include "PlatformProcess.h"

namespace {

bool WriteAll(platform::TFileHandle file, std::string_view bytes)
{
    // One call may take only part of the bytes, so the rest is offered again. A call that succeeds
    // but writes nothing counts as failure, or the loop would never end.
    while (!bytes.empty()) {
        std::size_t written = 0;
        if (platform::Write(file, bytes.data(), bytes.size(), written) != 0 || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A fresh file beside the target; creating it only where nothing is keeps it
// from ever being someone else's file.
platform::TFileHandle CreateTemporaryBeside(const std::string& path, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process number keeps two running copies apart, and the attempt number steps past
        // leftovers: "Vellora.ini.tmp4711-0", then "Vellora.ini.tmp4711-1".
        temporary = path + ".tmp" + std::to_string(platform::CurrentProcessId()) + "-" + std::to_string(attempt);
        platform::TFileHandle file = platform::kNoFile;
        const int error = platform::CreateNew(temporary, file);
        if (error == 0)
            return file;
        // Only a taken name is worth another try; other errors end the search at once.
        if (error != EEXIST)
            break;
    }
    return platform::kNoFile;
}

[[noreturn]] void FailWriting(const std::filesystem::path& path)
{
    throw std::runtime_error("Не удалось записать файл:\r\n" + platform::Utf8FromPath(path));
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
    // Binary mode keeps the line breaks as they are, so the document can write back the same kind.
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
    const std::string target = platform::Utf8FromPath(path);
    std::string temporary;
    const platform::TFileHandle file = CreateTemporaryBeside(target, temporary);
    // Nothing was created here, so the name left in temporary must not be removed: it may belong
    // to another file.
    if (file == platform::kNoFile)
        FailWriting(path);
    const bool written = WriteAll(file, bytes);
    // A replaced file keeps its permissions; a new one gets the usual ones less the umask.
    if (written)
        platform::CopyPermissions(target, file);
    const bool flushed = written && platform::Flush(file) == 0;
    // Closing is done before the results are judged, so the handle is released even after a failed
    // write.
    const bool closed = platform::Close(file) == 0;
    // The replacement runs only after writing, flushing and closing have all succeeded. On any
    // failure the temporary file is removed and the target has not been touched.
    if (!flushed || !closed || platform::ReplaceFile(temporary, target) != 0) {
        platform::RemoveFile(temporary);
        FailWriting(path);
    }
}

TSettings LoadSettingsFile(const std::filesystem::path& executableFolder, const std::string& documentsFolder)
{
    const auto text = ReadWholeFile(SettingsFilePath(executableFolder));
    // A missing file becomes an empty document, in which each key falls back to its default.
    const TIniDocument ini = TIniDocument::Parse(text.value_or(std::string()));
    // This text can end up as OpenDir, so it gets a closing slash: "/home/v" becomes "/home/v/".
    std::string folder = platform::Utf8FromPath(executableFolder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return ReadSettings(ini, documentsFolder, folder);
}

void SaveSettingsFile(const std::filesystem::path& executableFolder, const TSettings& settings)
{
    const std::filesystem::path path = SettingsFilePath(executableFolder);
    // Read again at saving time, so edits made to other keys while the program ran are kept.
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
    // Null is kept apart from a file that is there but empty, which still goes to the parser.
    if (!bytes)
        return std::nullopt;
    return ParseFrameTemplateFile(*bytes);
}

void SaveFrameTemplates(const std::filesystem::path& executableFolder, const std::vector<std::string>& items)
{
    WriteFileReplacing(FrameTemplatesFilePath(executableFolder), FormatFrameTemplateFile(items));
}
