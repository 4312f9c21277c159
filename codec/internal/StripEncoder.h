#pragma once
// The packing of a saved file's strips: samples turned into the file's
// bytes (8 or 16 bits, its byte order, the horizontal predictor) and
// compressed with LZW, Deflate or PackBits, strips encoded on every core
// and written in order.
#include <cstdint>
#include <span>
#include <vector>

#include "ByteWriter.h"
#include "CropTIFFUnit.h"

// The image as the file will hold it: rows of machine-order words.
struct TImageToPack {
    TSampleRuns Rows;  // Count rows of RunWords words
    std::int32_t Width = 0;
    std::int32_t SamplesPerPixel = 1;
    TSaveFormat Format;
    bool BigEndian = false;
};

// A format the writer writes: Deflate for its old code, the predictor only
// where it helps a compressor that keeps it (LZW and Deflate).
TSaveFormat NormalizeSaveFormat(const TSaveFormat& format);

// The 8-bit value that a word stands for: exact for v * 257, nearest otherwise.
inline std::uint8_t WordToByte(std::uint16_t word) { return std::uint8_t((std::uint32_t(word) + 128) / 257); }

std::uint64_t PackedRowBytes(std::int32_t width, std::int32_t samplesPerPixel, std::int32_t bitsPerSample);
std::uint32_t RowsPerStripFor(std::uint64_t rowBytes, std::int32_t height);

// Where the written strips lie.
struct TWrittenStrips {
    std::uint32_t RowsPerStrip = 0;
    std::vector<std::uint64_t> Offsets;
    std::vector<std::uint64_t> ByteCounts;
};

// Writes the image's strips one after another at the writer's position.
TWrittenStrips WritePackedStrips(TByteWriter& out, const TImageToPack& image);
// The strips of `image`'s rows, strips.RowsPerStrip rows each, written after
// those already in `strips`: a band of a larger image, whose every band but
// the last holds whole strips.
void AppendPackedStrips(TByteWriter& out, const TImageToPack& image, TWrittenStrips& strips);

// The single steps, for tests and the fuzz targets.
std::vector<std::uint8_t> EncodeLZW(std::span<const std::uint8_t> raw);
void AppendPackBits(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out);
