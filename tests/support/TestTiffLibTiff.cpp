// Apart from the byte-level builder, so that a build without libtiff (the
// cross build for Windows) keeps the builder.
#include "LibTiffOracle.h"
#include "TestTiff.h"

// The one libtiff reader, seen as the jobs' tests look at a file.
TOracleImage ReadWithLibTiff(const std::string& path)
{
    const oracle::TOracleImage read = oracle::ReadWithLibTiff(path);
    TOracleImage image;
    image.BigEndian = read.BigEndian;
    image.Width = read.Width;
    image.Height = read.Height;
    image.Samples = read.SamplesPerPixel;
    image.Words = read.Samples;
    if (const auto software = oracle::ReadTagWithLibTiff(path, 305))
        image.Software = software->Text;
    const auto exifNumber = [&](std::uint16_t tag) -> std::optional<std::uint32_t> {
        const auto value = oracle::ReadTagWithLibTiff(path, tag, oracle::TOracleDirectory::Exif);
        if (!value || value->Numbers.empty())
            return std::nullopt;
        return std::uint32_t(value->Numbers[0]);
    };
    image.ExifWidth = exifNumber(40962);
    image.ExifHeight = exifNumber(40963);
    return image;
}
