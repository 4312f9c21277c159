#pragma once
// The layer's file handles are the system's HANDLEs.
#include <windows.h>

#include "PlatformFiles.h"

namespace platform::win32 {

inline HANDLE SystemHandle(TFileHandle file) { return reinterpret_cast<HANDLE>(file); }
inline TFileHandle LayerHandle(HANDLE handle) { return reinterpret_cast<TFileHandle>(handle); }

// Others may read, write, rename and delete the file while it is open, as
// on POSIX; the handle is never inherited by a child.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace platform::win32
