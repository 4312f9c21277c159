#include "StripEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "TIFFReader.h"
#include "WorkShare.h"

namespace {

// Strips of about this size stay in the cache while they are packed and
// compressed: a tenth faster than 256 KiB, within a per-cent of its size.
constexpr std::uint64_t kStripTargetBytes = std::uint64_t(64) << 10;
// Strips encoded per thread before a batch is written.
constexpr std::size_t kStripsPerThreadInBatch = 16;
constexpr unsigned kMaxThreads = 8;
// Levels 2 to 4 give the same size on scans with grain, within a fifth of
// a per-cent of the library's default level 6, in a fifth less time
// (bench_packed_save); level 1 loses up to three per-cent without the
// predictor.
constexpr int kDeflateLevel = 4;

constexpr std::uint32_t kLZWClear = 256;
constexpr std::uint32_t kLZWEndOfInformation = 257;
constexpr std::uint32_t kLZWFirstFree = 258;
constexpr std::uint32_t kLZWLastBeforeClear = 4094;
constexpr int kLZWMinWidth = 9;
constexpr int kLZWMaxWidth = 12;
constexpr int kLZWHashBits = 13;
constexpr std::uint32_t kLZWEmpty = UINT32_MAX;

// MSB-first codes of a growing width, four bytes at a time into room made
// once for the most codes the input can give.
class TCodeWriter {
public:
    TCodeWriter(std::vector<std::uint8_t>& out, std::size_t maxCodes) : FOut(out)
    {
        FOut.resize(maxCodes * kLZWMaxWidth / 8 + 8);
    }
    void Put(std::uint32_t code, int width)
    {
        FWindow = (FWindow << width) | code;
        FBits += width;
        if (FBits >= 32) {
            FBits -= 32;
            const std::uint32_t word = __builtin_bswap32(std::uint32_t(FWindow >> FBits));
            std::memcpy(FOut.data() + FUsed, &word, sizeof word);
            FUsed += sizeof word;
        }
    }
    void Finish()
    {
        while (FBits >= 8) {
            FBits -= 8;
            FOut[FUsed++] = std::uint8_t(FWindow >> FBits);
        }
        if (FBits > 0)
            FOut[FUsed++] = std::uint8_t(FWindow << (8 - FBits));
        FBits = 0;
        FOut.resize(FUsed);
    }

private:
    std::vector<std::uint8_t>& FOut;
    std::size_t FUsed = 0;
    std::uint64_t FWindow = 0;
    int FBits = 0;
};

// (prefix code, next byte) -> code, open addressing; each slot holds the
// 20-bit key above the 12-bit code.
class TLZWTable {
public:
    TLZWTable() { Clear(); }
    void Clear() { std::fill(std::begin(FSlots), std::end(FSlots), kLZWEmpty); }
    // The code of the string, or the slot where it would go (as ~slot).
    std::uint32_t Find(std::uint32_t key, std::size_t& slot) const
    {
        slot = (key * 2654435761u) >> (32 - kLZWHashBits);
        for (;;) {
            const std::uint32_t entry = FSlots[slot];
            if (entry == kLZWEmpty)
                return kLZWEmpty;
            if ((entry >> 12) == key)
                return entry & 0xFFF;
            slot = (slot + 1) & (kSlots - 1);
        }
    }
    void Put(std::size_t slot, std::uint32_t key, std::uint32_t code) { FSlots[slot] = (key << 12) | code; }

private:
    static constexpr std::size_t kSlots = std::size_t(1) << kLZWHashBits;
    std::uint32_t FSlots[kSlots];
};

void EncodeDeflate(std::span<const std::uint8_t> raw, std::vector<std::uint8_t>& out)
{
    struct TCompressorFree {
        void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
    };
    // MinGW frees a thread's thread_local storage before it destroys what
    // lives there: its threads make one a call.
#if defined(__MINGW32__)
    const std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
#else
    thread_local std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
#endif
    if (!compressor)
        throw std::bad_alloc();
    out.resize(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    const std::size_t written =
        libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), out.data(), out.size());
    if (written == 0)
        throw std::logic_error("Deflate bound too small");
    out.resize(written);
}

// The host is little-endian.
void PutWordInOrder(std::uint8_t* to, std::uint16_t value, bool bigEndian)
{
    const std::uint16_t stored = bigEndian ? __builtin_bswap16(value) : value;
    std::memcpy(to, &stored, sizeof stored);
}

