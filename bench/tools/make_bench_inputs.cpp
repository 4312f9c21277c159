// Writes the benchmark inputs once: a 9000 x 6000 RGB 16-bit scan as a
// little-endian file of many strips, a big-endian file and a planar file.
// Plain byte writing, so the inputs do not depend on the code they measure.
//
//   make_bench_inputs [folder]     (default /var/tmp/vellora-bench)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes the same computed picture to up to three TIFF files, varying byte order and sample
// layout. main skips an input whose file is already long enough and hands the others to
// WriteInput. That function streams header, pixel rows, strip tables and directory in one forward
// pass through TOut, noting positions as it goes. The header's directory offset is known only at
// the end, so a second stream patches it in.
constexpr std::uint32_t kWidth = 9000;
constexpr std::uint32_t kHeight = 6000;
constexpr std::uint32_t kChannels = 3;
constexpr std::uint32_t kRowsPerStrip = 16;

struct TInput {
    const char* Name;
    bool BigEndian;
    bool Planar;
};

constexpr TInput kInputs[] = {
    {"scan-le.tif", false, false},
    {"scan-be.tif", true, false},
    {"scan-planar.tif", false, true},
};

// Byte order is fixed at construction and applies to Word, Cardinal and Entry; Bytes passes data
// through unchanged. Write errors stay set in the stream, so one Good call after many writes is
// enough.
class TOut {
public:
    TOut(const std::string& path, bool bigEndian)
        : FFile(path, std::ios::binary | std::ios::trunc), FBigEndian(bigEndian)
    {
    }
    bool Good() const { return FFile.good(); }
    std::uint64_t Position() { return std::uint64_t(FFile.tellp()); }
    void Bytes(const void* p, std::size_t n) { FFile.write(static_cast<const char*>(p), std::streamsize(n)); }
    void Word(std::uint16_t v)
    {
        // Shifts pick the bytes, so the host's own order plays no part: 0x1234 goes out as 12 34
        // when big-endian and 34 12 otherwise.
        const std::uint8_t b[2] = {std::uint8_t(FBigEndian ? v >> 8 : v), std::uint8_t(FBigEndian ? v : v >> 8)};
        Bytes(b, 2);
    }
    void Cardinal(std::uint32_t v)
    {
        Word(std::uint16_t(FBigEndian ? v >> 16 : v));
        Word(std::uint16_t(FBigEndian ? v : v >> 16));
    }
    void Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value)
    {
        Word(tag);
        Word(type);
        Cardinal(count);
        // TIFF left-justifies a short value in the four-byte field. A big-endian 16 must be 00 10
        // 00 00, where Cardinal would give 00 00 00 10. Three shorts need six bytes, so their
        // entry carries an offset instead.
        if (type == 3 && count == 1) {
            Word(std::uint16_t(value));
            Word(0);
        } else {
            Cardinal(value);
        }
    }

private:
    std::ofstream FFile;
    bool FBigEndian;
};

// A smooth scan-like picture with a little grain, using both bytes of a sample.
std::uint16_t SampleAt(std::uint32_t x, std::uint32_t y, std::uint32_t c)
{
    std::uint32_t grain = (x * 2654435761u) ^ (y * 40503u) ^ (c * 97u);
    grain ^= grain >> 13;
    // The cast keeps the low 16 bits: at x 8999, y 5999, c 2 the sum before grain is 104988,
    // stored as 39452.
    return std::uint16_t((x * 5 + y * 7 + c * 9000) + (grain & 0xFF));
}

void PutSample(std::vector<std::uint8_t>& row, std::size_t i, std::uint16_t v, bool bigEndian)
{
    row[2 * i] = std::uint8_t(bigEndian ? v >> 8 : v);
    row[2 * i + 1] = std::uint8_t(bigEndian ? v : v >> 8);
}

