// Mapped files, the page-cache hints and pages of their own for large arrays.
#include <utility>

#include "Errno.h"
#include "Handles.h"

namespace platform {

TMappedView::~TMappedView()
{
    if (FData != nullptr)
        ::UnmapViewOfFile(FData);
    if (FMapping != 0)
        ::CloseHandle(reinterpret_cast<HANDLE>(FMapping));
}

namespace {

// Windows 8 and later read a range in with one request.
void ReadIn(const void* data, std::uint64_t size)
{
    using TPrefetch = BOOL(WINAPI*)(HANDLE, ULONG_PTR, PWIN32_MEMORY_RANGE_ENTRY, ULONG);
    static const auto prefetch = reinterpret_cast<TPrefetch>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "PrefetchVirtualMemory")));
    if (prefetch == nullptr)
        return;
    WIN32_MEMORY_RANGE_ENTRY range{const_cast<void*>(data), static_cast<SIZE_T>(size)};
    prefetch(::GetCurrentProcess(), 1, &range, 0);
}

}  // namespace

int MapForReading(TFileHandle file, std::uint64_t size, bool populate, TMappedView& view)
{
    // A section of no bytes is an error on Windows; an empty file is an empty view.
    if (size == 0) {
        view = TMappedView();
        return 0;
    }
    const HANDLE mapping = ::CreateFileMappingW(win32::SystemHandle(file), nullptr, PAGE_READONLY,
                                                static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), nullptr);
    if (mapping == nullptr)
        return win32::LastErrno();
    const void* data = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    if (data == nullptr) {
        const int error = win32::LastErrno();
        ::CloseHandle(mapping);
        return error;
    }
    TMappedView mapped;
    mapped.FData = static_cast<const std::uint8_t*>(data);
    mapped.FSize = size;
    mapped.FMapping = reinterpret_cast<std::intptr_t>(mapping);
    view = std::move(mapped);
    if (populate)
        ReadIn(data, size);
    return 0;
}

// The cache manager reads ahead on its own; Windows takes such hints only
// when a file is opened.
void AdviseSequential(TFileHandle) {}
void AdviseWillNeed(TFileHandle, std::uint64_t, std::uint64_t) {}
void AdviseSequential(const TMappedView&) {}

// Large pages need a privilege few accounts hold: ordinary pages, which
// VirtualAlloc hands out zeroed.
void* AllocatePages(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreePages(void* pages, std::size_t) noexcept
{
    if (pages != nullptr)
        ::VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace platform
