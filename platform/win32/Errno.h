#pragma once
// Win32 error codes as the errno values the layer's callers know, so one
// table of messages serves both systems.
#include <cstdint>

namespace platform::win32 {

int ErrnoOf(std::uint32_t win32Error);
// ErrnoOf(GetLastError()).
int LastErrno();

}  // namespace platform::win32
