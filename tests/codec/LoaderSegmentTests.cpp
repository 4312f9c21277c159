// Damaged compressed strips and tiles: each is refused with its message
// and nothing is written past the segment's place.
#include <gtest/gtest.h>

#include "LoaderFixtures.h"

namespace {

using namespace loaderfixtures;
using Bytes = std::vector<std::uint8_t>;

// A 2 x 2 grey image whose one strip (or tile) holds `data`.
std::vector<std::uint8_t> PackedGrey(std::uint16_t compression, const Bytes& data, bool tiled = false,
                                     std::uint32_t segments = 1, std::uint32_t tileSide = 16)
{
    TTiffBytes b(false);
    const std::uint32_t at = b.Append(data);
    auto entries = readerfixtures::GreyImageEntries(b, 2, 2);
    entries = readerfixtures::With(entries, b.Short(259, {compression}));
    // All segments point at the same bytes. A count of 2 therefore tests the number of segments
    // without adding data.
    const std::vector<std::uint32_t> offsets(segments, at), counts(segments, std::uint32_t(data.size()));
    if (tiled) {
        // Tiled files describe their data in 322 to 325, so the strip offsets and byte counts are
        // taken out first.
        entries = readerfixtures::Without(readerfixtures::Without(entries, 273), 279);
        entries = readerfixtures::With(entries, b.Long(322, {tileSide}));
        entries = readerfixtures::With(entries, b.Long(323, {tileSide}));
        entries = readerfixtures::With(entries, b.Long(324, offsets));
        entries = readerfixtures::With(entries, b.Long(325, counts));
    } else {
        entries = readerfixtures::With(entries, b.Long(273, offsets));
        entries = readerfixtures::With(entries, b.Long(279, counts));
    }
    return b.Finish(entries);
}

// The image needs 2 x 2 x 2 = 8 bytes, a 16 x 16 tile 512. So 100 bytes are too few for a plain
// tile, and since one tile covers the image, two are too many. PackBits byte 0x05 announces six
// literal bytes where two follow; 0xFE announces a run whose byte is missing. A tile side of 65536
// gives 2^32 pixels, which is 0 in 32-bit arithmetic, so that size must be computed in wider
// numbers.
TEST(LoaderSegments, DamagedSegmentsAreRefused)
{
    const Bytes zlibOf100Zeros = {120, 156, 99, 96, 160, 61, 0, 0, 0, 100, 0, 1};
    const struct {
        const char* Name;
        std::vector<std::uint8_t> File;
        const char* Refusal;
    } cases[] = {
        {"LZW code before any string", PackedGrey(5, {0x80, 0x4B, 0x00}), "Повреждённые LZW-данные: неизвестный код"},
        {"LZW of the old kind", PackedGrey(5, {0x00, 0x01, 0x00}),
         "Старый вариант LZW (до TIFF 6.0) не поддерживается"},
        {"LZW ending early", PackedGrey(5, {0x80, 0x00}), "Сжатые данные закончились раньше изображения"},
        {"Deflate garbage", PackedGrey(8, {0xFF, 0xFF, 0xFF, 0xFF}), "Повреждённые Deflate-данные"},
        {"Deflate longer than its place", PackedGrey(8, zlibOf100Zeros),
         "Сжатый сегмент распаковывается в больше данных, чем его место в изображении"},
        {"PackBits literal past the data", PackedGrey(32773, {0x05, 1, 2}),
         "Сжатые данные закончились раньше изображения"},
        {"PackBits run without its byte", PackedGrey(32773, {0x01, 1, 2, 0xFE}),
         "Сжатые данные закончились раньше изображения"},
        {"uncompressed tile too short", PackedGrey(1, Bytes(100), true),
         "Тайл 0 слишком мал для своей части изображения (100 байт)"},
        {"a tile too many", PackedGrey(1, Bytes(512), true, 2),
         "Несоответствие количества тайлов: ожидалось 1, получено 2"},
        {"a tile of 4 GiB", PackedGrey(8, zlibOf100Zeros, true, 1, 0xFFFFFFF0), "Тайл больше изображения"},
        {"a tile of 8 GiB in all", PackedGrey(8, zlibOf100Zeros, true, 1, 65536), "Тайл больше изображения"},
        {"a compressed strip too many", PackedGrey(8, zlibOf100Zeros, false, 2),
         "Несоответствие количества стрипов: ожидалось 1, получено 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The whole message is compared, so a file refused for another reason fails the case.
        EXPECT_EQ(LoadBytes(c.File).Refusal, c.Refusal);
    }
}

// Strips are decoded on two threads; a damaged one on either is refused.
TEST(LoaderSegments, ADamagedStripAmongManyIsRefused)
{
    // One damaged strip lies in the first half of the sixteen, the other in the second.
    for (const std::size_t damaged : {4, 9}) {
        SCOPED_TRACE(damaged);
        TTiffBytes b(false);
        std::vector<std::uint32_t> offsets, counts;
        for (std::size_t i = 0; i < 16; ++i) {
            // 0x03 announces four literal bytes, exactly one row of two 16-bit samples. 0x05
            // announces six, but one follows.
            const Bytes strip = i == damaged ? Bytes{0x05, 1} : Bytes{0x03, 1, 2, 3, 4};
            offsets.push_back(b.Append(strip));
            counts.push_back(std::uint32_t(strip.size()));
        }
        auto entries = readerfixtures::GreyImageEntries(b, 2, 16);
        entries = readerfixtures::With(entries, b.Short(259, {32773}));
        // One row per strip makes the 16 rows need all 16 strips, so the count is right and only
        // the contents can be refused.
        entries = readerfixtures::With(entries, b.Short(278, {1}));
        entries = readerfixtures::With(entries, b.Long(273, offsets));
        entries = readerfixtures::With(entries, b.Long(279, counts));
        EXPECT_EQ(LoadBytes(b.Finish(entries)).Refusal, "Сжатые данные закончились раньше изображения");
    }
}

// PackBits runs, literals and the no-op byte, cut off where the image ends.
TEST(LoaderSegments, PackBitsFillsExactlyItsPlace)
{
    // 0x80 does nothing; 0xFD repeats 0x12 four times; 0x01 copies the two bytes 0x34 0x56, which
    // read 0x5634 in II order. 0xFE asks for three times 0x99, but only two of the 8 bytes are
    // left, so the third is dropped without a refusal.
    const TLoadResult r = LoadBytes(PackedGrey(32773, {0x80, 0xFD, 0x12, 0x01, 0x34, 0x56, 0xFE, 0x99}));
    ASSERT_EQ(r.Refusal, "");
    EXPECT_EQ(r.Samples, (std::vector<std::uint16_t>{0x1212, 0x1212, 0x5634, 0x9999}));
}

}  // namespace