bool WriteInput(const std::string& path, const TInput& input)
{
    TOut out(path, input.BigEndian);
    out.Bytes(input.BigEndian ? "MM" : "II", 2);
    out.Word(42);
    out.Cardinal(0);  // the directory offset, set at the end

    std::vector<std::uint32_t> offsets, byteCounts;
    const std::uint32_t planes = input.Planar ? kChannels : 1;
    const std::uint32_t samplesPerRow = input.Planar ? kWidth : kWidth * kChannels;
    std::vector<std::uint8_t> row(std::size_t(samplesPerRow) * 2);
    for (std::uint32_t plane = 0; plane < planes; ++plane) {
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            // y restarts with each plane, so no strip spans two planes: 375 strips interleaved,
            // 1125 planar.
            if (y % kRowsPerStrip == 0) {
                offsets.push_back(std::uint32_t(out.Position()));
                // A full strip is 16 * 27000 * 2 = 864000 bytes interleaved, or 288000 planar. The
                // minimum shortens the last strip if the height is not a multiple of 16.
                byteCounts.push_back(std::min(kRowsPerStrip, kHeight - y) * samplesPerRow * 2);
            }
            for (std::uint32_t i = 0; i < samplesPerRow; ++i) {
                const std::uint32_t x = input.Planar ? i : i / kChannels;
                // Interleaved, i = 5 is x 1, channel 2; planar, the channel is the plane being
                // written.
                const std::uint32_t c = input.Planar ? plane : i % kChannels;
                PutSample(row, i, SampleAt(x, y, c), input.BigEndian);
            }
            out.Bytes(row.data(), row.size());
        }
    }

    const auto offsetsAt = std::uint32_t(out.Position());
    for (const auto v : offsets)
        out.Cardinal(v);
    const auto countsAt = std::uint32_t(out.Position());
    for (const auto v : byteCounts)
        out.Cardinal(v);
    const auto bitsAt = std::uint32_t(out.Position());
    for (std::uint32_t c = 0; c < kChannels; ++c)
        out.Word(16);

    const auto directoryAt = std::uint32_t(out.Position());
    // Must equal the number of Entry calls below, which TIFF wants in ascending tag order.
    out.Word(10);
    out.Entry(256, 4, 1, kWidth);
    out.Entry(257, 4, 1, kHeight);
    out.Entry(258, 3, kChannels, bitsAt);
    out.Entry(259, 3, 1, 1);
    out.Entry(262, 3, 1, 2);
    out.Entry(273, 4, std::uint32_t(offsets.size()), offsetsAt);
    out.Entry(277, 3, 1, kChannels);
    out.Entry(278, 3, 1, kRowsPerStrip);
    out.Entry(279, 4, std::uint32_t(byteCounts.size()), countsAt);
    out.Entry(284, 3, 1, input.Planar ? 2 : 1);
    // A zero offset to the next directory ends the chain.
    out.Cardinal(0);
    if (!out.Good())
        return false;

    // Opening with in as well as out keeps the contents; out alone would truncate the file.
    std::fstream patch(path, std::ios::binary | std::ios::in | std::ios::out);
    patch.seekp(4);
    const std::uint8_t at[4] = {
        std::uint8_t(input.BigEndian ? directoryAt >> 24 : directoryAt),
        std::uint8_t(input.BigEndian ? directoryAt >> 16 : directoryAt >> 8),
        std::uint8_t(input.BigEndian ? directoryAt >> 8 : directoryAt >> 16),
        std::uint8_t(input.BigEndian ? directoryAt : directoryAt >> 24),
    };
    patch.write(reinterpret_cast<const char*>(at), 4);
    return patch.good();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "/var/tmp/vellora-bench";
    std::filesystem::create_directories(folder);
    for (const TInput& input : kInputs) {
        const std::filesystem::path path = folder / input.Name;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        // The pixels alone take 324000000 bytes and a finished file is longer, so one cut off
        // within its pixels is written again. A missing file sets error and is written too.
        if (!error && size > std::uint64_t(kWidth) * kHeight * kChannels * 2) {
            std::printf("%s: present\n", path.c_str());
            continue;
        }
        std::printf("%s: writing...\n", path.c_str());
        std::fflush(stdout);
        if (!WriteInput(path.string(), input)) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
