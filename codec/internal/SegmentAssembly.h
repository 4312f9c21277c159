#pragma once
// Compressed strips and tiles of any kind: each segment is decoded into its
// place in the image, with its byte order and predictor undone.
#include <cstdint>
#include <vector>

#include "PlatformFiles.h"
#include "SampleArray.h"
#include "TIFFReader.h"

// Refuses segments that cannot make up exactly the image: a wrong count, a
// segment outside the file, or one too small to expand to its place (a
// decompression bomb). Runs before the sample array is allocated.
void CheckSegmentLayout(const TFileStructure& structure, std::uint64_t fileSize);

// Reads and decodes the segments checked above into `samples`.
void AssembleSegments(platform::TFileHandle fileHandle, const TFileStructure& structure, TSampleArray& samples);

// Decoded rows of `rowSamples` samples made ready, in place: 16-bit words
// big-endian to machine order, then with Predictor 2 the horizontal
// differences summed along each row, channel by channel.
void FinishWordRows(std::uint16_t* samples, std::uint64_t rows, std::uint64_t rowSamples, std::uint64_t channels,
                    bool bigEndian, std::uint16_t predictor);
void FinishByteRows(std::uint8_t* bytes, std::uint64_t rows, std::uint64_t rowSamples, std::uint64_t channels,
                    std::uint16_t predictor);

// How the image is cut into segments: strips are segments of the image's width.
struct TSegmentGrid {
    std::uint64_t Across = 1, Down = 0;   // segments per plane in each direction
    std::uint64_t Width = 0, Length = 0;  // of one segment
    std::uint64_t Planes = 1;
    std::uint64_t Channels = 1;  // samples per pixel in one segment
    std::uint64_t SampleBytes = 2;

    std::uint64_t PerPlane() const { return Across * Down; }
    std::uint64_t Count() const { return PerPlane() * Planes; }
};

// Where one segment goes: its plane and the rectangle it covers, and the
// rows and columns its decoded data holds (a tile's are whole at the edges).
struct TSegmentPlace {
    std::uint64_t Plane = 0;
    std::uint64_t Row = 0, Column = 0;
    std::uint64_t Rows = 0, Columns = 0;
    std::uint64_t DecodedRows = 0, DecodedColumns = 0;
};

TSegmentGrid GridOf(const TFileStructure& structure);
TSegmentPlace PlaceOf(const TFileStructure& structure, const TSegmentGrid& grid, std::uint64_t index);

// Reads and decodes one segment at a time, keeping its buffers for the next.
class TSegmentReader {
public:
    TSegmentReader(platform::TFileHandle fileHandle, const TFileStructure& s) : FHandle(fileHandle), FStructure(s) {}

    // Segment `index` as `rows` rows of `rowSamples` words in machine order,
    // the predictor undone.
    void DecodeWords(std::size_t index, std::uint16_t* words, std::uint64_t rows, std::uint64_t rowSamples,
                     std::uint64_t channels);

private:
    void Decode(std::size_t index, std::span<std::uint8_t> output);

    platform::TFileHandle FHandle;
    const TFileStructure& FStructure;
    std::vector<std::uint8_t> FInput;
    std::vector<std::uint8_t> FBytes;  // an 8-bit segment before widening
};
