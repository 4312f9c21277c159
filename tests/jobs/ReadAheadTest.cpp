/*
 * Checks that reading ahead in the background brings a whole file into the page cache, by evicting
 * a fresh file and polling its residency.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "ReadAhead.h"
#include "TempFolder.h"

namespace {

// Whether every page of the file is in the page cache.
bool FullyResident(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY);
    struct stat status {};
    ::fstat(file, &status);
    // Mapping alone reads no pages, so the check does not bring in what it measures.
    void* map = ::mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_SHARED, file, 0);
    const long page = ::sysconf(_SC_PAGESIZE);
    // Rounded up, so that a partly filled last page counts: 4097 bytes with 4096-byte pages give
    // 2.
    std::vector<unsigned char> pages(std::size_t((status.st_size + page - 1) / page));
    ::mincore(map, std::size_t(status.st_size), pages.data());
    ::munmap(map, std::size_t(status.st_size));
    ::close(file);
    return std::all_of(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; });
}

}  // namespace

TEST(ReadAheadFile, BringsAnEvictedFileIntoThePageCacheAndPassesOverAMissingOne)
{
    TTempFolder folder;
    // Larger than a device's read-ahead window: a single request would bring in only its start.
    const std::string path = folder.WriteFile("scan.tif", std::string(24 << 20, 'x'));
    // Dirty pages are not dropped by POSIX_FADV_DONTNEED, so the data is written out first.
    const int file = ::open(path.c_str(), O_RDONLY);
    ::fdatasync(file);
    ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    ::close(file);
    if (FullyResident(path))
        GTEST_SKIP() << "this file system keeps its files in memory";

    ReadAheadInBackground(path);
    bool resident = false;
    // Polls for 200 x 20 ms, about four seconds of waiting at most.
    for (int i = 0; i < 200 && !resident; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        resident = FullyResident(path);
    }
    EXPECT_TRUE(resident);
    ReadAheadFile(folder / "missing.tif");  // no exception, no message
}
