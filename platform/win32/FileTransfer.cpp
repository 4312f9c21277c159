// Reading and writing through a handle.
#include <algorithm>

#include "Errno.h"
#include "Handles.h"

namespace platform {

namespace {

// One call moves at most this much; a short count is no error.
constexpr std::size_t kLargestTransfer = std::size_t(1) << 30;

DWORD Chunk(std::size_t size) { return static_cast<DWORD>((std::min)(size, kLargestTransfer)); }

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

int ReadOnce(HANDLE handle, void* data, std::size_t size, OVERLAPPED* at, std::size_t& done)
{
    DWORD moved = 0;
    done = 0;
    if (!::ReadFile(handle, data, Chunk(size), &moved, at)) {
        const DWORD error = ::GetLastError();
        // The end of a file or of a pipe: 0 bytes, as read(2) says.
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
            return 0;
        return win32::ErrnoOf(error);
    }
    done = moved;
    return 0;
}

int WriteOnce(HANDLE handle, const void* data, std::size_t size, OVERLAPPED* at, std::size_t& done)
{
    DWORD moved = 0;
    done = 0;
    if (!::WriteFile(handle, data, Chunk(size), &moved, at))
        return win32::LastErrno();
    done = moved;
    return 0;
}

// A read or write at an offset moves a synchronous handle's position;
// pread(2) and pwrite(2) leave it, and so do these.
class TKeptPosition {
public:
    explicit TKeptPosition(HANDLE handle) : FHandle(handle)
    {
        FKept = ::SetFilePointerEx(FHandle, LARGE_INTEGER{}, &FPosition, FILE_CURRENT);
    }
    ~TKeptPosition()
    {
        if (FKept)
            ::SetFilePointerEx(FHandle, FPosition, nullptr, FILE_BEGIN);
    }
    TKeptPosition(const TKeptPosition&) = delete;
    TKeptPosition& operator=(const TKeptPosition&) = delete;

private:
    HANDLE FHandle;
    LARGE_INTEGER FPosition{};
    bool FKept = false;
};

}  // namespace

int Read(TFileHandle file, void* data, std::size_t size, std::size_t& done)
{
    return ReadOnce(win32::SystemHandle(file), data, size, nullptr, done);
}

int ReadAt(TFileHandle file, void* data, std::size_t size, std::uint64_t offset, std::size_t& done)
{
    const HANDLE handle = win32::SystemHandle(file);
    const TKeptPosition kept(handle);
    OVERLAPPED at = At(offset);
    return ReadOnce(handle, data, size, &at, done);
}

int Write(TFileHandle file, const void* data, std::size_t size, std::size_t& done)
{
    return WriteOnce(win32::SystemHandle(file), data, size, nullptr, done);
}

int WriteAt(TFileHandle file, const void* data, std::size_t size, std::uint64_t offset, std::size_t& done)
{
    const HANDLE handle = win32::SystemHandle(file);
    const TKeptPosition kept(handle);
    OVERLAPPED at = At(offset);
    return WriteOnce(handle, data, size, &at, done);
}

// Windows gathers only page-aligned, unbuffered writes: one write a part.
// As writev(2), an error after some bytes went out is a short count.
int WriteGathered(TFileHandle file, const TWritePart* parts, int count, std::size_t& done)
{
    done = 0;
    for (int i = 0; i < count; ++i) {
        std::size_t written = 0;
        const int error = Write(file, parts[i].Data, parts[i].Size, written);
        done += written;
        if (error != 0)
            return done > 0 ? 0 : error;
        if (written < parts[i].Size)
            break;
    }
    return 0;
}

int Flush(TFileHandle file) { return ::FlushFileBuffers(win32::SystemHandle(file)) ? 0 : win32::LastErrno(); }

}  // namespace platform
