// Removing, replacing and creating names in a folder.
#include <cstdio>

#include "Errno.h"
#include "Handles.h"
#include "PlatformProcess.h"
#include "Utf16.h"

// windows.h names the system's own ReplaceFileW so.
#undef ReplaceFile

namespace platform {

int RemoveFile(const std::string& path) { return ::DeleteFileW(win32::Utf16(path).c_str()) ? 0 : win32::LastErrno(); }

// WRITE_THROUGH returns only once the new name is on the disk.
int ReplaceFile(const std::string& from, const std::string& to)
{
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    return ::MoveFileExW(win32::Utf16(from).c_str(), win32::Utf16(to).c_str(), flags) ? 0 : win32::LastErrno();
}

// A new file in the folder inherits the folder's access rules, as the one it
// replaces did.
void CopyPermissions(const std::string&, TFileHandle) {}

// Windows answers for the access rules, inherited rights and read-only
// media only when a file is made: a probe named like the codec's
// temporaries, which vanishes with its handle.
bool FolderIsWritable(const std::string& folder)
{
    char name[64];
    std::snprintf(name, sizeof name, ".vellora-%lld-0-%08x.tmp", static_cast<long long>(CurrentProcessId()),
                  static_cast<unsigned>(RandomWord()));
    std::string probe = folder.empty() ? std::string(".") : folder;
    if (probe.back() != '/' && probe.back() != '\\')
        probe += '/';
    probe += name;
    const HANDLE handle = ::CreateFileW(win32::Utf16(probe).c_str(), GENERIC_WRITE, win32::kShareAll, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}

}  // namespace platform
