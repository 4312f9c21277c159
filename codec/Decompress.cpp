// LZW, PackBits and Deflate (through libdeflate) for strips and tiles.
#include "Decompress.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Refuse.h"
#include "TIFFReader.h"

namespace {

constexpr std::uint16_t kLZWClear = 256;
constexpr std::uint16_t kLZWEndOfInformation = 257;
constexpr std::uint16_t kLZWFirstFree = 258;
constexpr int kLZWMinWidth = 9;
constexpr int kLZWMaxWidth = 12;
constexpr std::size_t kLZWTableSize = std::size_t(1) << kLZWMaxWidth;
constexpr std::size_t kShortString = 16;

// A 9-bit code gives at most a string of the table's size.
constexpr std::uint64_t kLZWMaxExpansion = kLZWTableSize * 8 / kLZWMinWidth + 1;
// Deflate's longest match per shortest code: 258 bytes from 2 bits.
constexpr std::uint64_t kDeflateMaxExpansion = 1032;
// A 2-byte run gives 128 bytes.
constexpr std::uint64_t kPackBitsMaxExpansion = 64;

[[noreturn]] void RefuseShort() { Refuse("Сжатые данные закончились раньше изображения"); }

// MSB-first codes of a growing width.
class TCodeReader {
public:
    explicit TCodeReader(std::span<const std::uint8_t> input) : FNext(input.data()), FEnd(input.data() + input.size())
    {
    }

