#pragma once
// The system's wide text and the layer's UTF-8, without the ANSI code page.
#include <string>

namespace platform::win32 {

std::wstring Utf16(const std::string& utf8);
std::string Utf8(const wchar_t* utf16, int length = -1);
inline std::string Utf8(const std::wstring& utf16) { return Utf8(utf16.c_str(), static_cast<int>(utf16.size())); }

}  // namespace platform::win32
