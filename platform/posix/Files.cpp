// Files through their descriptors: the handle is the descriptor itself.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "PlatformFiles.h"

namespace platform {

namespace {

// Turns the POSIX file calls into functions that return 0 or errno and hand their result back
// through a reference. Opens pass through Opened, transfers through Transferred, status queries
// through InfoBy, and calls that only succeed or fail through Answer, so errno is read before
// another call can change it. No state is kept here: the caller owns an opened handle until it
// passes it to Close.
int Descriptor(TFileHandle file) { return static_cast<int>(file); }

// Sets the handle on failure too, so the caller is left with kNoFile and not an older value.
// Descriptor 0 is valid, hence the test for below zero.
int Opened(int fd, TFileHandle& file)
{
    file = fd < 0 ? kNoFile : fd;
    return fd < 0 ? errno : 0;
}

// Repeats a transfer that a signal interrupted before it moved anything.
template <class TTransfer>
int Transferred(TTransfer transfer, std::size_t& done)
{
    for (;;) {
        const ssize_t moved = transfer();
        // A short count is success: with 30 bytes left, a read of 100 gives done = 30, and the
        // next gives done = 0.
        if (moved >= 0) {
            done = static_cast<std::size_t>(moved);
            return 0;
        }
        if (errno != EINTR) {
            // A caller that adds up done stays right after a failure.
            done = 0;
            return errno;
        }
    }
}

int Answer(int result) { return result == 0 ? 0 : errno; }

TFileInfo InfoFrom(const struct stat& status)
{
    TFileInfo info;
    info.IsRegular = S_ISREG(status.st_mode);
    info.IsFolder = S_ISDIR(status.st_mode);
    info.IsLink = S_ISLNK(status.st_mode);
    info.Size = static_cast<std::uint64_t>(status.st_size);
    info.ModifiedSeconds = static_cast<std::int64_t>(status.st_mtime);
    return info;
}

template <class TStat>
int InfoBy(TStat stat, TFileInfo& info)
{
    struct stat status {};
    // On failure info keeps what the caller had in it.
    if (stat(status) != 0)
        return errno;
    info = InfoFrom(status);
    return 0;
}

}  // namespace

int OpenForReading(const std::string& path, TFileHandle& file)
{
    // O_NONBLOCK: a FIFO given as a file fails at its mapping instead of
    // blocking the reader for ever; regular files ignore it.
    return Opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), file);
}

int CreateNew(const std::string& path, TFileHandle& file)
{
    // O_EXCL never opens someone else's file.
    return Opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666), file);
}

int OpenForAppending(const std::string& path, TFileHandle& file)
{
    // With O_APPEND the kernel moves to the end as part of each write, so another process cannot
    // slip in between.
    return Opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666), file);
}

// Not repeated on EINTR: Linux has already released the descriptor, and a second close could hit a
// file another thread has just opened.
int Close(TFileHandle file) { return Answer(::close(Descriptor(file))); }

int Read(TFileHandle file, void* data, std::size_t size, std::size_t& done)
{
    return Transferred([&] { return ::read(Descriptor(file), data, size); }, done);
}

int ReadAt(TFileHandle file, void* data, std::size_t size, std::uint64_t offset, std::size_t& done)
{
    // pread leaves the file position alone, so threads can share one handle.
    return Transferred([&] { return ::pread(Descriptor(file), data, size, off_t(offset)); }, done);
}

int Write(TFileHandle file, const void* data, std::size_t size, std::size_t& done)
{
    return Transferred([&] { return ::write(Descriptor(file), data, size); }, done);
}

int WriteAt(TFileHandle file, const void* data, std::size_t size, std::uint64_t offset, std::size_t& done)
{
    return Transferred([&] { return ::pwrite(Descriptor(file), data, size, off_t(offset)); }, done);
}

int WriteGathered(TFileHandle file, const TWritePart* parts, int count, std::size_t& done)
{
    // More parts than one call takes: the rest is a short write.
    iovec vectors[IOV_MAX];
    // A negative count becomes 0. Where IOV_MAX is 1024, 1500 parts send the first 1024, and done
    // counts only their bytes.
    const int taken = std::clamp(count, 0, IOV_MAX);
    for (int i = 0; i < taken; ++i)
        vectors[i] = {const_cast<void*>(parts[i].Data), parts[i].Size};
    return Transferred([&] { return ::writev(Descriptor(file), vectors, taken); }, done);
}

int Flush(TFileHandle file) { return Answer(::fsync(Descriptor(file))); }

int InfoOf(TFileHandle file, TFileInfo& info)
{
    return InfoBy([&](struct stat& status) { return ::fstat(Descriptor(file), &status); }, info);
}

int PathInfo(const std::string& path, TFileInfo& info)
{
    return InfoBy([&](struct stat& status) { return ::stat(path.c_str(), &status); }, info);
}

int PathInfoNoFollow(const std::string& path, TFileInfo& info)
{
    return InfoBy([&](struct stat& status) { return ::lstat(path.c_str(), &status); }, info);
}

bool PathExists(const std::string& path)
{
    struct stat status {};
    // Also false for a link whose target is missing and for a path that may not be examined.
    return ::stat(path.c_str(), &status) == 0;
}

std::string ResolveLink(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    // Follows the whole chain of links and gives an absolute path; a link that leads nowhere comes
    // back as it was given.
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

int IdentityOf(const std::string& path, TFileIdentity& identity)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno;
    identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    return 0;
}

bool FolderIsWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; }

int RemoveFile(const std::string& path) { return Answer(::unlink(path.c_str())); }

// Both paths must lie on one file system, otherwise rename fails with EXDEV.
int ReplaceFile(const std::string& from, const std::string& to) { return Answer(::rename(from.c_str(), to.c_str())); }

// The new file is ours, so only the permission bits carry over.
void CopyPermissions(const std::string& from, TFileHandle to)
{
    struct stat status {};
    // The mask drops the setuid, setgid and sticky bits: 04755 becomes 0755. A failure is ignored,
    // leaving the mode from creation.
    if (::stat(from.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        (void)::fchmod(Descriptor(to), status.st_mode & 0777);
}

}  // namespace platform
