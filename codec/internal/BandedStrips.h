#pragma once
// A saved image whose rows are made a band at a time instead of lying in
// memory whole (a crop of a compressed scan decoded band by band): each
// band's strips are encoded, written, read back through the file system and
// proved before the next band is made.
#include <cstdint>
#include <functional>
#include "AtomicFile.h"
#include "ByteWriter.h"
#include "CropTIFFUnit.h"
#include "StripEncoder.h"

// The rows of the image to save, asked for in order, band after band.
class TRowBands {
public:
    virtual ~TRowBands() = default;
    // The end of the band that starts at row `first`, at most `end`.
    virtual std::uint64_t BandEnd(std::uint64_t first, std::uint64_t end) const = 0;
    // Rows [first, end) of the image into `rows`, machine-order words.
    virtual void Read(std::uint64_t first, std::uint64_t end, std::uint16_t* rows) = 0;
};

// Hands the rows of `bands` to `put` in order, a multiple of `rowsPerPut`
// rows at a time (the last put may hold fewer), each put's rows valid during
// the call; the next band is made while `put` works on this one.
void PutInBands(TRowBands& bands, std::uint64_t height, std::size_t rowWords, std::uint32_t rowsPerPut,
                const std::function<void(const TSampleRuns& rows, std::uint64_t firstRow)>& put);

// The written file open for reading when it is to be proved, closed however the write ends.
class TReadBack {
public:
    TReadBack(const TAtomicFile& file, bool proved) : FHandle(proved ? file.OpenForReading() : platform::kNoFile) {}
    ~TReadBack()
    {
        if (FHandle != platform::kNoFile)
            platform::Close(FHandle);
    }
    TReadBack(const TReadBack&) = delete;
    TReadBack& operator=(const TReadBack&) = delete;
    platform::TFileHandle Handle() const { return FHandle; }

private:
    platform::TFileHandle FHandle;
};

// Writes `image`'s strips (its Rows give only the shape) at the writer's
// position; with `proved`, each band's strips are read back from `file` and
// compared with the band before the next is made.
TWrittenStrips WriteBandedStrips(TAtomicFile& file, TByteWriter& out, const TImageToPack& image, TRowBands& bands,
                                 bool proved);
