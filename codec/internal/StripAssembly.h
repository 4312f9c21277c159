#pragma once
// Assembles the strips of a parsed file into one pixel-interleaved array of
// samples in machine order, reading them straight from the file.
#include <cstdint>

#include "PlatformFiles.h"
#include "SampleArray.h"
#include "TIFFReader.h"

// Refuses strips that do not make up exactly the image. Runs before the
// sample array is allocated, so only a file that really holds the samples
// costs the memory for them.
void CheckStripLayout(const TFileStructure& structure, std::uint64_t sampleCount, std::uint64_t fileSize);

// Reads exactly `length` bytes at `offset`; a file that shrank since it was
// parsed no longer holds its strips and is refused.
void ReadExactly(platform::TFileHandle fileHandle, void* target, std::size_t length, std::uint64_t offset);

// Reads the strips checked above from the open file into `samples`, which
// holds exactly the image's sample count.
void AssembleStrips(platform::TFileHandle fileHandle, const TFileStructure& structure, TSampleArray& samples);
