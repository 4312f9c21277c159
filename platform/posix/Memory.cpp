// Mapped files and the kernel's own pages for large arrays.
#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

#include "PlatformFiles.h"

namespace platform {

TMappedView::~TMappedView()
{
    if (FData)
        ::munmap(const_cast<std::uint8_t*>(FData), std::size_t(FSize));
}

int MapForReading(TFileHandle file, std::uint64_t size, bool populate, TMappedView& view)
{
    view = TMappedView();
    if (size == 0)
        return 0;
    if (size > SIZE_MAX)
        return ENOMEM;
    // A file about to be read whole lies in the cache: mapping it at once
    // costs a fraction of taking its pages one fault at a time. A view that
    // is only read sees the file alike whether shared or private.
    const int flags = populate ? MAP_SHARED | MAP_POPULATE : MAP_PRIVATE;
    void* data = ::mmap(nullptr, std::size_t(size), PROT_READ, flags, static_cast<int>(file), 0);
    if (data == MAP_FAILED)
        return errno;
    view.FData = static_cast<const std::uint8_t*>(data);
    view.FSize = size;
    return 0;
}

void AdviseSequential(TFileHandle file) { ::posix_fadvise(static_cast<int>(file), 0, 0, POSIX_FADV_SEQUENTIAL); }

void AdviseWillNeed(TFileHandle file, std::uint64_t offset, std::uint64_t length)
{
    ::posix_fadvise(static_cast<int>(file), off_t(offset), off_t(length), POSIX_FADV_WILLNEED);
}

void AdviseSequential(const TMappedView& view)
{
    if (view.Data())
        ::madvise(const_cast<std::uint8_t*>(view.Data()), std::size_t(view.Size()), MADV_SEQUENTIAL);
}

void* AllocatePages(std::size_t bytes)
{
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // Halves the cost of the first touch of an array of hundreds of megabytes.
    ::madvise(pages, bytes, MADV_HUGEPAGE);
#endif
    return pages;
}

void FreePages(void* pages, std::size_t bytes) noexcept
{
    if (pages)
        ::munmap(pages, bytes);
}

}  // namespace platform
