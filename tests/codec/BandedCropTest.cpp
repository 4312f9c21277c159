// A rectangle of a compressed scan cut a band at a time is the file the
// whole decode writes of it, byte for byte, on every packing the reader
// decodes; damage inside the rectangle is refused as the load refuses it,
// damage outside it is never read; the overview's stepped rows are the
// decoded scan's rows.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "CropTIFFUnit.h"
#include "LibTiffOracle.h"
#include "TempFolder.h"

namespace {

// One source to cut: its packing and layout.
struct TCase {
    const char* Name;
    std::uint32_t Width, Height;
    std::uint16_t Samples, Compression, Bits = 16, Predictor = 1;
    std::uint32_t RowsPerStrip = 0, TileWidth = 0, TileLength = 0;  // 0: one strip, no tiles
    // As in TIFF's PlanarConfiguration, 1 keeps a pixel's samples together and 2 stores each
    // sample in a plane of its own.
    std::uint16_t Planar = 1;
    bool BigEndian = false;
};

// Samples are handed over as one 16-bit word each, whatever the depth: 61 x 47 pixels of 3 samples
// make 8601 words.
oracle::TOracleImageRequest RequestOf(const TCase& c)
{
    oracle::TOracleImageRequest r;
    r.Width = c.Width;
    r.Height = c.Height;
    r.SamplesPerPixel = c.Samples;
    r.Compression = c.Compression;
    r.BitsPerSample = c.Bits;
    r.Predictor = c.Predictor;
    r.RowsPerStrip = c.RowsPerStrip;
    r.TileWidth = c.TileWidth;
    r.TileLength = c.TileLength;
    r.Planar = c.Planar;
    r.BigEndian = c.BigEndian;
    r.Samples = oracle::PatternSamples(std::size_t(c.Width) * c.Height * c.Samples, c.Width + c.Height);
    // An 8-bit sample still travels in a 16-bit word, so the high byte is cleared to keep the
    // value within 0 to 255.
    if (c.Bits == 8)
        for (std::uint16_t& s : r.Samples)
            s &= 0xFF;
    return r;
}

constexpr std::uint16_t kLZW = COMPRESSION_LZW, kDeflate = COMPRESSION_ADOBE_DEFLATE, kPackBits = COMPRESSION_PACKBITS,
                        kNone = COMPRESSION_NONE;

// Sizes such as 47 rows in strips of 5, or 70 x 50 in tiles of 32 x 16, leave the last segments
// only partly filled, so the cuts meet those too.
const TCase kCases[] = {
    // name, width, height, samples, compression, bits, predictor, rows a strip, tile width and length, planar,
    // big-endian
    {"LZW strips, 16-bit RGB", 61, 47, 3, kLZW, 16, 1, 5},
    {"LZW strips, predictor, big-endian", 61, 47, 3, kLZW, 16, 2, 4, 0, 0, 1, true},
    {"Deflate strips, predictor, 8-bit RGB", 50, 33, 3, kDeflate, 8, 2, 3},
    {"PackBits strips, 8-bit grey", 77, 29, 1, kPackBits, 8, 1, 7},
    {"PackBits, 16-bit RGB big-endian, one strip", 40, 30, 3, kPackBits, 16, 1, 0, 0, 0, 1, true},
    {"Deflate tiles, predictor, 16-bit RGB", 70, 50, 3, kDeflate, 16, 2, 0, 32, 16},
    {"LZW tiles in planes, 8-bit big-endian", 70, 50, 3, kLZW, 8, 1, 0, 16, 16, 2, true},
    {"Deflate strips in planes, 16-bit RGB", 45, 38, 3, kDeflate, 16, 1, 6, 0, 0, 2},
    {"uncompressed 8-bit tiles", 70, 50, 3, kNone, 8, 1, 0, 16, 32},
};

struct TRect {
    std::int32_t X, Y, Width, Height;
};

// The whole image, its corners, one segment and a rectangle across the
// segments' borders.
std::vector<TRect> RectsOf(const TCase& c)
{
    const auto width = std::int32_t(c.Width), height = std::int32_t(c.Height);
    // The first column and row past the first segment. Strips have no border across, so 5 columns
    // stand in; a one-strip image has none down either and takes a third of its height, 30 / 3 =
    // 10.
    const std::int32_t across = c.TileWidth ? std::int32_t(c.TileWidth) : 5;
    const std::int32_t down =
        std::int32_t(c.TileLength ? c.TileLength : (c.RowsPerStrip ? c.RowsPerStrip : c.Height / 3));
    // For 61 x 47 in strips of 5 the fourth rectangle is {5, 5, 5, 5}, exactly the rows of strip
    // 1, and the fifth is {4, 4, 7, 7}, whose rows 4 to 10 touch strips 0, 1 and 2. The min calls
    // keep both inside the image: tiles 32 rows long in a 50-row image leave 18 rows below the
    // border. The third needs an image of at least 7 x 5.
    return {{0, 0, width, height},
            {0, 0, 1, 1},
            {width - 7, height - 5, 7, 5},
            {across, down, std::min(across, width - across), std::min(down, height - down)},
            {across - 1, down - 1, std::min(width - across + 1, across + 2), std::min(height - down + 1, down + 2)}};
}

// The reference side of the comparison: the entire scan is decoded to words first, and the
// rectangle is then taken out of that array.
std::vector<std::uint8_t> WholeDecodeCut(const TMappedTIFF& file, const std::string& path, const TRect& rect,
                                         const TTIFFTagList& tags, const TSaveFormat& format)
{
    const TSampleArray words = file.LoadWords();
    // The cut works on the span of words, so the array is held in a local that outlives the save.
    const TSampleRect cut{words.span(), file.Width(), file.Height(), rect.X, rect.Y, rect.Width, rect.Height};
    TCropTIFF().SaveRectAsTIFF(path, cut, file.SamplesPerPixel(), file.IsBigEndian(), tags, {}, format);
    return ReadFileBytes(path);
}

// Takes the same rectangle, tags and format as WholeDecodeCut, so a difference between the two
// files comes from the way the samples were cut and written.
std::vector<std::uint8_t> BandedCut(const TMappedTIFF& file, const std::string& path, const TRect& rect,
                                    const TTIFFTagList& tags, const TSaveFormat& format)
{
    file.SaveRectInBands(path, rect.X, rect.Y, rect.Width, rect.Height, tags, {}, format);
    return ReadFileBytes(path);
}

// The frame size given is the rectangle's, not the scan's. Both cuts receive one list built here,
// so building the tags cannot make them differ.
TTIFFTagList TagsOf(const TMappedTIFF& file, const TRect& rect)
{
    return BuildOutputTagSet(file.GetAllTags(), file.GetExifInteropTags(),
                             {.FrameWidth = rect.Width,
                              .FrameHeight = rect.Height,
                              .Samples = file.SamplesPerPixel(),
                              .IsBigEndian = file.IsBigEndian()})
        .ExtraTags;
}

// Cuts each rectangle in each format by both routes. The outputs reuse the names whole.tif and
// banded.tif in temp, so the source, open all the while, must have another name.
void ExpectSameCuts(const TTempFolder& temp, const std::string& source, const std::vector<TRect>& rects)
{
    const TMappedTIFF file(source);
    // "Save uncompressed" keeps the bits: eight in strips, sixteen in the plain single-strip file.
    const std::vector<TSaveFormat> formats = {file.SourceFormat(), {file.SourceFormat().BitsPerSample, 1, 1}};
    for (const TSaveFormat& format : formats)
        for (const TRect& rect : rects) {
            SCOPED_TRACE(testing::Message() << "rect " << rect.X << "," << rect.Y << " " << rect.Width << "x"
                                            << rect.Height << ", compression " << format.Compression);
            // A failed ASSERT leaves only this helper; the calling test carries on with its next
            // case.
            ASSERT_TRUE(file.CutsInBands());
            const TTIFFTagList tags = TagsOf(file, rect);
            const std::vector<std::uint8_t> whole = WholeDecodeCut(file, temp / "whole.tif", rect, tags, format);
            // Two empty files would compare equal and prove nothing.
            ASSERT_FALSE(whole.empty());
            EXPECT_TRUE(BandedCut(file, temp / "banded.tif", rect, tags, format) == whole);
        }
}

// Gives the file offset of every strip or tile, at the index TIFF numbers it by.
std::vector<std::uint64_t> SegmentOffsets(const std::string& path)
{
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), "r"), TIFFClose);
    const bool tiled = TIFFIsTiled(tif.get()) != 0;
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(tif.get()) : TIFFNumberOfStrips(tif.get());
    // libtiff hands out a pointer into its own directory data, which TIFFClose frees. The returned
    // vector copies the offsets before tif is destroyed.
    std::uint64_t* offsets = nullptr;
    TIFFGetField(tif.get(), tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets);
    return {offsets, offsets + count};
}

