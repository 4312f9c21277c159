#pragma once
// libtiff as an independent judge: writes files the product must read, and
// reads back samples and tags of files the product wrote.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FilmScanGenerator.h"

namespace oracle {

struct TOracleImageRequest {
    std::uint32_t Width = 5;
    std::uint32_t Height = 4;
    std::uint16_t SamplesPerPixel = 1;
    std::uint16_t Planar = 1;  // 1 chunky, 2 one plane per channel
    bool BigEndian = false;
    std::uint32_t RowsPerStrip = 0;      // 0: the whole image in one strip
    std::uint16_t Photometric = 0;       // 0: grey for 1-2 samples, RGB for 3-4
    std::vector<std::uint16_t> Samples;  // interleaved; empty: PatternSamples
    std::string Description;             // each text tag is written when not empty
    std::string Software;
    float XResolution = 0;  // written when not 0, with ResolutionUnit inch
    float YResolution = 0;
    bool WithExif = false;          // an EXIF directory with a few entries
    std::uint16_t Compression = 1;  // libtiff's COMPRESSION_* code
    std::uint16_t Predictor = 1;    // 2: horizontal differencing
    std::uint32_t TileWidth = 0;    // not 0: tiles of TileWidth × TileLength
    std::uint32_t TileLength = 0;
    bool BigTIFF = false;
    bool PreviewFirst = false;         // a reduced-resolution page comes before the image
    std::uint16_t BitsPerSample = 16;  // 8: Samples hold values up to 255
    std::uint32_t SubfileType = 0;     // NewSubfileType, written when not 0
    // Pages written after this one, each with its own parameters.
    std::vector<TOracleImageRequest> LaterPages;
};

// The samples WriteWithLibTiff writes for `request`.
std::vector<std::uint16_t> RequestSamples(const TOracleImageRequest& request);

// The words the product holds for samples of `bitsPerSample`: an 8-bit
// value v as v * 257, 16-bit ones as they are.
std::vector<std::uint16_t> HeldWords(std::vector<std::uint16_t> samples, std::uint16_t bitsPerSample);

// An 8-bit RGB scan, as casual scanning writes it, with an infrared page of
// its size and of `infraredBits` after it; both with their samples filled in.
TOracleImageRequest EightBitScanWithInfrared(std::uint32_t width, std::uint32_t height, std::uint16_t compression,
                                             std::uint16_t infraredBits);

// A deterministic pattern that uses both bytes of every sample.
std::vector<std::uint16_t> PatternSamples(std::size_t count, std::uint32_t seed = 1);

// Throws std::runtime_error when libtiff refuses.
void WriteWithLibTiff(const std::string& path, const TOracleImageRequest& request);

// A generated film scan written as a scanner writes it: 16-row strips and a Software entry.
void WriteFilmScanWithLibTiff(const std::string& path, const TFilmScan& scan);

struct TOracleImage {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint16_t SamplesPerPixel = 0;
    std::uint16_t BitsPerSample = 0;
    std::uint16_t Planar = 0;
    std::uint16_t Photometric = 0;
    std::uint16_t Compression = 0;
    std::uint32_t StripCount = 0;
    bool BigEndian = false;
    std::vector<std::uint16_t> Samples;  // interleaved, machine order
};

// Reads directory `page` of an 8- or 16-bit file, strips or tiles, with
// 8-bit values as they are; throws std::runtime_error.
TOracleImage ReadWithLibTiff(const std::string& path, int page = 0);

enum class TOracleDirectory { Image, Exif, Gps, ExifInterop };

// One tag's values as libtiff hands them out.
struct TOracleTag {
    std::uint32_t Count = 0;
    std::vector<double> Numbers;      // numeric types (rationals as their quotient)
    std::string Text;                 // ASCII
    std::vector<std::uint8_t> Bytes;  // BYTE, SBYTE and UNDEFINED
};

// The tag of the first image directory, of the EXIF or GPS directory it
// points to, or of the Interoperability directory the EXIF one points to;
// nullopt when absent. Strip and tile tables are not handled.
std::optional<TOracleTag> ReadTagWithLibTiff(const std::string& path, std::uint16_t tag,
                                             TOracleDirectory directory = TOracleDirectory::Image);

}  // namespace oracle