    // False when the input holds no whole code any more.
    bool Read(int width, std::uint32_t& code)
    {
        if (FBits < width && FEnd - FNext >= 4) {  // four bytes at once while they last
            std::uint32_t next;
            std::memcpy(&next, FNext, 4);
            FWindow = (FWindow << 32) | __builtin_bswap32(next);
            FNext += 4;
            FBits += 32;
        }
        while (FBits < width && FNext < FEnd) {
            FWindow = (FWindow << 8) | *FNext++;
            FBits += 8;
        }
        if (FBits < width)
            return false;
        FBits -= width;
        code = std::uint32_t(FWindow >> FBits) & ((1u << width) - 1);
        return true;
    }

private:
    const std::uint8_t* FNext;
    const std::uint8_t* FEnd;
    std::uint64_t FWindow = 0;
    int FBits = 0;
};

// Every table string already stands in the output: a code's entry is where
// its string was written and how long it is, and a new entry is the
// previous string one byte longer, the byte that follows it there.
void DecodeLZW(std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    if (input.size() >= 2 && input[0] == 0 && (input[1] & 1) != 0)
        Refuse("Старый вариант LZW (до TIFF 6.0) не поддерживается");
    std::uint32_t start[kLZWTableSize];
    std::uint16_t length[kLZWTableSize];
    TCodeReader codes(input);
    std::uint8_t* out = output.data();
    const std::size_t size = output.size();
    std::size_t position = 0;
    std::uint32_t next = kLZWFirstFree;
    int width = kLZWMinWidth;
    bool havePrevious = false;
    std::uint32_t previousStart = 0, previousLength = 0;
    std::uint32_t code = 0;
    while (position < size && codes.Read(width, code)) {
        if (code == kLZWClear) {
            next = kLZWFirstFree;
            width = kLZWMinWidth;
            havePrevious = false;
            continue;
        }
        if (code == kLZWEndOfInformation)
            break;
        if (code < 256) {
            out[position] = std::uint8_t(code);
            if (havePrevious && next < kLZWTableSize) {
                start[next] = previousStart;
                length[next++] = std::uint16_t(previousLength + 1);
            }
            previousStart = std::uint32_t(position++);
            previousLength = 1;
        } else {
            if (!havePrevious || code > next)
                Refuse("Повреждённые LZW-данные: неизвестный код");
            // The code just about to be made (KwKwK) is the previous
            // string and its own first byte: the same entry as any other.
            if (next < kLZWTableSize) {
                start[next] = previousStart;
                length[next++] = std::uint16_t(previousLength + 1);
            }
            const std::uint32_t from = start[code];
            const std::size_t n = std::min<std::size_t>(length[code], size - position);
            if (n <= kShortString && from + n <= position && size - position >= kShortString) {
                // Most strings are short: one fixed copy, loaded before it is
                // stored; the bytes past the string are written over next.
                std::uint8_t block[kShortString];
                std::memcpy(block, out + from, kShortString);
                std::memcpy(out + position, block, kShortString);
            } else if (from + n <= position) {
                std::memcpy(out + position, out + from, n);
            } else {
                for (std::size_t i = 0; i < n; ++i)  // overlaps its own end
                    out[position + i] = out[from + i];
            }
            previousStart = std::uint32_t(position);
            previousLength = length[code];
            position += n;
        }
        havePrevious = true;
        // One code early, as every TIFF LZW writer switches.
        if (next + 1 >= (1u << width) && width < kLZWMaxWidth)
            ++width;
    }
    if (position < size)
        RefuseShort();
}

void DecodePackBits(std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    std::size_t in = 0, out = 0;
    while (out < output.size() && in < input.size()) {
        const auto n = static_cast<std::int8_t>(input[in++]);
        if (n >= 0) {
            const std::size_t count = std::size_t(n) + 1;
            if (count > input.size() - in)
                RefuseShort();
            const std::size_t taken = std::min(count, output.size() - out);
            std::memcpy(output.data() + out, input.data() + in, taken);
            in += count;
            out += taken;
        } else if (n != -128) {
            if (in == input.size())
                RefuseShort();
            const std::size_t count = std::min<std::size_t>(std::size_t(1 - n), output.size() - out);
            std::memset(output.data() + out, input[in++], count);
            out += count;
        }
    }
    if (out < output.size())
        RefuseShort();
}

struct TDecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

void DecodeDeflate(std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    // One per thread: making one costs more than a small tile's decoding.
    // MinGW frees a thread's thread_local storage before it destroys what
    // lives there: its threads make one a call.
#if defined(__MINGW32__)
    const std::unique_ptr<libdeflate_decompressor, TDecompressorFree> decompressor(libdeflate_alloc_decompressor());
#else
    thread_local std::unique_ptr<libdeflate_decompressor, TDecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
#endif
    if (!decompressor)
        throw std::bad_alloc();
    std::size_t written = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(decompressor.get(), input.data(), input.size(),
                                                                output.data(), output.size(), &written);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
        Refuse("Сжатый сегмент распаковывается в больше данных, чем его место в изображении");
    if (result != LIBDEFLATE_SUCCESS)
        Refuse("Повреждённые Deflate-данные");
    if (written < output.size())
        RefuseShort();
}

void CopyPlain(std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    if (input.size() < output.size())
        RefuseShort();
    std::memcpy(output.data(), input.data(), output.size());
}

}  // namespace

std::uint64_t MaxExpansion(std::uint16_t compression)
{
    switch (compression) {
    case kCompressionNone:
        return 1;
    case kCompressionLZW:
        return kLZWMaxExpansion;
    case kCompressionDeflate:
    case kCompressionOldDeflate:
        return kDeflateMaxExpansion;
    case kCompressionPackBits:
        return kPackBitsMaxExpansion;
    default:
        return 0;
    }
}

void Decompress(std::uint16_t compression, std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    switch (compression) {
    case kCompressionNone:
        CopyPlain(input, output);
        break;
    case kCompressionLZW:
        DecodeLZW(input, output);
        break;
    case kCompressionDeflate:
    case kCompressionOldDeflate:
        DecodeDeflate(input, output);
        break;
    case kCompressionPackBits:
        DecodePackBits(input, output);
        break;
    default:
        Refuse("Неподдерживаемое сжатие");
    }
}
