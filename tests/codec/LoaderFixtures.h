/*
 * Builds small 16-bit TIFF files in memory from lists of strips and runs files through TCropTIFF.
 * A TStripImage goes into BuildStripImage, which yields the file's bytes; LoadBytes puts bytes in
 * a temporary file and passes its path to Load. Load turns an ETIFFError into text in the result,
 * so a test compares refusals and samples in the same way.
 */
#pragma once
// Files with given strips, and a load that reports its result or refusal.
#include <string>
#include <vector>

#include "CropTIFFUnit.h"
#include "ReaderFixtures.h"
#include "TempFolder.h"

namespace loaderfixtures {

using readerfixtures::TEntry;
using readerfixtures::TTiffBytes;

// Tests fill this by position, so the order of the fields must not change.
struct TStripImage {
    bool BigEndian = false;
    std::uint16_t Width = 2;
    std::uint16_t Height = 2;
    std::uint16_t SamplesPerPixel = 1;
    std::uint16_t Planar = 1;
    std::uint32_t RowsPerStrip = 0;  // 0: no RowsPerStrip entry
    // Sizes are not checked against Width and Height, so a test can give strips that do not fit.
    std::vector<std::vector<std::uint16_t>> Strips;
};

inline std::vector<std::uint8_t> BuildStripImage(const TStripImage& image)
{
    TTiffBytes b(image.BigEndian);
    std::vector<std::uint32_t> offsets, byteCounts;
    for (const auto& strip : image.Strips) {
        offsets.push_back(b.AppendSamples(strip));
        byteCounts.push_back(std::uint32_t(strip.size() * 2));
    }
    // Nine entries, ten with RowsPerStrip; tests count them in the reader's tag list.
    std::vector<TEntry> entries = {
        b.Short(256, {image.Width}),
        b.Short(257, {image.Height}),
        b.Short(258, {16}),
        b.Short(259, {1}),
        b.Short(262, {std::uint16_t(image.SamplesPerPixel >= 3 ? 2 : 1)}),
        b.Long(273, offsets),
        b.Short(277, {image.SamplesPerPixel}),
        b.Long(279, byteCounts),
        b.Short(284, {image.Planar}),
    };
    if (image.RowsPerStrip)
        entries = readerfixtures::With(entries, b.Long(278, {image.RowsPerStrip}));
    return b.Finish(entries);
}

struct TLoadResult {
    std::string Refusal;  // the ETIFFError message, empty on success
    int Width = 0, Height = 0, SamplesPerPixel = 0;
    std::uint16_t Photometric = 0;
    bool BigEndian = false;
    std::vector<std::uint16_t> Samples;
};

// Other exceptions, such as std::bad_alloc, pass through. After a refusal Samples is empty.
inline TLoadResult Load(TCropTIFF& reader, const std::string& path)
{
    TLoadResult r;
    TSampleArray samples;
    try {
        reader.LoadTIFFAsWords(path, r.Width, r.Height, r.SamplesPerPixel, r.Photometric, r.BigEndian, samples);
    } catch (const ETIFFError& e) {
        r.Refusal = e.Message();
        return r;
    }
    r.Samples.assign(samples.begin(), samples.end());
    return r;
}

inline TLoadResult LoadBytes(const std::vector<std::uint8_t>& bytes)
{
    // The file must outlive the load.
    const TTempFile file("load.tif", bytes);
    TCropTIFF reader;
    return Load(reader, file.Path());
}

}  // namespace loaderfixtures
