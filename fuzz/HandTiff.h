/*
 * Assembles a TIFF file in a growing byte vector. The constructor lays down the 8-byte header, the
 * Append calls add data and return its offset, and that offset goes into entries built by methods
 * such as Long or At. Directory then writes the entries out and returns its own offset, which has
 * no effect until it reaches SetFirstIFD, a `next` link or a pointer entry. MakeSimpleImage runs
 * this whole sequence for a small uncompressed 16-bit image.
 */
#pragma once
// Builds TIFF files byte by byte, so a file can say anything: counts, types
// and offsets that no writer would produce. For seeds, hostile files and
// regression cases; the product never uses it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class THandTiff {
public:
    // Tag, Type and Count are plain numbers, put into file order only when the directory is
    // written. Field already holds file-order bytes and is copied as it is, so an entry belongs in
    // a builder of the same byte order as the one that made it.
    struct TEntry {
        std::uint16_t Tag = 0;
        std::uint16_t Type = 0;
        std::uint32_t Count = 0;
        std::array<std::uint8_t, 4> Field{};
    };

    explicit THandTiff(bool bigEndian, std::uint16_t version = 42) : FBigEndian(bigEndian)
    {
        Bytes = {std::uint8_t(bigEndian ? 'M' : 'I'), std::uint8_t(bigEndian ? 'M' : 'I'), 0, 0, 0, 0, 0, 0};
        Put16(2, version);
        // Offset 8 is right only when the directory directly follows the header. Once data is
        // appended first, SetFirstIFD has to be called again with the real offset.
        SetFirstIFD(8);
    }

    std::vector<std::uint8_t> Bytes;

    bool BigEndian() const { return FBigEndian; }
    std::uint32_t End() const { return std::uint32_t(Bytes.size()); }

    void Put16(std::size_t at, std::uint16_t v)
    {
        // A write past the end extends the file, with zeros in any gap; a write inside it
        // overwrites in place, so offsets handed out earlier stay valid.
        Grow(at + 2);
        // 0x1234 at offset 10 becomes 12 34 in a big-endian file and 34 12 in a little-endian one.
        Bytes[at + (FBigEndian ? 0 : 1)] = std::uint8_t(v >> 8);
        Bytes[at + (FBigEndian ? 1 : 0)] = std::uint8_t(v);
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        Grow(at + 4);
        for (int i = 0; i < 4; ++i)
            Bytes[at + std::size_t(FBigEndian ? 3 - i : i)] = std::uint8_t(v >> (8 * i));
    }
    void SetFirstIFD(std::uint32_t offset) { Put32(4, offset); }

    // Appends at the next even offset and returns where the bytes start.
    std::uint32_t Append(const void* data, std::size_t size)
    {
        // Padding comes before End() is read, so the returned offset names the data and not the
        // pad byte.
        AlignEven();
        const std::uint32_t at = End();
        const auto* p = static_cast<const std::uint8_t*>(data);
        // The source must not lie inside Bytes, because the insert may reallocate the vector.
        Bytes.insert(Bytes.end(), p, p + size);
        return at;
    }
    std::uint32_t Append(const std::string& text) { return Append(text.data(), text.size()); }
    std::uint32_t AppendZeros(std::size_t size)
    {
        AlignEven();
        const std::uint32_t at = End();
        Bytes.resize(Bytes.size() + size, 0);
        return at;
    }
    std::uint32_t AppendWords(const std::vector<std::uint16_t>& words)
    {
        // Reserving the whole block first fixes its even start; the loop then only overwrites
        // zeros.
        const std::uint32_t at = AppendZeros(2 * words.size());
        for (std::size_t i = 0; i < words.size(); ++i)
            Put16(at + 2 * i, words[i]);
        return at;
    }
    std::uint32_t AppendLongs(const std::vector<std::uint32_t>& longs)
    {
        const std::uint32_t at = AppendZeros(4 * longs.size());
        for (std::size_t i = 0; i < longs.size(); ++i)
            Put32(at + 4 * i, longs[i]);
        return at;
    }

    // Entries. The value field is laid out in the file's byte order.
    TEntry Short(std::uint16_t tag, std::uint16_t value, std::uint16_t type = 3) const
    {
        TEntry e{tag, type, 1, {}};
        // A 16-bit value sits in the first two bytes of the field: 3 in big-endian is 00 03 00 00,
        // while Long gives 00 00 00 03.
        PutField16(e.Field, 0, value);
        return e;
    }
    TEntry Shorts2(std::uint16_t tag, std::uint16_t a, std::uint16_t b) const
    {
        TEntry e{tag, 3, 2, {}};
        PutField16(e.Field, 0, a);
        PutField16(e.Field, 2, b);
        return e;
    }
    TEntry Long(std::uint16_t tag, std::uint32_t value, std::uint16_t type = 4) const
    {
        return At(tag, type, 1, value);
    }
    // An entry whose value field holds a 32-bit number: an offset, or a
    // LONG-sized inline value.
    TEntry At(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t offset) const
    {
        TEntry e{tag, type, count, {}};
        for (int i = 0; i < 4; ++i)
            e.Field[std::size_t(FBigEndian ? 3 - i : i)] = std::uint8_t(offset >> (8 * i));
        return e;
    }
    static TEntry Raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::array<std::uint8_t, 4> field)
    {
        return TEntry{tag, type, count, field};
    }
    // An ASCII entry, inline when it fits, with the terminating zero.
    TEntry Ascii(std::uint16_t tag, const std::string& text)
    {
        // The count includes the terminator: "abc" counts 4 and stays inline, its zero coming from
        // the cleared field, while "abcd" counts 5 and is appended to the file.
        const std::uint32_t count = std::uint32_t(text.size() + 1);
        if (count <= 4) {
            TEntry e{tag, 2, count, {}};
            std::memcpy(e.Field.data(), text.data(), text.size());
            return e;
        }
        std::string stored = text;
        stored.push_back('\0');
        return At(tag, 2, count, Append(stored));
    }

    // Writes a directory at the next even offset; returns its offset.
    std::uint32_t Directory(const std::vector<TEntry>& entries, std::uint32_t next = 0, bool withNext = true)
    {
        return DirectoryWithCount(entries, std::uint16_t(entries.size()), next, withNext);
    }
    // The stored count is independent of the entries, all of which are written anyway, so a
    // directory can claim more or fewer than it has.
    std::uint32_t DirectoryWithCount(const std::vector<TEntry>& entries, std::uint16_t count, std::uint32_t next = 0,
                                     bool withNext = true)
    {
        AlignEven();
        const std::uint32_t at = End();
        Put16(at, count);
        std::size_t pos = at + 2;
        for (const TEntry& e : entries) {
            Put16(pos, e.Tag);
            Put16(pos + 2, e.Type);
            Put32(pos + 4, e.Count);
            // Put32 has only reached pos + 8. The last four bytes must exist before the copy, and
            // the address is taken after any reallocation.
            Grow(pos + 12);
            std::memcpy(&Bytes[pos + 8], e.Field.data(), 4);
            pos += 12;
        }
        // Without the link, the directory ends right after its last entry; a written 0 ends the
        // chain.
        if (withNext)
            Put32(pos, next);
        return at;
    }

