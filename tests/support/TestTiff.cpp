/*
 * Builds small single-strip TIFF files in memory for tests and computes the sample words a test
 * can expect back. NumberedWords can supply the pixels, MakeTestTiff lays them out ahead of the
 * main directory and an optional EXIF directory, and RectangleOf cuts the matching part out of the
 * same flat word list.
 */
#include "TestTiff.h"

#include "TiffBytes.h"

std::vector<std::uint16_t> NumberedWords(std::size_t count, std::uint16_t first)
{
    std::vector<std::uint16_t> words(count);
    // The step of 257 changes both bytes: from 1 the words run 0x0001, 0x0102, 0x0203. Sums wrap
    // at 16 bits, and no word repeats within 65536.
    for (std::size_t i = 0; i < count; ++i)
        words[i] = std::uint16_t(first + i * 257);
    return words;
}

std::string MakeTestTiff(const TTestTiffLayout& layout)
{
    tiffbytes::TTiffBytes out(layout.BigEndian);
    const auto s = std::size_t(layout.Samples);
    const auto w = std::uint16_t(layout.Width);
    const auto h = std::uint16_t(layout.Height);

    std::vector<std::uint8_t> pixelBytes;
    for (std::uint16_t word : layout.Words) {
        // 8-bit files keep the high byte, so 0x1234 is stored as 0x12.
        if (layout.BitsPerSample == 8)
            pixelBytes.push_back(std::uint8_t(word >> 8));
        else
            out.PutWord(pixelBytes, word);
    }
    const std::uint32_t pixels = out.Append(pixelBytes);

    // TIFF wants entries in ascending tag order, so the optional ones below are pushed in their
    // sorted place.
    std::vector<tiffbytes::TEntry> entries = {
        out.Short(256, {w}),
        out.Short(257, {h}),
        out.Short(258, std::vector<std::uint16_t>(s, std::uint16_t(layout.BitsPerSample))),
        out.Short(259, {1}),
        out.Short(262, {std::uint16_t(layout.Samples >= 3 ? 2 : 1)}),
        out.Long(273, {pixels}),
        out.Short(277, {std::uint16_t(s)}),
        out.Short(278, {h}),
        out.Long(279, {std::uint32_t(pixelBytes.size())}),
        out.Short(284, {1}),
    };
    if (!layout.Software.empty())
        entries.push_back(out.Ascii(305, layout.Software));
    entries.push_back(out.Short(339, std::vector<std::uint16_t>(s, 1)));
    // Remembered before the placeholder is pushed, because the Software entry shifts the index.
    const std::size_t exifEntry = entries.size();
    if (layout.PixelDimensionType != 0)
        entries.push_back(out.Long(34665, {0}));
    if (!layout.MakerNote.empty())
        entries.push_back(out.Byte(37500, layout.MakerNote, tiffbytes::kUndefined));

    const std::uint32_t directory = out.AppendDirectory(entries);
    out.SetFirstDirectoryOffset(directory);

    if (layout.PixelDimensionType != 0) {
        const bool asShort = layout.PixelDimensionType == 3;
        const std::uint32_t exif = out.AppendDirectory({
            out.Byte(36864, {'0', '2', '3', '0'}, tiffbytes::kUndefined),
            asShort ? out.Short(40962, {w}) : out.Long(40962, {w}),
            asShort ? out.Short(40963, {h}) : out.Long(40963, {h}),
        });
        // Skips the 2-byte count, the earlier 12-byte entries and 8 bytes of this one to reach its
        // value field: entry 11 is patched at directory + 142.
        out.Put32(directory + 2 + 12 * exifEntry + 8, exif);
    }
    return {out.Bytes().begin(), out.Bytes().end()};
}

std::vector<std::uint16_t> RectangleOf(const std::vector<std::uint16_t>& words, int width, int samples, int x, int y,
                                       int w, int h)
{
    std::vector<std::uint16_t> out;
    for (int row = y; row < y + h; ++row) {
        // With width 4, 3 samples, x = 1 and row = 2 the copy starts at word (2 * 4 + 1) * 3 = 27.
        // The rectangle must lie inside the image, as nothing is clipped.
        const auto begin = words.begin() + (std::ptrdiff_t(row) * width + x) * samples;
        out.insert(out.end(), begin, begin + std::ptrdiff_t(w) * samples);
    }
    return out;
}
