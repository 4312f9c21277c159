// Opening, creating and closing files.
#include <cerrno>

#include "Errno.h"
#include "Handles.h"
#include "Utf16.h"

namespace platform {

using win32::kShareAll;

namespace {

int Open(const std::string& path, DWORD access, DWORD disposition, TFileHandle& file)
{
    const HANDLE handle = ::CreateFileW(win32::Utf16(path).c_str(), access, kShareAll, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return win32::LastErrno();
    file = win32::LayerHandle(handle);
    return 0;
}

}  // namespace

int OpenForReading(const std::string& path, TFileHandle& file) { return Open(path, GENERIC_READ, OPEN_EXISTING, file); }

int CreateNew(const std::string& path, TFileHandle& file)
{
    return Open(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, CREATE_NEW, file);
}

// Without FILE_WRITE_DATA every write goes to the end in one step, as
// O_APPEND does.
int OpenForAppending(const std::string& path, TFileHandle& file)
{
    return Open(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, OPEN_ALWAYS, file);
}

int Close(TFileHandle file) { return ::CloseHandle(win32::SystemHandle(file)) ? 0 : win32::LastErrno(); }

// A file of no name would have to vanish with a killed process: Windows
// has none, the codec writes under a hidden temporary name instead.
int CreateUnnamed(const std::string&, TFileHandle&) { return EOPNOTSUPP; }

int NameUnnamed(TFileHandle, const std::string&) { return EOPNOTSUPP; }

int ReopenForReading(TFileHandle file, const std::string& pathIfNamed, TFileHandle& reader)
{
    if (!pathIfNamed.empty())
        return OpenForReading(pathIfNamed, reader);
    const HANDLE handle = ::ReOpenFile(win32::SystemHandle(file), GENERIC_READ, kShareAll, 0);
    if (handle == INVALID_HANDLE_VALUE)
        return win32::LastErrno();
    reader = win32::LayerHandle(handle);
    return 0;
}

}  // namespace platform
