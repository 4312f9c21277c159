#pragma once
// The proof of a written file before it takes its name: read back through
// the file system by the reader's own parts, every directory compared entry
// by entry with the plan and every sample with the source it was cut from.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "ByteWriter.h"
#include "CropTIFFUnit.h"
#include "TIFFLayout.h"

// What one page of the file must read back as: rows of machine-order words
// in memory, or rows in a file in the output's byte order.
struct TExpectedImage {
    TSampleRuns Rows;
    const TFileRows* FileRows = nullptr;
    std::int32_t Width = 0, Height = 0, SamplesPerPixel = 1;
    TSaveFormat Format;
    std::uint32_t RowsPerStrip = 0;  // as written, whatever an entry says
    bool SamplesProven = false;      // by a TProofWhileWriting; only the directories are left
};

struct TExpectedFile {
    bool BigEndian = false;
    std::vector<const TPlannedDirectory*> Pages;  // in the chain's order, the image's first
    std::vector<const TPlannedDirectory*> Nested;
    std::vector<TExpectedImage> Images;  // one per page
};

// Reads the file open as `handle` and raises ETIFFError "Записанный файл не
// совпадает с исходным: …" with the place of the first difference.
void ProveWrittenFile(platform::TFileHandle handle, const TExpectedFile& expected);

// Strips just written and flushed, read back through `handle` and compared
// with the rows they were packed from: `image` is a band of a page, the
// strips are its own, and a difference names the page's row, the band
// starting at the page's row `firstRow`.
void ProveWrittenStrips(platform::TFileHandle handle, const TExpectedImage& image, bool bigEndian,
                        std::span<const std::uint64_t> offsets, std::span<const std::uint64_t> byteCounts,
                        std::size_t firstRow);

// The samples of an uncompressed page proved while they are written: a
// worker reads each stretch of rows back through the file system as soon as
// the writer has handed it over, while it is still in the cache, so the
// proof runs beside the write on the other core instead of after it. The
// rows' place is the planned one; ProveWrittenFile checks afterwards that
// the directory says so. A page of at most a megabyte is proved after its
// write instead, in the writing thread.
class TProofWhileWriting {
public:
    // Takes `file`, open for reading, and closes it. `page` counts from 0, the image's.
    TProofWhileWriting(platform::TFileHandle file, const TExpectedImage& image, std::size_t page,
                       std::uint64_t pixelOffset, bool bigEndian);
    ~TProofWhileWriting();
    TProofWhileWriting(const TProofWhileWriting&) = delete;
    TProofWhileWriting& operator=(const TProofWhileWriting&) = delete;

    // `bytes` of the file are written, from its start.
    void Written(std::uint64_t bytes);
    // Waits for the last rows; raises the first difference as ProveWrittenFile does.
    void Finish();

private:
    void Run();
    void Stop();

    platform::TFileHandle FHandle;
    const TExpectedImage& FImage;
    std::size_t FPage;
    std::uint64_t FPixelOffset;
    bool FBigEndian;
    std::uint64_t FRowBytes;
    static constexpr std::uint64_t kStopped = UINT64_MAX;
    std::atomic<std::uint64_t> FRowsOut{0};
    std::exception_ptr FFailure;
    std::thread FWorker;
};

// Runs `write`, which puts one page's uncompressed samples at the writer's
// position, with those samples proved as they go out.
void WriteProvingSamples(TAtomicFile& file, TByteWriter& out, const TExpectedImage& image, std::size_t page,
                         const std::function<void()>& write);