// Overwrites 16 bytes in place, so the file's size and its other offsets stay as they were. At
// least 16 bytes must follow the offset, since fill_n checks no bounds.
void Damage(const std::string& path, std::uint64_t at)
{
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    std::fill_n(bytes.begin() + std::ptrdiff_t(at), 16, 0xFF);
    WriteFileBytes(path, bytes);
}

}  // namespace

TEST(BandedCrop, IsTheWholeDecodesFileOnEveryPacking)
{
    const TTempFolder temp;
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const std::string source = temp / "source.tif";
        // Each case rewrites source.tif; the mapping of the previous one was local to
        // ExpectSameCuts and is gone by now.
        oracle::WriteWithLibTiff(source, RequestOf(c));
        ExpectSameCuts(temp, source, RectsOf(c));
    }
}

// Bands of a few megabytes: the rows of a band that do not fill the saved
// file's last strip wait for the next band.
TEST(BandedCrop, IsTheWholeDecodesFileAcrossSeveralBands)
{
    const TTempFolder temp;
    const std::string source = temp / "source.tif";
    // The rectangle below holds 2250 x 1200 x 3 samples of 2 bytes, 16.2 million bytes, enough for
    // several bands. Its first row, 37, lies within strip 2 (rows 32 to 47), so the cut starts in
    // the middle of a strip.
    oracle::WriteWithLibTiff(source, RequestOf({"wide", 2400, 1300, 3, kLZW, 16, 2, 16}));
    ExpectSameCuts(temp, source, {{100, 37, 2250, 1200}});
}

