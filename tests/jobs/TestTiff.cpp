/*
 * Builds small TIFF files byte by byte and reads files back through libtiff, so that the code
 * under test is compared with something independent of it. MakeTestTiff appends header, pixels and
 * directories to one growing buffer; offsets not yet known are written as zero and patched once
 * their target's position is fixed. The byte order is chosen once, when the buffer object is made,
 * and applies to the numbers written through it. ReadWithLibTiff expects 16-bit samples and
 * returns them with the size, software text and Exif dimensions.
 */
#include "TestTiff.h"

#include <tiffio.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

// One directory entry. Count is in units of Type, not bytes: two 16-bit values have count 2 and
// four bytes.
struct TEntry {
    std::uint16_t Tag;
    std::uint16_t Type;
    std::uint32_t Count;
    std::vector<std::uint8_t> Bytes;  // in the file's order
};

class TTiffBytes {
public:
    explicit TTiffBytes(bool bigEndian) : FBigEndian(bigEndian) {}

    void Put16(std::uint16_t v) { Append(v, 2, FBytes); }
    void Put32(std::uint32_t v) { Append(v, 4, FBytes); }
    void PutBytes(const std::vector<std::uint8_t>& bytes) { FBytes.insert(FBytes.end(), bytes.begin(), bytes.end()); }
    void AlignEven()
    {
        if (FBytes.size() % 2)
            FBytes.push_back(0);
    }
    // Overwrites four bytes already written; at + 4 must not exceed the size.
    void Patch32(std::size_t at, std::uint32_t v)
    {
        std::vector<std::uint8_t> bytes;
        Append(v, 4, bytes);
        std::copy(bytes.begin(), bytes.end(), FBytes.begin() + std::ptrdiff_t(at));
    }
    std::size_t Size() const { return FBytes.size(); }

    std::vector<std::uint8_t> Shorts(std::initializer_list<std::uint16_t> values) const
    {
        std::vector<std::uint8_t> bytes;
        for (std::uint16_t v : values)
            Append(v, 2, bytes);
        return bytes;
    }
    std::vector<std::uint8_t> Longs(std::initializer_list<std::uint32_t> values) const
    {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t v : values)
            Append(v, 4, bytes);
        return bytes;
    }

    // Writes a directory here; returns where each entry's value field lies.
    std::map<std::uint16_t, std::size_t> PutDirectory(const std::vector<TEntry>& entries)
    {
        std::map<std::uint16_t, std::size_t> valueFields;
        std::vector<std::pair<std::size_t, const TEntry*>> outOfLine;
        Put16(std::uint16_t(entries.size()));
        for (const TEntry& e : entries) {
            Put16(e.Tag);
            Put16(e.Type);
            Put32(e.Count);
            valueFields[e.Tag] = Size();
            // A value of up to four bytes sits in the entry itself, at its left end and padded
            // with zeros; a longer one is replaced by an offset to it.
            if (e.Bytes.size() <= 4) {
                std::vector<std::uint8_t> field = e.Bytes;
                field.resize(4, 0);
                PutBytes(field);
            } else {
                // The pointers stay valid because the caller's entries are not changed during the
                // call.
                outOfLine.push_back({Size(), &e});
                Put32(0);
            }
        }
        // The offset of the next directory; zero ends the chain. It has to follow the last entry
        // directly, so the long values are written only after it.
        Put32(0);
        for (const auto& [field, entry] : outOfLine) {
            // TIFF wants value offsets to be even.
            AlignEven();
            Patch32(field, std::uint32_t(Size()));
            PutBytes(entry->Bytes);
        }
        return valueFields;
    }

    std::string Text() const { return {FBytes.begin(), FBytes.end()}; }

private:
    void Append(std::uint32_t v, int size, std::vector<std::uint8_t>& out) const
    {
        for (int i = 0; i < size; ++i) {
            // For 0x1234 in two bytes the shifts are 8, 0 in big-endian order, giving 12 34, and
            // 0, 8 in little-endian order, giving 34 12.
            const int shift = FBigEndian ? 8 * (size - 1 - i) : 8 * i;
            out.push_back(std::uint8_t(v >> shift));
        }
    }

    bool FBigEndian;
    std::vector<std::uint8_t> FBytes;
};

}  // namespace

std::vector<std::uint16_t> NumberedWords(std::size_t count, std::uint16_t first)
{
    std::vector<std::uint16_t> words(count);
    // Steps of 257 change both bytes of the word: from 1 on, 1, 258, 515. Beyond 65535 the values
    // wrap round.
    for (std::size_t i = 0; i < count; ++i)
        words[i] = std::uint16_t(first + i * 257);
    return words;
}

