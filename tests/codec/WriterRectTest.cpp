// A rectangle written straight from the source rows gives exactly the file
// of the same samples cut out first.
#include <gtest/gtest.h>

#include "TIFFWriter.h"
#include "WriterTestSupport.h"

using namespace writer_test;

namespace {

// Offsets and sizes count pixels. Samples is the number of interleaved words per pixel, so a
// source holds SourceWidth * SourceHeight * Samples words.
struct TRectCase {
    const char* Name;
    std::int32_t SourceWidth, SourceHeight, Samples;
    std::int32_t X, Y, Width, Height;
};

std::vector<std::uint16_t> Numbered(std::size_t count)
{
    // The product wraps at 16 bits, but the multiplier is odd, so no word returns within 65536
    // samples; the row begins 0x0102, 0x9F39. Reading from a neighbouring row or column therefore
    // changes the bytes.
    std::vector<std::uint16_t> words(count);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = static_cast<std::uint16_t>(i * 0x9E37 + 0x0102);  // both bytes differ from sample to sample
    return words;
}

// Builds the expected samples one by one, row after row. A pixel's first word lies at (y *
// SourceWidth + x) * Samples: for "inside", x = 1 and y = 1 in a source 9 wide with 3 samples give
// (9 + 1) * 3 = 30.
std::vector<std::uint16_t> CutByHand(const std::vector<std::uint16_t>& source, const TRectCase& c)
{
    std::vector<std::uint16_t> cut;
    for (std::int32_t y = c.Y; y < c.Y + c.Height; ++y)
        for (std::int32_t x = c.X; x < c.X + c.Width; ++x)
            for (std::int32_t s = 0; s < c.Samples; ++s)
                cut.push_back(source[(std::size_t(y) * c.SourceWidth + x) * c.Samples + s]);
    return cut;
}

}  // namespace

TEST(WriterRect, SameBytesAsTheCutSamples)
{
    const TRectCase cases[] = {
        {"top left corner", 9, 7, 1, 0, 0, 3, 2},
        {"top edge", 9, 7, 2, 3, 0, 4, 3},
        {"top right corner", 9, 7, 3, 6, 0, 3, 2},
        {"left edge", 9, 7, 4, 0, 2, 5, 3},
        {"right edge", 9, 7, 1, 5, 3, 4, 2},
        {"bottom left corner", 9, 7, 2, 0, 5, 2, 2},
        {"bottom edge", 9, 7, 3, 2, 6, 6, 1},
        {"bottom right corner", 9, 7, 4, 8, 6, 1, 1},
        {"inside", 9, 7, 3, 1, 1, 7, 5},
        {"whole rows", 9, 7, 3, 0, 2, 9, 4},
        {"whole image", 9, 7, 2, 0, 0, 9, 7},
        // More rows than one gathered write takes, and more samples than
        // one swap buffer holds, with rows split across buffers.
        {"large", 1501, 1100, 3, 50, 20, 1400, 1050},
    };
    const TTIFFTagList extra = {TextTag(270, "Scan 0001"), InlineTag(258, 3, 1, 16)};
    const std::vector<TNestedIFD> nested = {{34665, {TextTag(36867, "2024:05:06 07:08:09")}}};
    for (const TRectCase& c : cases) {
        const std::vector<std::uint16_t> source = Numbered(std::size_t(c.SourceWidth) * c.SourceHeight * c.Samples);
        const std::vector<std::uint16_t> cut = CutByHand(source, c);
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.Name << (bigEndian ? " MM" : " II"));
            TScratchFolder folder;
            TCropTIFF().SaveWordsAsTIFF(folder.File("cut.tif"), c.Width, c.Height, c.Samples, cut, bigEndian, extra,
                                        nested);
            const TSampleRect rect{source, c.SourceWidth, c.SourceHeight, c.X, c.Y, c.Width, c.Height};
            TCropTIFF().SaveRectAsTIFF(folder.File("rect.tif"), rect, c.Samples, bigEndian, extra, nested);
            // Both saves get the same tags and byte order, so the whole files must match, not only
            // the pixels. The assertion ends the test at the first mismatch, and the trace names
            // the case.
            ASSERT_EQ(ReadFileBytes(folder.File("rect.tif")), ReadFileBytes(folder.File("cut.tif")));
        }
    }
}

TEST(WriterRect, RectangleOutsideTheSourceOrAShortSourceIsRefusedBeforeAnyFile)
{
    struct TCase {
        const char* Message;
        std::size_t SourceWords;
        std::int32_t X, Y, Width, Height;
    };
    // The source is 4 by 3 with one sample, so 12 words are needed and the first case offers 11. X
    // = 3 with width 2 ends at column 5 of 4, and Y = 2 with height 2 ends at row 4 of 3.
    const TCase cases[] = {
        {"Несоответствие длины PixelData", 4 * 3 - 1, 0, 0, 2, 2},
        {"Рамка выходит за пределы изображения", 4 * 3, 3, 0, 2, 2},
        {"Рамка выходит за пределы изображения", 4 * 3, 0, 2, 2, 2},
        {"Рамка выходит за пределы изображения", 4 * 3, -1, 0, 2, 2},
        {"Ширина должна быть > 0", 4 * 3, 0, 0, 0, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        TScratchFolder folder;
        const std::vector<std::uint16_t> source(c.SourceWords);
        const TSampleRect rect{source, 4, 3, c.X, c.Y, c.Width, c.Height};
        try {
            TCropTIFF().SaveRectAsTIFF(folder.File("out.tif"), rect, 1, false, {}, {});
            ADD_FAILURE() << "no refusal";
        } catch (const ETIFFError& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
        // A leftover temporary file would fail this too, not just an output file.
        EXPECT_TRUE(folder.Names().empty());
    }
}