TEST(BandedCrop, DamageInsideTheRectangleIsRefusedAsTheLoadRefusesItAndOutsideItIsNeverRead)
{
    const TTempFolder temp;
    const struct {
        TCase Source;
        std::size_t Segment;
        // Inside meets the damaged segment and Outside stops short of it. Strip 5 of 4 rows is
        // rows 20 to 23: Inside covers rows 18 to 25, Outside ends at row 19. Tile 5 covers
        // columns and rows 16 to 31: Inside lies within it, Outside ends at row 15.
        TRect Inside, Outside;
    } cases[] = {
        {{"strips", 30, 40, 3, kDeflate, 16, 1, 4}, 5, {3, 18, 10, 8}, {3, 0, 27, 20}},
        // Tile 5 is the second row's second.
        {{"tiles", 64, 48, 3, kLZW, 16, 1, 0, 16, 16}, 5, {20, 20, 8, 8}, {0, 0, 64, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source.Name);
        const std::string intact = temp / "intact.tif", damaged = temp / "damaged.tif";
        oracle::WriteWithLibTiff(intact, RequestOf(c.Source));
        oracle::WriteWithLibTiff(damaged, RequestOf(c.Source));
        Damage(damaged, SegmentOffsets(damaged).at(c.Segment));
        const TMappedTIFF file(damaged);
        const TSaveFormat format = file.SourceFormat();

        // The message of the whole decode becomes the text the banded cut has to repeat.
        std::string refusal;
        try {
            (void)file.LoadWords();
        } catch (const ETIFFError& e) {
            refusal = e.what();
        }
        ASSERT_FALSE(refusal.empty()) << "the damage is not noticed at all";
        const TTIFFTagList insideTags = TagsOf(file, c.Inside);
        // A directory of its own, empty beforehand, shows a leftover under whatever name it was
        // written.
        const std::string out = temp / "out";
        std::filesystem::create_directories(out);
        // Only ETIFFSourceError is caught; another type of exception escapes and fails the test.
        try {
            BandedCut(file, out + "/inside.tif", c.Inside, insideTags, format);
            ADD_FAILURE() << "damage inside the rectangle went unnoticed";
        } catch (const ETIFFSourceError& e) {  // the source's fault, not the write's
            EXPECT_EQ(std::string(e.what()), refusal);
        }
        EXPECT_TRUE(std::filesystem::is_empty(out)) << "something was left";

        const TTIFFTagList outsideTags = TagsOf(file, c.Outside);
        // The whole decode of the damaged file throws, so the reference is cut from the intact
        // one, with the same tags.
        EXPECT_TRUE(BandedCut(file, temp / "outside.tif", c.Outside, outsideTags, format) ==
                    WholeDecodeCut(TMappedTIFF(intact), temp / "whole.tif", c.Outside, outsideTags, format));
    }
}

// The overview's reduced copy reads only every step-th row: those rows, and
// any row asked for after a jump, are the decoded scan's.
TEST(SteppedRows, AreTheDecodedScansRows)
{
    const TTempFolder temp;
    std::vector<TCase> cases(std::begin(kCases), std::end(kCases));
    // The uncompressed case in kCases is 8-bit and tiled; these two add 16-bit samples in one
    // strip, with the samples together and in planes.
    cases.push_back({"plain 16-bit strips, rows in place", 33, 41, 3, kNone});
    cases.push_back({"plain 16-bit planes", 33, 41, 3, kNone, 16, 1, 0, 0, 0, 2});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string source = temp / "source.tif";
        oracle::WriteWithLibTiff(source, RequestOf(c));
        const TMappedTIFF file(source);
        const TSampleArray words = file.LoadWords();
        const std::size_t rowWords = std::size_t(file.Width()) * std::size_t(file.SamplesPerPixel());
        for (const std::int32_t step : {1, 3, 8}) {
            TMappedTIFF::TSteppedRows rows(file, step);
            std::vector<std::int32_t> asked;
            // With 41 rows and step 8 this asks for rows 4, 12, 20, 28 and 36, and the line after
            // the loop adds row 40. With step 1 the last row is asked for twice in a row.
            for (std::int32_t y = step / 2; y < file.Height(); y += step)
                asked.push_back(y);
            asked.push_back(file.Height() - 1);  // off the steps
            for (const std::int32_t y : asked) {
                const std::span<const std::uint16_t> row = rows.Row(y);
                // Checked before the contents, because an empty row would compare equal to
                // anything.
                ASSERT_EQ(row.size(), rowWords);
                ASSERT_TRUE(std::equal(row.begin(), row.end(), words.begin() + std::ptrdiff_t(y * rowWords)))
                    << "step " << step << ", row " << y;
            }
        }
    }
}
