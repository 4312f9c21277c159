// What a file is, how big and how old, and where a link leads.
#include "Errno.h"
#include "Handles.h"
#include "Utf16.h"

namespace platform {

namespace {

// FILETIME counts 100 ns from 1601; the layer counts seconds from 1970.
std::int64_t UnixSeconds(FILETIME time)
{
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const std::int64_t ticks =
        static_cast<std::int64_t>((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    // One second is 10,000,000 ticks, so 116444736010000000 gives 1. The division drops the
    // fraction towards zero: 1.5 seconds before 1970 gives -1.
    return (ticks - kTicksFrom1601To1970) / 10000000;
}

// Leaves IsLink at its default; PathInfoNoFollow sets it after its own check.
TFileInfo InfoFrom(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, FILETIME modified)
{
    TFileInfo info;
    info.IsFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.IsRegular = !info.IsFolder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    // A high half of 1 and a low half of 0 make 4294967296 bytes.
    info.Size = (std::uint64_t(sizeHigh) << 32) | sizeLow;
    info.ModifiedSeconds = UnixSeconds(modified);
    return info;
}

// Only symbolic links and junctions lead elsewhere; other reparse points
// (cloud placeholders, deduplicated files) are the files themselves.
bool IsLinkTag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

// The search reports the entry of the last name in the path, not what it leads to, and gives the
// reparse tag without opening the file.
bool IsLinkPath(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    // dwReserved0 holds a tag only when the reparse attribute is set, so the attribute is tested
    // first.
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkTag(found.dwReserved0);
}

// A handle for the attributes only, following links; folders too.
HANDLE OpenForAttributes(const std::wstring& path)
{
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Adding
    // FILE_FLAG_OPEN_REPARSE_POINT would open the link instead of its target.
    return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, win32::kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

int InfoOf(TFileHandle file, TFileInfo& info)
{
    const HANDLE handle = win32::SystemHandle(file);
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        // Pipes and consoles have no file information to ask for; the reset keeps values of an
        // earlier call from showing through.
        info = TFileInfo{};
        return ::GetLastError() == NO_ERROR ? 0 : win32::LastErrno();
    }
    BY_HANDLE_FILE_INFORMATION found;
    if (!::GetFileInformationByHandle(handle, &found))
        return win32::LastErrno();
    info = InfoFrom(found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime);
    return 0;
}

int PathInfo(const std::string& path, TFileInfo& info)
{
    const HANDLE handle = OpenForAttributes(win32::Utf16(path));
    if (handle == INVALID_HANDLE_VALUE)
        return win32::LastErrno();
    // The error is already an errno value here, so closing the handle cannot disturb it.
    const int error = InfoOf(win32::LayerHandle(handle), info);
    ::CloseHandle(handle);
    return error;
}

int PathInfoNoFollow(const std::string& path, TFileInfo& info)
{
    const std::wstring wide = win32::Utf16(path);
    WIN32_FILE_ATTRIBUTE_DATA found;
    // Describes the link itself, so a link whose target is gone still succeeds here, while
    // PathInfo fails on it.
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &found))
        return win32::LastErrno();
    info = InfoFrom(found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime);
    // The second lookup runs only for reparse points. A junction also carries the directory
    // attribute, so IsFolder has to be cleared for it; size and time stay those of the link.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkPath(wide)) {
        info.IsLink = true;
        info.IsRegular = false;
        info.IsFolder = false;
    }
    return 0;
}

bool PathExists(const std::string& path)
{
    // Does not follow links: a link counts as existing even when its target is gone.
    return ::GetFileAttributesW(win32::Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The volume's serial number and the file's index on it name one file
// whatever the path: links, junctions, 8.3 names, case.
int IdentityOf(const std::string& path, TFileIdentity& identity)
{
    const HANDLE handle = OpenForAttributes(win32::Utf16(path));
    if (handle == INVALID_HANDLE_VALUE)
        return win32::LastErrno();
    BY_HANDLE_FILE_INFORMATION found;
    const bool known = ::GetFileInformationByHandle(handle, &found);
    // Taken before CloseHandle, which may change the last error.
    const int error = known ? 0 : win32::LastErrno();
    ::CloseHandle(handle);
    // On failure the caller's identity stays as it was.
    if (known)
        identity = {found.dwVolumeSerialNumber, (std::uint64_t(found.nFileIndexHigh) << 32) | found.nFileIndexLow};
    return error;
}

// Only a link in the last name counts: an ordinary file reached through a linked folder comes back
// as given. Each failure also returns the path unchanged, so the caller gets no error.
std::string ResolveLink(const std::string& path)
{
    const std::wstring wide = win32::Utf16(path);
    if (!IsLinkPath(wide))
        return path;
    const HANDLE handle = OpenForAttributes(wide);
    if (handle == INVALID_HANDLE_VALUE)
        return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()), 0);
    // On success the length leaves out the terminating null; when the buffer is too small it
    // includes it. A target of 300 characters returns 301 against 260, the buffer grows to 301,
    // and the second call returns 300.
    if (length >= target.size()) {
        target.resize(length);
        length = ::GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()), 0);
    }
    ::CloseHandle(handle);
    // 0 is a failure; a length that still does not fit means the target's name grew between the
    // two calls.
    if (length == 0 || length >= target.size())
        return path;
    target.resize(length);
    // "\\?\C:\..." for a drive; "\\?\UNC\server\..." for a share.
    if (target.starts_with(L"\\\\?\\UNC\\"))
        target = L"\\\\" + target.substr(8);
    else if (target.starts_with(L"\\\\?\\"))
        target = target.substr(4);
    return win32::Utf8(target);
}

}  // namespace platform