std::string MakeTestTiff(const TTestTiffLayout& layout)
{
    TTiffBytes out(layout.BigEndian);
    const auto s = std::uint16_t(layout.Samples);
    const auto w = std::uint16_t(layout.Width);
    const auto h = std::uint16_t(layout.Height);
    out.PutBytes(layout.BigEndian ? std::vector<std::uint8_t>{'M', 'M'} : std::vector<std::uint8_t>{'I', 'I'});
    out.Put16(42);
    // Holds the place of the first directory's offset at byte 4, patched when the directory's
    // position is known.
    out.Put32(0);

    const std::size_t pixels = out.Size();
    for (std::uint16_t word : layout.Words) {
        // An 8-bit file keeps only the high byte of each word, 0x1234 becoming 0x12. Other depths
        // are written as full 16-bit words, whatever the tag says.
        if (layout.BitsPerSample == 8)
            out.PutBytes({std::uint8_t(word >> 8)});
        else
            out.Put16(word);
    }
    // Taken before the padding, so the strip's byte count covers pixels only.
    const auto pixelBytes = std::uint32_t(out.Size() - pixels);
    out.AlignEven();

    std::vector<std::uint8_t> bits, formats;
    for (int i = 0; i < layout.Samples; ++i) {
        const auto one = out.Shorts({std::uint16_t(layout.BitsPerSample)});
        bits.insert(bits.end(), one.begin(), one.end());
        const auto unsignedFormat = out.Shorts({1});
        formats.insert(formats.end(), unsignedFormat.begin(), unsignedFormat.end());
    }
    // TIFF requires ascending tag numbers, so the optional entries below are appended in that
    // order too. The pixels form one strip: rows per strip equals the height.
    std::vector<TEntry> entries = {
        {256, 3, 1, out.Shorts({w})},
        {257, 3, 1, out.Shorts({h})},
        {258, 3, s, bits},
        {259, 3, 1, out.Shorts({1})},
        {262, 3, 1, out.Shorts({std::uint16_t(layout.Samples >= 3 ? 2 : 1)})},
        {273, 4, 1, out.Longs({std::uint32_t(pixels)})},
        {277, 3, 1, out.Shorts({s})},
        {278, 3, 1, out.Shorts({h})},
        {279, 4, 1, out.Longs({pixelBytes})},
        {284, 3, 1, out.Shorts({1})},
    };
    if (!layout.Software.empty()) {
        std::vector<std::uint8_t> text(layout.Software.begin(), layout.Software.end());
        text.push_back(0);
        entries.push_back({305, 2, std::uint32_t(text.size()), text});
    }
    entries.push_back({339, 3, s, formats});
    // The offset of the Exif directory, zero until that directory is written behind this one.
    if (layout.PixelDimensionType != 0)
        entries.push_back({34665, 4, 1, out.Longs({0})});
    if (!layout.MakerNote.empty())
        entries.push_back({37500, 7, std::uint32_t(layout.MakerNote.size()), layout.MakerNote});

    const std::size_t directory = out.Size();
    out.Patch32(4, std::uint32_t(directory));
    const auto valueFields = out.PutDirectory(entries);

    if (layout.PixelDimensionType != 0) {
        // Type 3 is a 16-bit SHORT; other non-zero types get a four-byte value.
        const bool asShort = layout.PixelDimensionType == 3;
        out.AlignEven();
        out.Patch32(valueFields.at(34665), std::uint32_t(out.Size()));
        out.PutDirectory({
            {36864, 7, 4, {'0', '2', '3', '0'}},
            {40962, layout.PixelDimensionType, 1, asShort ? out.Shorts({w}) : out.Longs({w})},
            {40963, layout.PixelDimensionType, 1, asShort ? out.Shorts({h}) : out.Longs({h})},
        });
    }
    return out.Text();
}

TOracleImage ReadWithLibTiff(const std::string& path)
{
    TIFFSetWarningHandler(nullptr);
    // The deleter is not called for a null pointer, so a failed open only leads to the throw
    // below.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tif)
        throw std::runtime_error("libtiff cannot open " + path);
    TOracleImage image;
    image.BigEndian = TIFFIsBigEndian(tif.get()) != 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &image.Width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &image.Height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &image.Samples);
    // libtiff owns the text it returns, so it is copied while the file is open.
    const char* software = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_SOFTWARE, &software) && software)
        image.Software = software;

    image.Words.resize(std::size_t(image.Width) * image.Height * image.Samples);
    const tmsize_t rowBytes = TIFFScanlineSize(tif.get());
    // Each row is read straight into the buffer, so its size must be that of 16-bit samples: a row
    // of 3 grey pixels has 6 bytes.
    if (rowBytes != tmsize_t(image.Width) * image.Samples * 2)
        throw std::runtime_error("unexpected row size");
    for (std::uint32_t y = 0; y < image.Height; ++y)
        if (TIFFReadScanline(tif.get(), image.Words.data() + std::size_t(y) * image.Width * image.Samples, y) < 0)
            throw std::runtime_error("libtiff cannot read row " + std::to_string(y));

    toff_t exif = 0;
    // Reading the Exif directory replaces the current one, so this comes after the image's tags
    // and rows.
    if (TIFFGetField(tif.get(), TIFFTAG_EXIFIFD, &exif) && TIFFReadEXIFDirectory(tif.get(), exif)) {
        std::uint32_t value = 0;
        if (TIFFGetField(tif.get(), EXIFTAG_PIXELXDIMENSION, &value))
            image.ExifWidth = value;
        if (TIFFGetField(tif.get(), EXIFTAG_PIXELYDIMENSION, &value))
            image.ExifHeight = value;
    }
    return image;
}

// Cuts a rectangle out of interleaved samples, row by row. It must lie within the image, as
// nothing is clipped. With width 3, one sample, x 1, y 1, w 2 and h 1, the copy starts at index (1
// * 3 + 1) * 1 = 4 and takes words 4 and 5.
std::vector<std::uint16_t> RectangleOf(const std::vector<std::uint16_t>& words, int width, int samples, int x, int y,
                                       int w, int h)
{
    std::vector<std::uint16_t> out;
    for (int row = y; row < y + h; ++row) {
        const auto begin = words.begin() + (std::ptrdiff_t(row) * width + x) * samples;
        out.insert(out.end(), begin, begin + std::ptrdiff_t(w) * samples);
    }
    return out;
}
