// The command line and the console, in UTF-8.
#include <windows.h>
#include <shellapi.h>

#include "PlatformProcess.h"
#include "Utf16.h"

namespace platform {

// argv is in the ANSI code page, which has no room for most names.
std::vector<std::string> CommandLineArguments(int argc, char* argv[])
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(win32::Utf8(wide[i]));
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
