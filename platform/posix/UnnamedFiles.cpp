// Files without a name until they are complete: O_TMPFILE, named later by
// linking the descriptor's path in /proc.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "PlatformFiles.h"

namespace platform {

namespace {

std::string DescriptorPath(TFileHandle file) { return "/proc/self/fd/" + std::to_string(file); }

// The file systems that cannot make a file without a name answer so:
// network and FAT file systems, and kernels that predate the flag.
bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

int CreateUnnamed(const std::string& folder, TFileHandle& file)
{
    file = kNoFile;
    // Naming the file later goes through its descriptor's path.
    if (::access("/proc/self/fd", X_OK) != 0)
        return EOPNOTSUPP;
    // 0666 lets the umask decide the mode, as a plain create would.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return LacksUnnamedFiles(errno) ? EOPNOTSUPP : errno;
    file = fd;
    return 0;
}

int NameUnnamed(TFileHandle file, const std::string& path)
{
    return ::linkat(AT_FDCWD, DescriptorPath(file).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int ReopenForReading(TFileHandle file, const std::string& pathIfNamed, TFileHandle& reader)
{
    const std::string path = pathIfNamed.empty() ? DescriptorPath(file) : pathIfNamed;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    reader = fd < 0 ? kNoFile : fd;
    return fd < 0 ? errno : 0;
}

}  // namespace platform
