#pragma once
// Small TIFF files built byte by byte for the jobs' and the window's tests, and
// libtiff as an independent reader of what the jobs wrote.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TTestTiffLayout {
    bool BigEndian = false;
    int Width = 1, Height = 1, Samples = 1;
    int BitsPerSample = 16;
    std::vector<std::uint16_t> Words;      // Width x Height x Samples, pixel by pixel
    std::uint16_t PixelDimensionType = 4;  // EXIF PixelX/YDimension as LONG (4) or SHORT (3); 0: no EXIF
    std::string Software;                  // empty: no Software entry
    std::vector<std::uint8_t> MakerNote;   // empty: none; else an UNDEFINED entry stored apart
};

// Words numbered from `first` on, so every sample tells where it came from.
std::vector<std::uint16_t> NumberedWords(std::size_t count, std::uint16_t first = 1);

std::string MakeTestTiff(const TTestTiffLayout& layout);

struct TOracleImage {
    bool BigEndian = false;
    std::uint32_t Width = 0, Height = 0;
    std::uint16_t Samples = 0;
    std::vector<std::uint16_t> Words;
    std::optional<std::uint32_t> ExifWidth, ExifHeight;
    std::optional<std::string> Software;
};

// Throws std::runtime_error when libtiff cannot read the file.
TOracleImage ReadWithLibTiff(const std::string& path);

// The rectangle's words of a Width x Samples image, row by row.
std::vector<std::uint16_t> RectangleOf(const std::vector<std::uint16_t>& words, int width, int samples, int x, int y,
                                       int w, int h);