private:
    void Grow(std::size_t size)
    {
        if (Bytes.size() < size)
            Bytes.resize(size, 0);
    }
    void AlignEven()
    {
        if (Bytes.size() & 1)
            Bytes.push_back(0);
    }
    void PutField16(std::array<std::uint8_t, 4>& field, int at, std::uint16_t v) const
    {
        field[std::size_t(at + (FBigEndian ? 0 : 1))] = std::uint8_t(v >> 8);
        field[std::size_t(at + (FBigEndian ? 1 : 0))] = std::uint8_t(v);
    }

    bool FBigEndian;
};

// A plain, valid image: the pixel bytes first, then the directory as the
// last thing in the file, so `extra` entries can point anywhere before it.
struct TSimpleImage {
    bool BigEndian = false;
    std::uint16_t Width = 3, Height = 2, Samples = 1;
    std::uint16_t Planar = 1;
    std::uint16_t RowsPerStrip = 0;  // 0: no RowsPerStrip entry, one strip
};

// Sample s of pixel i is (i * 7 + s * 1000 + 1), so samples differ in both bytes.
inline std::vector<std::uint8_t> MakeSimpleImage(const TSimpleImage& image,
                                                 std::vector<THandTiff::TEntry> extra = {},
                                                 THandTiff* into = nullptr)
{
    THandTiff local(image.BigEndian);
    // With `into`, the image is added behind what that builder already holds, and the builder's
    // byte order applies instead of image.BigEndian. Extra entries that carry offsets need this,
    // since their data lives in that builder.
    THandTiff& t = into ? *into : local;
    const std::uint32_t rows = image.RowsPerStrip ? image.RowsPerStrip : image.Height;
    // Rounds up: 5 rows at 2 per strip give (5 + 1) / 2 = 3 strips, the last with one row.
    const std::uint32_t stripsPerPlane = (image.Height + rows - 1) / rows;
    std::vector<std::uint32_t> offsets, counts;
    const int planes = image.Planar == 2 ? image.Samples : 1;
    // Planar strips are listed plane by plane: 3 samples and 2 strips per plane give 6, with both
    // strips of plane 0 first.
    for (int plane = 0; plane < planes; ++plane)
        for (std::uint32_t k = 0; k < stripsPerPlane; ++k) {
            const std::uint32_t firstRow = k * rows;
            const std::uint32_t stripRows = std::min<std::uint32_t>(rows, image.Height - firstRow);
            std::vector<std::uint16_t> words;
            // The index counts pixels over the whole image, so the values don't depend on how it
            // is cut into strips. Pixel 2 of sample 1 is 2 * 7 + 1000 + 1 = 1015.
            for (std::uint32_t i = firstRow * image.Width; i < (firstRow + stripRows) * image.Width; ++i) {
                if (image.Planar == 2)
                    words.push_back(std::uint16_t(i * 7 + plane * 1000 + 1));
                else
                    for (int s = 0; s < image.Samples; ++s)
                        words.push_back(std::uint16_t(i * 7 + s * 1000 + 1));
            }
            offsets.push_back(t.AppendWords(words));
            counts.push_back(std::uint32_t(words.size() * 2));
        }
    std::vector<THandTiff::TEntry> entries = {
        t.Short(256, image.Width),
        t.Short(257, image.Height),
    };
    if (image.Samples == 1)
        entries.push_back(t.Short(258, 16));
    else
        entries.push_back(t.At(258, 3, image.Samples, t.AppendWords(std::vector<std::uint16_t>(image.Samples, 16))));
    entries.push_back(t.Short(259, 1));
    entries.push_back(t.Short(262, image.Samples >= 3 ? 2 : 1));
    // A single offset or count fits in the entry itself; several need an array elsewhere, appended
    // before the directory is written.
    if (offsets.size() == 1) {
        entries.push_back(t.Long(273, offsets[0]));
        entries.push_back(t.Long(279, counts[0]));
    } else {
        entries.push_back(t.At(273, 4, std::uint32_t(offsets.size()), t.AppendLongs(offsets)));
        entries.push_back(t.At(279, 4, std::uint32_t(counts.size()), t.AppendLongs(counts)));
    }
    entries.push_back(t.Short(277, image.Samples));
    if (image.RowsPerStrip)
        entries.push_back(t.Short(278, image.RowsPerStrip));
    if (image.Planar != 1)
        entries.push_back(t.Short(284, image.Planar));
    entries.insert(entries.end(), extra.begin(), extra.end());
    // TIFF wants entries in ascending tag order. Being stable, the sort leaves an extra entry
    // behind the built-in one with the same tag, so both are written.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const THandTiff::TEntry& a, const THandTiff::TEntry& b) { return a.Tag < b.Tag; });
    t.SetFirstIFD(t.Directory(entries));
    return t.Bytes;
}
