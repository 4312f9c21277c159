#pragma once
// Files as the core needs them, on every system: open, read at an offset,
// write, flush to disk, map, replace atomically, and the page-cache hints.
// Nothing above this folder includes a system header; the POSIX and the
// Win32 implementation live in posix/ and win32/.
//
// Every call that can fail returns 0 or an errno value (ENOENT, EACCES,
// ENOSPC, EEXIST, EXDEV, ...). The Win32 side translates its errors into
// them, so one table of messages serves both systems. Paths are UTF-8.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A descriptor on POSIX, a HANDLE on Windows.
using TFileHandle = std::intptr_t;
inline constexpr TFileHandle kNoFile = -1;

struct TFileInfo {
    bool IsRegular = false;
    bool IsFolder = false;
    bool IsLink = false;  // only from PathInfoNoFollow
    std::uint64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;  // since 1970, UTC
};

// Shared for reading, writing and deletion by others, not inherited by
// child processes. Never waits: a FIFO opens at once, with nothing to read.
int OpenForReading(const std::string& path, TFileHandle& file);
// A new file that must not exist yet, for writing; mode 0666 less the
// umask on POSIX.
int CreateNew(const std::string& path, TFileHandle& file);
// Creates the file if needed; each Write lands whole at the end even with
// other processes appending to the same file.
int OpenForAppending(const std::string& path, TFileHandle& file);
int Close(TFileHandle file);

// Short counts are not errors: `done` tells how many bytes moved; 0 read
// is the end of the file. EINTR is retried inside.
int Read(TFileHandle file, void* data, std::size_t size, std::size_t& done);
int ReadAt(TFileHandle file, void* data, std::size_t size, std::uint64_t offset, std::size_t& done);
int Write(TFileHandle file, const void* data, std::size_t size, std::size_t& done);
// Leaves the file position where it was.
int WriteAt(TFileHandle file, const void* data, std::size_t size, std::uint64_t offset, std::size_t& done);
// Writes the parts in order at the file position, as one call where the
// system has one.
struct TWritePart {
    const void* Data;
    std::size_t Size;
};
int WriteGathered(TFileHandle file, const TWritePart* parts, int count, std::size_t& done);
// Data and size on the disk (fsync, FlushFileBuffers).
int Flush(TFileHandle file);

int InfoOf(TFileHandle file, TFileInfo& info);
int PathInfo(const std::string& path, TFileInfo& info);
int PathInfoNoFollow(const std::string& path, TFileInfo& info);
bool PathExists(const std::string& path);
// The file a symbolic link leads to; the path itself when it is no link.
std::string ResolveLink(const std::string& path);
// Which file a path leads to, links followed: two paths give the same
// identity exactly when they name one file (st_dev and st_ino; the volume's
// serial number and the file index).
struct TFileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    friend auto operator<=>(const TFileIdentity&, const TFileIdentity&) = default;
};
int IdentityOf(const std::string& path, TFileIdentity& identity);
// Whether this process may create files in `folder`.
bool FolderIsWritable(const std::string& folder);

int RemoveFile(const std::string& path);
// Puts `from` in the place of `to`, replacing a file there in one step
// that a crash never leaves half done (rename; MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
int ReplaceFile(const std::string& from, const std::string& to);
// A file replaced keeps its permissions (POSIX mode bits; nothing to do
// on Windows).
void CopyPermissions(const std::string& from, TFileHandle to);

// A file with no name in `folder`, which vanishes with the process until
// NameUnnamed gives it one (O_TMPFILE and linkat). EOPNOTSUPP where the file
// system or the system has none: Windows, FAT, network shares. A caller
// then writes under a temporary name (TemporaryName) instead.
int CreateUnnamed(const std::string& folder, TFileHandle& file);
// EEXIST when `path` exists.
int NameUnnamed(TFileHandle file, const std::string& path);
// A second handle reading the same file, through the file system, not the
// writer's caches of its own.
int ReopenForReading(TFileHandle file, const std::string& pathIfNamed, TFileHandle& reader);

// A read-only view of a whole file, empty for an empty file.
class TMappedView {
public:
    TMappedView() = default;
    TMappedView(TMappedView&& other) noexcept;
    TMappedView& operator=(TMappedView&& other) noexcept;
    TMappedView(const TMappedView&) = delete;
    TMappedView& operator=(const TMappedView&) = delete;
    ~TMappedView();

    const std::uint8_t* Data() const { return FData; }
    std::uint64_t Size() const { return FSize; }

private:
    friend int MapForReading(TFileHandle, std::uint64_t, bool, TMappedView&);
    const std::uint8_t* FData = nullptr;
    std::uint64_t FSize = 0;
    std::intptr_t FMapping = 0;  // the section handle on Windows
};
// `size` is the file's size as InfoOf gave it; `populate` reads it all in
// now (a file that is about to be read whole).
int MapForReading(TFileHandle file, std::uint64_t size, bool populate, TMappedView& view);

// Hints that never fail visibly; a system without them ignores them.
void AdviseSequential(TFileHandle file);
void AdviseWillNeed(TFileHandle file, std::uint64_t offset, std::uint64_t length);
void AdviseSequential(const TMappedView& view);

// Zeroed memory of its own pages for large arrays (mmap, VirtualAlloc),
// with huge pages where the system offers them; nullptr when there is none.
void* AllocatePages(std::size_t bytes);
void FreePages(void* pages, std::size_t bytes) noexcept;

}  // namespace platform
