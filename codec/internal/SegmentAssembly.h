#pragma once
// Compressed strips and tiles of any kind: each segment is decoded into its
// place in the image, with its byte order and predictor undone.
#include <cstdint>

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
