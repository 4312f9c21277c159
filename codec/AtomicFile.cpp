#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int kMaxNameAttempts = 100;

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A hidden name no other writer picks by chance; O_EXCL catches the rest.
std::string UniqueHiddenName()
{
    static std::atomic<unsigned> counter{0};
    std::uint32_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        random = 0;
    char name[64];
    std::snprintf(name, sizeof name, ".vellora-%d-%u-%08x.tmp", static_cast<int>(getpid()), ++counter,
                  static_cast<unsigned>(random));
    return name;
}

// A plain create writes through a symbolic link into the file it names;
// the rename must replace that file too, not the link.
std::string ResolveTarget(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

// The file systems that cannot make a file without a name answer so:
// network and FAT file systems, and kernels that predate the flag.
bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A file replaced in place keeps its permissions, as it would if it were
// written into; the new file is ours, so only the permission bits carry over.
void KeepPermissionsOf(const std::string& target, int fd)
{
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        (void)fchmod(fd, info.st_mode & 0777);
}

}  // namespace

int TFileSystemCalls::OpenUnnamed(const char* folder, mode_t mode)
{
    // Naming the file later goes through its descriptor's path.
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

int TFileSystemCalls::Link(int fd, const char* to)
{
    return ::linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

ssize_t TFileSystemCalls::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

ssize_t TFileSystemCalls::WriteGathered(int fd, const iovec* parts, int count) { return ::writev(fd, parts, count); }

ssize_t TFileSystemCalls::WriteAt(int fd, const void* data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

int TFileSystemCalls::Fsync(int fd) { return ::fsync(fd); }

int TFileSystemCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }

TFileSystemCalls& DefaultFileSystemCalls()
{
    static TFileSystemCalls calls;
    return calls;
}

TAtomicFile::TAtomicFile(const std::string& targetPath, TFileSystemCalls& calls)
    : FCalls(calls), FTargetPath(ResolveTarget(targetPath)), FReportedPath(targetPath)
{
    const std::string folder = FolderOf(FTargetPath);
    // 0666 lets the umask decide the mode, as a plain create would.
    const int fd = FCalls.OpenUnnamed(folder.empty() ? "." : folder.c_str(), 0666);
    if (fd < 0) {
        if (!LacksUnnamedFiles(errno))
            Fail(errno);
        CreateNamedTemporary(folder);
    } else {
        FDescriptor = fd;
        FUnnamed = true;
    }
    KeepPermissionsOf(FTargetPath, FDescriptor);
}

void TAtomicFile::CreateNamedTemporary(const std::string& folder)
{
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string candidate = folder + UniqueHiddenName();
        // O_EXCL never opens someone else's file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            FDescriptor = fd;
            FTemporaryPath = std::move(candidate);
            return;
        }
        if (errno != EEXIST)
            Fail(errno);
    }
    Fail(EEXIST);
}

TAtomicFile::~TAtomicFile()
{
    if (!FCommitted)
        Discard();
}

void TAtomicFile::Write(const void* data, std::size_t size) { WriteAll(data, size, -1); }

void TAtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    WriteAll(data, size, static_cast<off_t>(offset));
}

void TAtomicFile::WriteAll(const void* data, std::size_t size, off_t at)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written =
            at < 0 ? FCalls.Write(FDescriptor, bytes, size) : FCalls.WriteAt(FDescriptor, bytes, size, at);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (written == 0)
            Fail(ENOSPC);  // a write that makes no progress would loop for ever
        bytes += written;
        size -= static_cast<std::size_t>(written);
        if (at >= 0)
            at += written;
    }
}

void TAtomicFile::WriteGathered(iovec* parts, int count)
{
    while (count > 0) {
        if (parts->iov_len == 0) {
            ++parts;
            --count;
            continue;
        }
        ssize_t written = FCalls.WriteGathered(FDescriptor, parts, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (written == 0)
            Fail(ENOSPC);
        // A short write ends inside some part: skip what went out.
        while (count > 0 && static_cast<std::size_t>(written) >= parts->iov_len) {
            written -= static_cast<ssize_t>(parts->iov_len);
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<unsigned char*>(parts->iov_base) + written;
            parts->iov_len -= static_cast<std::size_t>(written);
        }
    }
}

int TAtomicFile::OpenForReading() const
{
    const std::string path = FUnnamed ? DescriptorPath(FDescriptor) : FTemporaryPath;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail(errno);
    return fd;
}

void TAtomicFile::Commit()
{
    // Replacing a file: without the flush a crash right after the rename
    // could leave an empty file where the old one was.
    const bool replacing = PathExists(FTargetPath);
    if (replacing && FCalls.Fsync(FDescriptor) != 0)
        Fail(errno);
    if (FUnnamed)
        CommitUnnamed(replacing);
    else
        CommitNamed();
    FCommitted = true;
}

// With no file to replace, the name appears together with the whole file.
// Otherwise the hidden name lives only between two system calls.
void TAtomicFile::CommitUnnamed(bool replacing)
{
    if (!replacing) {
        if (FCalls.Link(FDescriptor, FTargetPath.c_str()) == 0) {
            FTemporaryPath = FTargetPath;  // ours until the close succeeds
            CloseDescriptor();
            return;
        }
        if (errno != EEXIST)
            Fail(errno);
        // Someone made the target meanwhile: replace it as any other.
    }
    LinkUnderHiddenName(FolderOf(FTargetPath));
    CommitNamed();
}

void TAtomicFile::LinkUnderHiddenName(const std::string& folder)
{
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string candidate = folder + UniqueHiddenName();
        if (FCalls.Link(FDescriptor, candidate.c_str()) == 0) {
            FTemporaryPath = std::move(candidate);
            return;
        }
        if (errno != EEXIST)
            Fail(errno);
    }
    Fail(EEXIST);
}

void TAtomicFile::CommitNamed()
{
    CloseDescriptor();
    if (FCalls.Rename(FTemporaryPath.c_str(), FTargetPath.c_str()) != 0)
        Fail(errno);
}

// Delayed write errors show up here on some file systems.
void TAtomicFile::CloseDescriptor()
{
    const int fd = FDescriptor;
    FDescriptor = -1;
    if (::close(fd) != 0)
        Fail(errno);
}

void TAtomicFile::Fail(int error) const { throw std::system_error(error, std::system_category(), FReportedPath); }

void TAtomicFile::Discard() noexcept
{
    if (FDescriptor >= 0) {
        ::close(FDescriptor);
        FDescriptor = -1;
    }
    if (!FTemporaryPath.empty())
        ::unlink(FTemporaryPath.c_str());
}
