/*
 * Builds a small uncompressed 16-bit TIFF in memory from a few settings. MakeSimpleImage appends
 * the strips plane by plane and keeps their offsets and byte counts, makes the directory entries
 * from these, merges in the caller's, sorts them by tag and has the writer finish the file.
 * Callers whose extra entries point at data of their own must append that data to a TTiffBytes
 * first and pass the same object as `into`, or the offsets would refer to another buffer.
 */
#pragma once
// A plain, valid image for seeds: the pixel bytes first, then the directory
// as the last thing in the file, so `extra` entries can point anywhere before it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "TiffBytes.h"

struct TSimpleImage {
    bool BigEndian = false;
    std::uint16_t Width = 3, Height = 2, Samples = 1;
    std::uint16_t Planar = 1;
    std::uint16_t RowsPerStrip = 0;  // 0: no RowsPerStrip entry, one strip
};

// Sample s of pixel i is (i * 7 + s * 1000 + 1), so samples differ in both bytes.
inline std::vector<std::uint8_t> MakeSimpleImage(const TSimpleImage& image, std::vector<tiffbytes::TEntry> extra = {},
                                                 tiffbytes::TTiffBytes* into = nullptr)
{
    tiffbytes::TTiffBytes local(image.BigEndian);
    // With `into` given, image.BigEndian is not consulted: the caller's writer already carries the
    // byte order.
    tiffbytes::TTiffBytes& t = into ? *into : local;
    const std::uint32_t rows = image.RowsPerStrip ? image.RowsPerStrip : image.Height;
    // Rounds up so that a short last strip counts: height 3 at 2 rows a strip gives (3 + 1) / 2 =
    // 2 strips, of 2 rows and 1.
    const std::uint32_t stripsPerPlane = (image.Height + rows - 1) / rows;
    std::vector<std::uint32_t> offsets, counts;
    const int planes = image.Planar == 2 ? image.Samples : 1;
    for (int plane = 0; plane < planes; ++plane)
        for (std::uint32_t k = 0; k < stripsPerPlane; ++k) {
            const std::uint32_t firstRow = k * rows;
            const std::uint32_t stripRows = std::min<std::uint32_t>(rows, image.Height - firstRow);
            std::vector<std::uint16_t> words;
            for (std::uint32_t i = firstRow * image.Width; i < (firstRow + stripRows) * image.Width; ++i) {
                if (image.Planar == 2)
                    words.push_back(std::uint16_t(i * 7 + plane * 1000 + 1));
                else
                    for (int s = 0; s < image.Samples; ++s)
                        words.push_back(std::uint16_t(i * 7 + s * 1000 + 1));
            }
            offsets.push_back(t.AppendSamples(words));
            counts.push_back(std::uint32_t(words.size() * 2));
        }
    std::vector<tiffbytes::TEntry> entries = {
        t.Short(256, image.Width),
        t.Short(257, image.Height),
    };
    // Three SHORTs take 6 bytes, more than the 4-byte value field of an entry holds, so they are
    // stored apart.
    if (image.Samples == 1)
        entries.push_back(t.Short(258, 16));
    else
        entries.push_back(t.Raw(258, 3, image.Samples, t.AppendSamples(std::vector<std::uint16_t>(image.Samples, 16))));
    entries.push_back(t.Short(259, 1));
    entries.push_back(t.Short(262, image.Samples >= 3 ? 2 : 1));
    if (offsets.size() == 1) {
        entries.push_back(t.Long(273, offsets[0]));
        entries.push_back(t.Long(279, counts[0]));
    } else {
        entries.push_back(t.Raw(273, 4, std::uint32_t(offsets.size()), t.AppendLongs(offsets)));
        entries.push_back(t.Raw(279, 4, std::uint32_t(counts.size()), t.AppendLongs(counts)));
    }
    entries.push_back(t.Short(277, image.Samples));
    if (image.RowsPerStrip)
        entries.push_back(t.Short(278, image.RowsPerStrip));
    if (image.Planar != 1)
        entries.push_back(t.Short(284, image.Planar));
    entries.insert(entries.end(), extra.begin(), extra.end());
    // TIFF wants ascending tags. The sort is stable, so an extra entry repeating a built-in tag
    // lands right behind it.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const tiffbytes::TEntry& a, const tiffbytes::TEntry& b) { return a.Tag < b.Tag; });
    return t.Finish(entries);
}