// One row in the file's bytes, differenced from the pixel before when asked.
void PackRow(const std::uint16_t* words, const TImageToPack& image, std::uint8_t* to)
{
    const std::size_t count = std::size_t(image.Width) * std::size_t(image.SamplesPerPixel);
    const std::size_t channels = std::size_t(image.SamplesPerPixel);
    const bool differences = image.Format.Predictor == 2;
    if (image.Format.BitsPerSample == 8) {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = WordToByte(words[i]);
        if (differences)
            for (std::size_t i = count; i-- > channels;)
                to[i] = std::uint8_t(to[i] - to[i - channels]);
        return;
    }
    if (!differences) {
        if (image.BigEndian)
            for (std::size_t i = 0; i < count; ++i)
                PutWordInOrder(to + 2 * i, words[i], true);
        else
            std::memcpy(to, words, count * 2);
        return;
    }
    const std::size_t first = std::min(channels, count);
    for (std::size_t i = 0; i < first; ++i)
        PutWordInOrder(to + 2 * i, words[i], image.BigEndian);
    // A loop for each order, so that each is vectorised.
    if (image.BigEndian)
        for (std::size_t i = first; i < count; ++i)
            PutWordInOrder(to + 2 * i, std::uint16_t(words[i] - words[i - channels]), true);
    else
        for (std::size_t i = first; i < count; ++i)
            PutWordInOrder(to + 2 * i, std::uint16_t(words[i] - words[i - channels]), false);
}

struct TStripBuffers {
    std::vector<std::uint8_t> Raw;
};

void EncodeStrip(const TImageToPack& image, std::uint32_t rowsPerStrip, std::size_t strip, TStripBuffers& buffers,
                 std::vector<std::uint8_t>& out)
{
    const std::uint64_t rowBytes = PackedRowBytes(image.Width, image.SamplesPerPixel, image.Format.BitsPerSample);
    const std::size_t firstRow = strip * rowsPerStrip;
    const std::size_t rows = std::min<std::size_t>(rowsPerStrip, image.Rows.Count - firstRow);
    buffers.Raw.resize(std::size_t(rowBytes) * rows);
    for (std::size_t r = 0; r < rows; ++r)
        PackRow(image.Rows.First + (firstRow + r) * image.Rows.StrideWords, image, buffers.Raw.data() + r * rowBytes);
    out.clear();
    switch (image.Format.Compression) {
    case kCompressionLZW:
        out = EncodeLZW(buffers.Raw);
        break;
    case kCompressionDeflate:
        EncodeDeflate(buffers.Raw, out);
        break;
    case kCompressionPackBits:
        for (std::size_t r = 0; r < rows; ++r)  // each row on its own, as readers expect
            AppendPackBits(std::span(buffers.Raw).subspan(r * rowBytes, std::size_t(rowBytes)), out);
        break;
    default:
        out.swap(buffers.Raw);
        break;
    }
}

unsigned EncodingThreads(std::size_t strips)
{
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads));
    return unsigned(std::min<std::size_t>(cores, strips));
}

// Encodes strips [first, end) into `encoded`, a thread per buffer.
void EncodeBatch(const TImageToPack& image, std::uint32_t rowsPerStrip, std::size_t first, std::size_t end,
                 std::vector<std::vector<std::uint8_t>>& encoded, std::vector<TStripBuffers>& buffers)
{
    ShareItems(unsigned(buffers.size()), end - first, [&](unsigned thread, std::size_t i) {
        EncodeStrip(image, rowsPerStrip, first + i, buffers[thread], encoded[i]);
        return true;
    });
}

}  // namespace

TSaveFormat NormalizeSaveFormat(const TSaveFormat& format)
{
    TSaveFormat normal = format;
    if (normal.Compression == kCompressionOldDeflate)
        normal.Compression = kCompressionDeflate;
    if (normal.Compression != kCompressionLZW && normal.Compression != kCompressionDeflate)
        normal.Predictor = 1;
    return normal;
}

std::uint64_t PackedRowBytes(std::int32_t width, std::int32_t samplesPerPixel, std::int32_t bitsPerSample)
{
    return std::uint64_t(width) * std::uint64_t(samplesPerPixel) * std::uint64_t(bitsPerSample / 8);
}

