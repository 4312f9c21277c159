#pragma once
// Compressed strips and tiles of any kind: each segment is decoded into its
// place in the image, with its byte order and predictor undone.
#include <cstdint>

#include "SampleArray.h"
#include "TIFFReader.h"

// Refuses segments that cannot make up exactly the image: a wrong count, a
// segment outside the file, or one too small to expand to its place (a
// decompression bomb). Runs before the sample array is allocated.
void CheckSegmentLayout(const TFileStructure& structure, std::uint64_t fileSize);

// Reads and decodes the segments checked above into `samples`.
void AssembleSegments(int fileHandle, const TFileStructure& structure, TSampleArray& samples);
