// The command line and the console, in UTF-8.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "PlatformProcess.h"
#include "Utf16.h"

namespace platform {

namespace {

// cmd.exe hands a wildcard on as typed, where a POSIX shell would have
// expanded it. A Windows name cannot hold '*' or '?', so such an argument
// is always a pattern; one that matches nothing stays as typed, for the
// program to report. Hidden names stay out unless asked for, as in a shell.
void AppendExpanded(const std::wstring& argument, std::vector<std::string>& arguments)
{
    const std::size_t nameStart = argument.find_last_of(L"\\/:") + 1;  // npos + 1 == 0
    const bool pattern = !argument.starts_with(L"-") &&
                         argument.find_first_of(L"*?", nameStart) != std::wstring::npos &&
                         argument.find_first_of(L"*?") >= nameStart;
    WIN32_FIND_DATAW found;
    const HANDLE search =
        pattern ? ::FindFirstFileExW(argument.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0)
                : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE) {
        arguments.push_back(win32::Utf8(argument));
        return;
    }
    const bool hiddenAsked = argument.compare(nameStart, 1, L".") == 0;
    std::vector<std::string> matches;
    do {
        const std::wstring name = found.cFileName;
        const bool hidden = name.starts_with(L".") || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        if (name != L"." && name != L".." && (hiddenAsked || !hidden))
            matches.push_back(win32::Utf8(argument.substr(0, nameStart) + name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    if (matches.empty()) {
        arguments.push_back(win32::Utf8(argument));
        return;
    }
    std::sort(matches.begin(), matches.end());
    arguments.insert(arguments.end(), matches.begin(), matches.end());
}

}  // namespace

// argv is in the ANSI code page, which has no room for most names.
std::vector<std::string> CommandLineArguments(int argc, char* argv[])
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            arguments.push_back(win32::Utf8(wide[i]));
        else
            AppendExpanded(wide[i], arguments);
    }
    ::LocalFree(wide);
    return arguments;
}

void PrepareConsole() { ::SetConsoleOutputCP(CP_UTF8); }

bool StandardErrorIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void WriteToStandardError(const char* text, std::size_t size) noexcept
{
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(error, text, static_cast<DWORD>(size), &written, nullptr) || written == 0)
            return;
        text += written;
        size -= written;
    }
}

}  // namespace platform
