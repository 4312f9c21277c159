/*
 * Converts text in two passes, the first asking for the size and the second filling a string of
 * just that size.
 */
#include "Utf16.h"

#include <windows.h>

namespace platform::win32 {

std::wstring Utf16(const std::string& utf8)
{
    // The system call treats a length of 0 as an error.
    if (utf8.empty())
        return {};
    const int length = static_cast<int>(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string Utf8(const wchar_t* utf16, int length)
{
    // Measured here rather than passed on as -1, which would count the terminating null into the
    // result.
    if (length < 0)
        length = static_cast<int>(::wcslen(utf16));
    if (length == 0)
        return {};
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, utf16, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16, length, text.data(), needed, nullptr, nullptr);
    return text;
}

}  // namespace platform::win32