std::uint32_t RowsPerStripFor(std::uint64_t rowBytes, std::int32_t height)
{
    const std::uint64_t rows = std::max<std::uint64_t>(1, kStripTargetBytes / std::max<std::uint64_t>(rowBytes, 1));
    return std::uint32_t(std::min<std::uint64_t>(rows, std::uint64_t(std::max(height, 1))));
}

TWrittenStrips WritePackedStrips(TByteWriter& out, const TImageToPack& image)
{
    TWrittenStrips strips;
    const std::uint64_t rowBytes = PackedRowBytes(image.Width, image.SamplesPerPixel, image.Format.BitsPerSample);
    strips.RowsPerStrip = RowsPerStripFor(rowBytes, std::int32_t(image.Rows.Count));
    AppendPackedStrips(out, image, strips);
    return strips;
}

void AppendPackedStrips(TByteWriter& out, const TImageToPack& image, TWrittenStrips& strips)
{
    const std::size_t count = (image.Rows.Count + strips.RowsPerStrip - 1) / strips.RowsPerStrip;
    const unsigned threads = EncodingThreads(count);
    const std::size_t batch = std::size_t(threads) * kStripsPerThreadInBatch;
    std::vector<std::vector<std::uint8_t>> encoded(batch);
    std::vector<TStripBuffers> buffers(threads);
    for (std::size_t first = 0; first < count; first += batch) {
        const std::size_t end = std::min(count, first + batch);
        EncodeBatch(image, strips.RowsPerStrip, first, end, encoded, buffers);
        for (std::size_t i = 0; i < end - first; ++i) {
            strips.Offsets.push_back(out.Position());
            strips.ByteCounts.push_back(encoded[i].size());
            out.PutBytes(encoded[i]);
        }
    }
}

std::vector<std::uint8_t> EncodeLZW(std::span<const std::uint8_t> raw)
{
    std::vector<std::uint8_t> out;
    // A code for each byte at most, a clear code every few thousand, the first and the last.
    TCodeWriter codes(out, raw.size() + raw.size() / 1024 + 4);
    auto table = std::make_unique<TLZWTable>();
    int width = kLZWMinWidth;
    std::uint32_t next = kLZWFirstFree;
    codes.Put(kLZWClear, width);
    // After each new entry the decoder, one entry behind, widens its codes
    // when the next code would not fit.
    auto grow = [&] {
        ++next;
        if (next == kLZWLastBeforeClear) {
            codes.Put(kLZWClear, width);
            table->Clear();
            next = kLZWFirstFree;
            width = kLZWMinWidth;
        } else if (next > (1u << width) - 1 && width < kLZWMaxWidth) {
            ++width;
        }
    };
    if (!raw.empty()) {
        std::uint32_t prefix = raw[0];
        for (std::size_t i = 1; i < raw.size(); ++i) {
            const std::uint32_t key = (prefix << 8) | raw[i];
            std::size_t slot = 0;
            const std::uint32_t found = table->Find(key, slot);
            if (found != kLZWEmpty) {
                prefix = found;
                continue;
            }
            codes.Put(prefix, width);
            table->Put(slot, key, next);
            grow();
            prefix = raw[i];
        }
        codes.Put(prefix, width);
        // The decoder adds one more entry on reading the last code.
        ++next;
        if (next == kLZWLastBeforeClear) {
            codes.Put(kLZWClear, width);
            width = kLZWMinWidth;
        } else if (next > (1u << width) - 1 && width < kLZWMaxWidth) {
            ++width;
        }
    }
    codes.Put(kLZWEndOfInformation, width);
    codes.Finish();
    return out;
}

void AppendPackBits(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out)
{
    std::size_t i = 0;
    const std::size_t n = row.size();
    while (i < n) {
        std::size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out.push_back(std::uint8_t(257 - run));  // -(run - 1)
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // Literals up to the next run of three or 128 bytes.
        const std::size_t start = i;
        while (i < n && i - start < 128) {
            if (i + 2 < n && row[i] == row[i + 1] && row[i] == row[i + 2])
                break;
            ++i;
        }
        out.push_back(std::uint8_t(i - start - 1));
        out.insert(out.end(), row.begin() + std::ptrdiff_t(start), row.begin() + std::ptrdiff_t(i));
    }
}
