#pragma once
// TIFF files built byte by byte, so a file can say anything: counts, types
// and offsets that no writer would produce. Directories in either byte order
// from a list of entries, values placed right behind each directory, and any
// other bytes (strips, damaged areas, values stored ahead) appended or patched
// wherever a test, a seed or a hostile file wants them. The product never
// uses it.
//
//   TTiffBytes b(/*bigEndian=*/true);
//   const uint32_t strip = b.AppendSamples({1, 2, 3});
//   const auto file = b.Finish({b.Short(256, {3}), b.Long(273, {strip}), ...});
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tiffbytes {

enum : std::uint16_t {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kSByte = 6,
    kUndefined = 7,
    kSShort = 8,
    kSLong = 9,
    kSRational = 10,
    kFloat = 11,
    kDouble = 12,
    kIFD = 13,
};

struct TEntry {
    std::uint16_t Tag = 0;
    std::uint16_t Type = 0;
    std::uint32_t Count = 0;
    std::vector<std::uint8_t> Data;      // the values in file order; inline when at most 4 bytes
    std::optional<std::uint32_t> Field;  // written as the value field instead, for crafted entries
};

class TTiffBytes {
public:
    explicit TTiffBytes(bool bigEndian, std::uint16_t version = 42) : FBigEndian(bigEndian)
    {
        FBytes = {std::uint8_t(bigEndian ? 'M' : 'I'), std::uint8_t(bigEndian ? 'M' : 'I')};
        PutWord(FBytes, version);
        PutCardinal(FBytes, 0);  // the first directory's offset, set by Finish
    }

    bool BigEndian() const { return FBigEndian; }
    std::vector<std::uint8_t>& Bytes() { return FBytes; }

    // Entries with their values encoded in this file's byte order.
    TEntry Byte(std::uint16_t tag, const std::vector<std::uint8_t>& values, std::uint16_t type = kByte) const
    {
        return {tag, type, std::uint32_t(values.size()), values, {}};
    }
    // Count includes the terminating NUL unless `terminate` is false.
    TEntry Ascii(std::uint16_t tag, const std::string& text, bool terminate = true) const
    {
        std::vector<std::uint8_t> data(text.begin(), text.end());
        if (terminate)
            data.push_back(0);
        return {tag, kAscii, std::uint32_t(data.size()), data, {}};
    }
    TEntry Short(std::uint16_t tag, const std::vector<std::uint16_t>& values, std::uint16_t type = kShort) const
    {
        TEntry e{tag, type, std::uint32_t(values.size()), {}, {}};
        for (const auto v : values)
            PutWord(e.Data, v);
        return e;
    }
    TEntry Long(std::uint16_t tag, const std::vector<std::uint32_t>& values, std::uint16_t type = kLong) const
    {
        TEntry e{tag, type, std::uint32_t(values.size()), {}, {}};
        for (const auto v : values)
            PutCardinal(e.Data, v);
        return e;
    }
    // One value given as a number; a braced list always means the values.
    template <std::integral T>
    TEntry Short(std::uint16_t tag, T value, std::uint16_t type = kShort) const
    {
        return Short(tag, std::vector<std::uint16_t>{std::uint16_t(value)}, type);
    }
    template <std::integral T>
    TEntry Long(std::uint16_t tag, T value, std::uint16_t type = kLong) const
    {
        return Long(tag, std::vector<std::uint32_t>{std::uint32_t(value)}, type);
    }
    TEntry Rational(std::uint16_t tag, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values,
                    std::uint16_t type = kRational) const
    {
        TEntry e{tag, type, std::uint32_t(values.size()), {}, {}};
        for (const auto& [numerator, denominator] : values) {
            PutCardinal(e.Data, numerator);
            PutCardinal(e.Data, denominator);
        }
        return e;
    }
    TEntry Double(std::uint16_t tag, const std::vector<double>& values) const
    {
        TEntry e{tag, kDouble, std::uint32_t(values.size()), {}, {}};
        for (const double v : values) {
            const auto bits = std::bit_cast<std::uint64_t>(v);
            PutCardinal(e.Data, std::uint32_t(FBigEndian ? bits >> 32 : bits));
            PutCardinal(e.Data, std::uint32_t(FBigEndian ? bits : bits >> 32));
        }
        return e;
    }
    TEntry Float(std::uint16_t tag, const std::vector<float>& values) const
    {
        TEntry e{tag, kFloat, std::uint32_t(values.size()), {}, {}};
        for (const float v : values)
            PutCardinal(e.Data, std::bit_cast<std::uint32_t>(v));
        return e;
    }
    // Any type and count with the value field given as a number in file order.
    static TEntry Raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t field)
    {
        return {tag, type, count, {}, field};
    }
    // An ASCII entry whose text is stored now, ahead of the directory, when it
    // does not fit the value field.
    TEntry AsciiStoredAhead(std::uint16_t tag, const std::string& text)
    {
        TEntry e = Ascii(tag, text);
        if (e.Data.size() > 4)
            return Raw(tag, kAscii, e.Count, Append(e.Data));
        return e;
    }
    // The value field given as its four bytes exactly as stored.
    TEntry RawBytes(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::vector<std::uint8_t> field) const
    {
        field.resize(4);
        std::uint32_t v;
        std::memcpy(&v, field.data(), 4);
        return {tag, type, count, {}, FBigEndian ? __builtin_bswap32(v) : v};
    }

    // Appends bytes at the next even offset and returns that offset.
    std::uint32_t Append(std::span<const std::uint8_t> bytes)
    {
        Align();
        const auto offset = std::uint32_t(FBytes.size());
        FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
        return offset;
    }
    std::uint32_t Append(const std::string& bytes)
    {
        return Append(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    std::uint32_t AppendZeros(std::size_t size) { return Append(std::vector<std::uint8_t>(size, 0)); }
    std::uint32_t AppendSamples(const std::vector<std::uint16_t>& samples)
    {
        std::vector<std::uint8_t> data;
        for (const auto s : samples)
            PutWord(data, s);
        return Append(data);
    }
    std::uint32_t AppendLongs(const std::vector<std::uint32_t>& longs)
    {
        std::vector<std::uint8_t> data;
        for (const auto v : longs)
            PutCardinal(data, v);
        return Append(data);
    }
    // A directory with its out-of-line values right behind it; returns its offset.
    std::uint32_t AppendDirectory(const std::vector<TEntry>& entries, std::uint32_t nextDirectory = 0)
    {
        return AppendDirectory(entries, std::uint16_t(entries.size()), nextDirectory, true);
    }
    // The same with the entry count it claims given, and the next-directory
    // field left out when `withNext` is false.
    std::uint32_t AppendDirectory(const std::vector<TEntry>& entries, std::uint16_t claimedCount,
                                  std::uint32_t nextDirectory, bool withNext)
    {
        Align();
        const auto start = std::uint32_t(FBytes.size());
        const std::uint64_t valuesStart = start + 2 + 12 * entries.size() + (withNext ? 4 : 0);  // even
        std::vector<std::uint8_t> directory, values;
        PutWord(directory, claimedCount);
        for (const TEntry& e : entries) {
            PutWord(directory, e.Tag);
            PutWord(directory, e.Type);
            PutCardinal(directory, e.Count);
            if (e.Field) {
                PutCardinal(directory, *e.Field);
            } else if (e.Data.size() <= 4) {
                std::vector<std::uint8_t> field = e.Data;
                field.resize(4);
                directory.insert(directory.end(), field.begin(), field.end());
            } else {
                values.resize(values.size() + values.size() % 2);
                PutCardinal(directory, std::uint32_t(valuesStart + values.size()));
                values.insert(values.end(), e.Data.begin(), e.Data.end());
            }
        }
        if (withNext)
            PutCardinal(directory, nextDirectory);
        FBytes.insert(FBytes.end(), directory.begin(), directory.end());
        FBytes.insert(FBytes.end(), values.begin(), values.end());
        return start;
    }
    // Appends the first directory, points the header at it, returns the file.
    std::vector<std::uint8_t> Finish(const std::vector<TEntry>& entries, std::uint32_t nextDirectory = 0)
    {
        const std::uint32_t offset = AppendDirectory(entries, nextDirectory);
        SetFirstDirectoryOffset(offset);
        return FBytes;
    }
    void SetFirstDirectoryOffset(std::uint32_t offset) { Put32(4, offset); }

    // Overwrites bytes already written, growing the file when `at` lies beyond.
    void Put16(std::size_t at, std::uint16_t v)
    {
        Patch(at, [&](auto& out) { PutWord(out, v); });
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        Patch(at, [&](auto& out) { PutCardinal(out, v); });
    }
    std::uint32_t End() const { return std::uint32_t(FBytes.size()); }

    void PutWord(std::vector<std::uint8_t>& out, std::uint16_t v) const
    {
        if (FBigEndian)
            out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else
            out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    }
    void PutCardinal(std::vector<std::uint8_t>& out, std::uint32_t v) const
    {
        if (FBigEndian) {
            PutWord(out, std::uint16_t(v >> 16));
            PutWord(out, std::uint16_t(v));
        } else {
            PutWord(out, std::uint16_t(v));
            PutWord(out, std::uint16_t(v >> 16));
        }
    }

private:
    template <class Encode>
    void Patch(std::size_t at, Encode encode)
    {
        std::vector<std::uint8_t> field;
        encode(field);
        if (FBytes.size() < at + field.size())
            FBytes.resize(at + field.size(), 0);
        std::copy(field.begin(), field.end(), FBytes.begin() + std::ptrdiff_t(at));
    }
    void Align()
    {
        if (FBytes.size() % 2)
            FBytes.push_back(0);
    }

    bool FBigEndian;
    std::vector<std::uint8_t> FBytes;
};

}  // namespace tiffbytes
