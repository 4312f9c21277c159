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

ssize_t TFileSystemCalls::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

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
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::string candidate = folder + UniqueHiddenName();
        // O_EXCL never opens someone else's file; 0666 lets the umask decide the mode.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            FDescriptor = fd;
            FTemporaryPath = std::move(candidate);
            KeepPermissionsOf(FTargetPath, fd);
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

void TAtomicFile::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = FCalls.Write(FDescriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (written == 0)
            Fail(ENOSPC);  // a write that makes no progress would loop for ever
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void TAtomicFile::Commit()
{
    // Replacing a file: without the flush a crash right after the rename
    // could leave an empty file where the old one was.
    if (PathExists(FTargetPath) && FCalls.Fsync(FDescriptor) != 0)
        Fail(errno);
    const int fd = FDescriptor;
    FDescriptor = -1;
    if (::close(fd) != 0)
        Fail(errno);  // delayed write errors show up here on some file systems
    if (FCalls.Rename(FTemporaryPath.c_str(), FTargetPath.c_str()) != 0)
        Fail(errno);
    FCommitted = true;
}

void TAtomicFile::Fail(int error) const
{
    throw std::system_error(error, std::system_category(), FReportedPath);
}

void TAtomicFile::Discard() noexcept
{
    if (FDescriptor >= 0) {
        ::close(FDescriptor);
        FDescriptor = -1;
    }
    if (!FTemporaryPath.empty())
        ::unlink(FTemporaryPath.c_str());
}
