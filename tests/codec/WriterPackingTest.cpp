// Files saved in the source's packing (LZW, Deflate, PackBits, the
// horizontal predictor, 8 or 16 bits, either byte order) with the pages
// kept beside the image, read back by libtiff; and the proof that reads
// every file back before it takes its name, caught on a flipped byte.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "BandedStrips.h"
#include "CropTIFFUnit.h"
#include "Decompress.h"
#include "StripEncoder.h"
#include "TIFFNumbers.h"
#include "TIFFWriter.h"
#include "WriterTestSupport.h"

using namespace writer_test;

namespace {

// What libtiff reports for one page. `Predictor` starts at 1, meaning none, and keeps that value
// for compressions that have no predictor.
struct TLibTiffImage {
    std::uint32_t Width = 0, Height = 0;
    std::uint16_t Samples = 0, Bits = 0, Compression = 0, Predictor = 1, Planar = 0;
    bool BigEndian = false, BigTIFF = false;
    std::vector<std::uint16_t> Values;  // bytes or words as stored
    std::string Description;
};

// `page` counts from 0. Throws when the file or page cannot be opened or its strips do not fill
// the image exactly, so a caller never compares a partly read page. The strips are joined as they
// come, which suits interleaved samples and not separate planes.
TLibTiffImage ReadPage(const std::string& path, int page)
{
    // The deleter closes the file on every way out, the throws below included; `unique_ptr` does
    // not call it for a null handle.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tif || !TIFFSetDirectory(tif.get(), tdir_t(page)))
        throw std::runtime_error("libtiff cannot open the page");
    TIFF* t = tif.get();
    TLibTiffImage image;
    // `TIFFGetField` takes untyped variable arguments, so each field's width must be the one
    // libtiff writes: 32 bits for the two sizes, 16 bits for the tags below. A wrong width would
    // overwrite neighbouring fields.
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &image.Width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &image.Height);
    // The defaulted form fills in the standard's value when a tag is absent, for example 1 sample
    // per pixel.
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &image.Samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &image.Bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &image.Compression);
    // libtiff knows the Predictor field only while a codec that uses it is active, so it is asked
    // for only with these two.
    if (image.Compression == COMPRESSION_LZW || image.Compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFGetFieldDefaulted(t, TIFFTAG_PREDICTOR, &image.Predictor);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &image.Planar);
    char* description = nullptr;
    // The pointer refers to memory that libtiff frees on closing, so the text is copied while the
    // file is open.
    if (TIFFGetField(t, TIFFTAG_IMAGEDESCRIPTION, &description))
        image.Description = description;
    image.BigEndian = TIFFIsBigEndian(t) != 0;
    image.BigTIFF = TIFFIsBigTIFF(t) != 0;
    const std::size_t count = std::size_t(image.Width) * image.Height * image.Samples;
    // Multiplied before dividing, so 8 bits give one byte per sample and 16 bits give two.
    std::vector<std::uint8_t> bytes(count * image.Bits / 8);
    std::size_t at = 0;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
        // Each strip lands right behind the one before, and the room left is passed along, so
        // libtiff cannot write beyond the buffer even if the strips hold too much.
        const tmsize_t got = TIFFReadEncodedStrip(t, s, bytes.data() + at, tmsize_t(bytes.size() - at));
        if (got < 0)
            throw std::runtime_error("libtiff cannot read a strip");
        at += std::size_t(got);
    }
    if (at != bytes.size())
        throw std::runtime_error("strips short of the image");
    // Eight-bit samples are widened without scaling: a stored 250 stays 250 and does not become
    // 64250.
    image.Values.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (image.Bits == 8)
            image.Values[i] = bytes[i];
        else
            std::memcpy(&image.Values[i], bytes.data() + 2 * i, 2);  // libtiff hands out machine order
    }
    return image;
}

// Words as an 8-bit scan holds them (v * 257) or any 16-bit values, with
// runs for PackBits and smooth stretches for the predictor.
std::vector<std::uint16_t> SourceWords(std::size_t width, std::size_t height, std::size_t samples, bool eightBit,
                                       std::uint32_t seed)
{
    // The same arguments give the same words each time, so a failing case can be repeated. The
    // generator relies on unsigned arithmetic wrapping at 32 bits.
    std::vector<std::uint16_t> words(width * height * samples);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < words.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const std::size_t x = (i / samples) % width;
        // The first quarter of each row is the constant 4000, which makes the runs. The rest
        // climbs by 97 per column and 13 per row, with noise of 0 to 15 from the top four bits of
        // `state`.
        std::uint32_t value =
            x < width / 4 ? 4000u : std::uint32_t(x * 97 + (i / samples / width) * 13 + (state >> 28));
        // Reduces the value to a byte and repeats it in both halves of the word: 4000 >> 4 is 250,
        // and 250 * 257 is 64250, or 0xFAFA. Such words turn back into exactly that byte.
        if (eightBit)
            value = (value >> 4 & 0xFF) * 257;
        // Wide images go past 16 bits and wrap here: at column 1000 the slope alone is 97000,
        // which is stored as 31464 before the other terms are added.
        words[i] = std::uint16_t(value);
    }
    return words;
}

// Works out the expected samples independently of the writer, in the form `ReadPage` returns them:
// plain bytes for 8 bits, words otherwise.
std::vector<std::uint16_t> CutAndScale(const std::vector<std::uint16_t>& words, const TSampleRect& rect,
                                       std::size_t samples, bool eightBit)
{
    std::vector<std::uint16_t> cut;
    for (std::int32_t y = rect.Y; y < rect.Y + rect.Height; ++y)
        for (std::size_t i = 0; i < std::size_t(rect.Width) * samples; ++i) {
            // Rows of the source are SourceWidth pixels apart, not Width. With SourceWidth 301, X
            // 7, Y 5 and 3 samples, the cut starts at word (5 * 301 + 7) * 3 = 4536.
            const std::uint16_t w = words[(std::size_t(y) * rect.SourceWidth + rect.X) * samples + i];
            cut.push_back(eightBit ? WordToByte(w) : w);
        }
    return cut;
}

TTIFFTag Description(const std::string& text)
{
    // The entry starts as an inline one and is then given its bytes. An ASCII count includes the
    // terminator, so "scan" has a count of 5.
    TTIFFTag tag = MakeInlineEntry(270, 2, 0);
    tag.DataType = 2;
    tag.RawData.assign(text.begin(), text.end());
    tag.RawData.push_back(0);
    tag.Count = std::uint32_t(tag.RawData.size());
    return tag;
}

// The saved file's entries as the window makes them from a source's.
TTIFFTagList SavedTags(std::uint16_t samples, bool bigEndian, bool withPlanar, std::int32_t height)
{
    // Several entries describe a layout the saved file will not have: a width of 1, one row per
    // strip, LZW and, if asked for, separate planes. The tests see through libtiff that the new
    // file's own layout is reported instead.
    TTIFFTagList source{TCropTIFF::CreateImageWidthTag(1),
                        MakeInlineEntry(kTagBitsPerSample, 3, 16),
                        MakeInlineEntry(kTagCompression, 3, 5),
                        MakeInlineEntry(262, 3, samples < 3 ? 1 : 2),
                        MakeInlineEntry(kTagSamplesPerPixel, 3, samples),
                        MakeInlineEntry(kTagRowsPerStrip, 3, 1),
                        Description("scan")};
    if (withPlanar)
        source.push_back(MakeInlineEntry(kTagPlanarConfiguration, 3, 2));
    // Added after PlanarConfiguration to keep the source list in ascending tag order, 284 before
    // 317.
    source.push_back(MakeInlineEntry(kTagPredictor, 3, 2));
    TOutputTagRequest request;
    // None of the rectangles saved with these tags is 10 wide, so a width that reads back right
    // comes from the rectangle and not from this request.
    request.FrameWidth = 10;
    request.FrameHeight = height;
    request.Samples = samples;
    request.IsBigEndian = bigEndian;
    return BuildOutputTagSet(source, {}, request).ExtraTags;
}

// Runs 5 compressions, 2 predictors, 2 depths, 3 sample counts and 2 byte orders, 120 files in
// all, each with its own name and pixel seed.
TEST(WriterPacking, EveryPackingReadsBackThroughLibTiffToTheSamples)
{
    const TScratchFolder folder;
    const std::uint16_t compressions[] = {1, 5, 8, 32773, 32946};
    const std::int32_t width = 301, height = 211;
    int n = 0;
    for (const std::uint16_t compression : compressions)
        for (const std::uint16_t predictor : {1, 2})
            for (const int bits : {8, 16})
                for (const int samples : {1, 3, 4})
                    for (const bool bigEndian : {false, true}) {
                        const bool planar = n % 2 == 0;
                        // `n` is raised here, after `planar` has used it, so the seed below is one
                        // more than the number in the file name: p0.tif is made from seed 1.
                        const std::string name = folder / ("p" + std::to_string(n++) + ".tif");
                        SCOPED_TRACE(testing::Message()
                                     << "compression " << compression << ", predictor " << predictor << ", " << bits
                                     << " bits, " << samples << " samples, " << (bigEndian ? "MM" : "II"));
                        const std::vector<std::uint16_t> words = SourceWords(width, height, samples, bits == 8, n);
                        // The cut is 282 by 198 and touches no edge of the 301 by 211 source, so
                        // an error in an offset or in the row stride changes the samples.
                        const TSampleRect rect{words, width, height, 7, 5, width - 19, height - 13};
                        const TSaveFormat format{bits, compression, predictor};
                        TCropTIFF().SaveRectAsTIFF(name, rect, samples, bigEndian,
                                                   SavedTags(samples, bigEndian, planar, rect.Height), {}, format);

                        const TLibTiffImage read = ReadPage(name, 0);
                        EXPECT_EQ(read.Width, std::uint32_t(rect.Width));
                        EXPECT_EQ(read.Height, std::uint32_t(rect.Height));
                        EXPECT_EQ(read.Bits, bits);
                        // 32946 is the older code for Deflate; a source using it is saved under
                        // the standard code 8.
                        EXPECT_EQ(read.Compression, compression == 32946 ? 8 : compression);
                        // The predictor applies to LZW and Deflate only. For uncompressed and
                        // PackBits files a requested 2 must read back as 1.
                        const bool keepsPredictor = compression == 5 || compression == 8 || compression == 32946;
                        EXPECT_EQ(read.Predictor, keepsPredictor ? predictor : 1);
                        EXPECT_EQ(read.Planar, 1);
                        EXPECT_EQ(read.BigEndian, bigEndian);
                        EXPECT_FALSE(read.BigTIFF);
                        EXPECT_EQ(read.Description, "scan");
                        EXPECT_TRUE(read.Values == CutAndScale(words, rect, samples, bits == 8));
                    }
}

TEST(WriterPacking, EightBitWordsRoundToTheNearestValue)
{
    const TScratchFolder folder;
    // A byte step is 257 words, so the turning point lies 128.5 above each multiple: 128 gives 0
    // and 129 gives 1, while 385 (257 + 128) gives 1 and 386 gives 2. At the top, 65406 is 254 *
    // 257 + 128 and gives 254, and 65407 gives 255.
    const std::vector<std::uint16_t> words = {0, 128, 129, 257, 385, 386, 65535, 65407, 65406};
    const TSampleRect rect{words, 9, 1, 0, 0, 9, 1};
    TCropTIFF().SaveRectAsTIFF(folder / "r.tif", rect, 1, false, SavedTags(1, false, false, 1), {}, {8, 8, 2});
    const std::vector<std::uint16_t> expected = {0, 0, 1, 1, 1, 2, 255, 255, 254};
    EXPECT_EQ(ReadPage(folder / "r.tif", 0).Values, expected);
}

// Runs, literals, the table filling and starting again: what one strip of
// the encoders sees, read back by the reader's decoders via libtiff above
// and here by themselves.
TEST(WriterPacking, EncodersHandleEmptyShortAndLongInput)
{
    std::vector<std::vector<std::uint8_t>> inputs = {{}, {7}, {1, 1}, std::vector<std::uint8_t>(5000, 9)};
    // Noise hardly compresses, so 300000 bytes fill the 4096-entry LZW table again and again.
    std::vector<std::uint8_t> noise(300000);
    std::uint32_t state = 5;
    for (std::uint8_t& b : noise)
        b = std::uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    inputs.push_back(noise);
    for (const std::vector<std::uint8_t>& raw : inputs) {
        const std::vector<std::uint8_t> lzw = EncodeLZW(raw);
        std::vector<std::uint8_t> back(raw.size());
        // With empty input only the encoder is run; there is nothing to decode, and `back` is
        // empty from the start.
        if (!raw.empty())
            Decompress(5, lzw, back);
        EXPECT_EQ(back, raw);
        std::vector<std::uint8_t> packed;
        AppendPackBits(raw, packed);
        // The worst case for PackBits is one control byte for every 128 literal bytes, with the
        // last group rounded up. For 300000 bytes that allows 2344 more, for a single byte one
        // more.
        EXPECT_LE(packed.size(), raw.size() + raw.size() / 128 + 1);
        if (!raw.empty())
            Decompress(32773, packed, back);
        EXPECT_EQ(back, raw);
    }
}

TEST(WriterPacking, PagesFollowTheImageCutByTheSameRectangle)
{
    const TScratchFolder folder;
    const std::int32_t width = 120, height = 90;
    const std::vector<std::uint16_t> image = SourceWords(width, height, 3, false, 1);
    // Each page covers the full 120 by 90 source frame with one sample per pixel, not the cut,
    // because the image's rectangle is applied to it as well.
    const auto infrared = std::make_shared<TSampleArray>(std::size_t(width) * height);
    const auto mask = std::make_shared<TSampleArray>(std::size_t(width) * height);
    const std::vector<std::uint16_t> infraredWords = SourceWords(width, height, 1, false, 2);
    const std::vector<std::uint16_t> maskWords = SourceWords(width, height, 1, true, 3);
    std::copy(infraredWords.begin(), infraredWords.end(), infrared->begin());
    std::copy(maskWords.begin(), maskWords.end(), mask->begin());
    std::vector<TTIFFPage> pages(2);
    // The strip offset 12345 belongs to another file. Were it carried over, libtiff would look for
    // the page's samples in the wrong place.
    pages[0].Tags = {Description("infrared"), TCropTIFF::CreateStripOffsetsTag(12345),
                     MakeInlineEntry(kTagOrientation, 3, 6), MakeInlineEntry(kTagNewSubfileType, 4, 0)};
    pages[0].Format = {16, 5, 2};
    pages[0].Words = infrared;
    pages[1].Tags = {Description("mask"), MakeInlineEntry(kTagNewSubfileType, 4, 4)};
    pages[1].Format = {8, 32773, 1};
    pages[1].Words = mask;
    const TSampleRect rect{image, width, height, 10, 20, 100, 60};

    for (const bool bigEndian : {false, true}) {
        const std::string name = folder / (bigEndian ? "mm.tif" : "ii.tif");
        // Image and pages each have a packing of their own: Deflate for the image, LZW for the
        // infrared, 8-bit PackBits for the mask. The checks below would notice one page taking
        // over the format of another.
        TCropTIFF().SaveRectAsTIFF(name, rect, 3, bigEndian, SavedTags(3, bigEndian, false, rect.Height), {},
                                   {16, 8, 2}, pages);
        const TLibTiffImage first = ReadPage(name, 0), second = ReadPage(name, 1), third = ReadPage(name, 2);
        EXPECT_TRUE(first.Values == CutAndScale(image, rect, 3, false));
        EXPECT_TRUE(second.Values == CutAndScale(infraredWords, rect, 1, false));
        EXPECT_EQ(second.Description, "infrared");
        EXPECT_EQ(second.Compression, 5);
        EXPECT_EQ(second.Predictor, 2);
        EXPECT_TRUE(third.Values == CutAndScale(maskWords, rect, 1, true));
        EXPECT_EQ(third.Description, "mask");
        EXPECT_EQ(third.Bits, 8);
        EXPECT_EQ(third.Compression, 32773);
        EXPECT_EQ(third.Width, 100u);
        EXPECT_EQ(third.Height, 60u);
    }

    // One row fewer than the source frame, so the shared rectangle no longer describes this page.
    // The save must throw and leave nothing under the requested name.
    pages[1].Words = std::make_shared<TSampleArray>(std::size_t(width) * (height - 1));
    EXPECT_THROW(TCropTIFF().SaveRectAsTIFF(folder / "bad.tif", rect, 3, false, {}, {}, {16, 8, 2}, pages),
                 std::logic_error);
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.tif"));
}

// Past the limit (4 GiB, here a few bytes) the file becomes a BigTIFF, with
// its sub-directories and pages; below it, a classic one.
TEST(WriterPacking, BigTIFFOnlyPastTheClassicLimit)
{
    const TScratchFolder folder;
    const std::int32_t width = 90, height = 70;
    const std::vector<std::uint16_t> image = SourceWords(width, height, 3, false, 4);
    const auto infrared = std::make_shared<TSampleArray>(std::size_t(width) * height);
    const std::vector<std::uint16_t> infraredWords = SourceWords(width, height, 1, true, 5);
    std::copy(infraredWords.begin(), infraredWords.end(), infrared->begin());
    std::vector<TTIFFPage> pages(1);
    pages[0].Tags = {Description("infrared")};
    pages[0].Format = {8, 8, 2};
    pages[0].Words = infrared;
    TNestedIFD exif;
    exif.PointerTagID = kTagExifIFD;
    // In a classic file the same 8 bytes do not fit the 4-byte field and have to be stored
    // elsewhere, so the two limits take this tag through both layouts.
    TTIFFTag exposure = MakeInlineEntry(33434, 5, 0);  // a RATIONAL: 8 bytes, in a BigTIFF entry's field
    exposure.RawData = {1, 0, 0, 0, 125, 0, 0, 0};
    exif.Tags = {exposure, MakeInlineEntry(40962, 4, 80)};
    const TSampleRect rect{image, width, height, 5, 5, 80, 60};
    // 1 << 32 is the real classic limit and far above this small image; 1000 is low enough to
    // force the large format without writing gigabytes.
    for (const bool bigEndian : {false, true})
        for (const std::uint64_t limit : {std::uint64_t(1) << 32, std::uint64_t(1000)}) {
            const std::string name = folder / "big.tif";
            // Called directly because the limit is a parameter here. Each of the four rounds
            // writes to the same name, so a save also has to replace the file left by the round
            // before.
            WritePackedTIFF(name, rect, 3, bigEndian, SavedTags(3, bigEndian, false, rect.Height), {exif}, {16, 5, 2},
                            pages, DefaultFileSystemCalls(), limit);
            const TLibTiffImage first = ReadPage(name, 0), second = ReadPage(name, 1);
            // Holds for the limit of 1000 only, so this expects BigTIFF there and a classic file
            // with the real limit.
            EXPECT_EQ(first.BigTIFF, limit < 1000000);
            EXPECT_EQ(first.BigEndian, bigEndian);
            EXPECT_TRUE(first.Values == CutAndScale(image, rect, 3, false));
            EXPECT_TRUE(second.Values == CutAndScale(infraredWords, rect, 1, true));
            EXPECT_EQ(second.Description, "infrared");
        }
}

// Flips one byte at a chosen place of the output on its way to the disk.
class TFlippingCalls : public TPartByPartCalls {
public:
    explicit TFlippingCalls(std::uint64_t at) : FAt(at) {}
    // Expects the output to arrive in file order from offset 0, since a position is known only by
    // counting bytes. The write goes straight to `TFileSystemCalls`, past whatever the direct base
    // class does with it.
    int Write(platform::TFileHandle file, const void* data, std::size_t size, std::size_t& done) override
    {
        // The flip is made in a copy: the caller's buffer is const, and it has to keep the right
        // bytes so that only the disk differs.
        std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(data),
                                       static_cast<const std::uint8_t*>(data) + size);
        // The first test also guards the subtraction, which would wrap round for an offset already
        // passed.
        if (FAt >= FWritten && FAt - FWritten < size)
            copy[FAt - FWritten] ^= 0x10;
        const int error = TFileSystemCalls::Write(file, copy.data(), size, done);
        // Counts what was written, not what was offered. If 20 of 50 bytes from offset 100 go out
        // and the flip is at 130, the rest is expected again from 120, and the byte is then
        // flipped at index 10.
        if (error == 0)
            FWritten += done;
        return error;
    }

private:
    std::uint64_t FAt;
    std::uint64_t FWritten = 0;
};

// A rectangle's rows handed out a few at a time, as a decoded band would be.
class TMemoryBands : public TRowBands {
public:
    TMemoryBands(const TSampleRect& rect, int samples, std::uint64_t rowsPerBand)
        : FRect(rect), FSamples(std::size_t(samples)), FRowsPerBand(rowsPerBand)
    {
    }
    std::uint64_t BandEnd(std::uint64_t first, std::uint64_t end) const override
    {
        // The last band is shortened to fit: 40 rows in sevens give five full bands and one of 5
        // rows.
        return std::min(first + FRowsPerBand, end);
    }
    // Row numbers count from the top of the rectangle, while `rows` starts with row `first`. The
    // caller must provide room for (end - first) * Width * samples words.
    void Read(std::uint64_t first, std::uint64_t end, std::uint16_t* rows) override
    {
        const std::size_t rowWords = std::size_t(FRect.Width) * FSamples;
        for (std::uint64_t y = first; y < end; ++y)
            std::copy_n(FRect.Source.data() + ((FRect.Y + y) * std::size_t(FRect.SourceWidth) + FRect.X) * FSamples,
                        rowWords, rows + (y - first) * rowWords);
    }

private:
    TSampleRect FRect;
    std::size_t FSamples;
    std::uint64_t FRowsPerBand;
};

TEST(WriterProof, AByteFlippedOnTheWayIsCaughtAndNoFileIsLeft)
{
    // One flip and the message it must cause. `At` is an offset from the start of the file, and
    // `Where` is a part of the message. The defaults let a case name only what differs from a
    // small little-endian image without pages.
    struct TCase {
        const char* Name;
        TSaveFormat Format;
        std::uint64_t At;
        const char* Where;
        std::int32_t Width = 64, Height = 40;
        bool BigEndian = false;
        bool WithPage = false;  // an uncompressed 16-bit grey page after the image
        bool InBands = false;   // rows handed over seven at a time, each band proved after its write
    };
    // The plain file: header, one directory of 7 entries, then the samples.
    const std::uint64_t plainPixels = 8 + 2 + 7 * 12 + 4;
    // Samples go out in stretches of 4 MiB: this one's flip lies in the second,
    // and only a page this large is proved beside its write.
    const std::int32_t wide = 1024, tall = 1200;
    // Rows and pixels count from 1 in the messages. The first case is 98 + 384 * 11 + 6 * 17 + 1 =
    // 4425, the second byte of pixel 18 in row 12. The tag case hits the value field of the fourth
    // entry, after 256, 257 and 262. Packed files have their samples from offset 16, and a page
    // follows the image's 7680 bytes. A flip in compressed data has no pixel to name, so those
    // cases expect only the common opening.
    const TCase cases[] = {
        {"plain, a sample", {}, plainPixels + (3 * 64 * 2) * 11 + 6 * 17 + 1, "строка 12, пиксель 18"},
        {"plain big-endian, a sample",
         {},
         plainPixels + (3 * 64 * 2) * 39 + 6 * 63,
         "строка 40, пиксель 64",
         64,
         40,
         true},
        {"plain, a sample written late",
         {},
         plainPixels + (3 * wide * 2) * 1100ull + 6 * 5,
         "строка 1101, пиксель 6",
         wide,
         tall},
        {"plain, a tag", {}, 8 + 2 + 12 * 3 + 8, "тег 270"},
        {"8-bit, a sample", {8, 1, 1}, 16 + (3 * 64) * 11 + 3 * 17 + 1, "строка 12, пиксель 18"},
        {"8-bit, a sample of the page",
         {8, 1, 1},
         16 + 3 * 64 * 40 + (2 * 64) * 5 + 2 * 7,
         "страница 2, строка 6, пиксель 8",
         64,
         40,
         false,
         true},
        {"LZW, a strip", {16, 5, 2}, 16 + 100, "Записанный файл не совпадает с исходным"},
        {"Deflate, a strip", {8, 8, 1}, 16 + 30, "Записанный файл не совпадает с исходным"},
        {"plain in bands, a sample",
         {},
         plainPixels + (3 * 64 * 2) * 30 + 6 * 17 + 1,
         "строка 31, пиксель 18",
         64,
         40,
         false,
         false,
         true},
        {"LZW in bands, a strip",
         {16, 5, 2},
         16 + 100,
         "Записанный файл не совпадает с исходным",
         64,
         40,
         false,
         false,
         true},
        // Strips of 21 rows: the flip lies in the third, written after the sixth band.
        {"8-bit in bands, a sample of a late strip",
         {8, 1, 1},
         16 + (3 * 1024) * 49 + 3 * 17 + 1,
         "строка 50, пиксель 18",
         1024,
         60,
         false,
         false,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::uint16_t> words = SourceWords(std::size_t(c.Width), std::size_t(c.Height), 3, false, 9);
        const TSampleRect rect{words, c.Width, c.Height, 0, 0, c.Width, c.Height};
        std::vector<TTIFFPage> pages(c.WithPage ? 1 : 0);
        for (TTIFFPage& page : pages) {
            page.Tags = {Description("infrared")};
            page.Format = {16, 1, 1};
            const std::vector<std::uint16_t> infrared =
                SourceWords(std::size_t(c.Width), std::size_t(c.Height), 1, false, 4);
            // Hides the image's `words` inside this loop. The page shares ownership of the array,
            // so it lives on after the loop body ends.
            const auto words = std::make_shared<TSampleArray>(infrared.size());
            std::copy(infrared.begin(), infrared.end(), words->begin());
            page.Words = words;
        }
        const TScratchFolder folder;
        // A new object for each case, because its count of written bytes must start at 0 along
        // with the file.
        TFlippingCalls calls(c.At);
        // These three entries and four from the writer make up the seven directory entries that
        // `plainPixels` counts on; adding one here would shift every plain offset by 12.
        const TTIFFTagList tags = {MakeInlineEntry(262, 3, 2), Description("scan"),
                                   MakeInlineEntry(kTagSamplesPerPixel, 3, 3)};
        try {
            TMemoryBands bands(rect, 3, 7);
            // Bands are tested first, as a plain format can be written that way too. Only the last
            // branch passes `pages` on, so a case with a page needs a format that is not plain.
            if (c.InBands)
                WriteBandedTIFF(folder / "out.tif", rect, 3, c.BigEndian, tags, {}, c.Format, bands, calls);
            else if (IsPlainFormat(c.Format))
                WriteTIFFFile(folder / "out.tif", rect, 3, c.BigEndian, tags, {}, calls);
            else
                WritePackedTIFF(folder / "out.tif", rect, 3, c.BigEndian, tags, {}, c.Format, pages, calls);
            // Reached only when the writer returned normally. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "the flipped byte went unnoticed";
        } catch (const ETIFFError& e) {
            const std::string message = e.what();
            // `rfind` with position 0 looks only at the start, so this requires the message to
            // open with that text.
            EXPECT_EQ(message.rfind("Записанный файл не совпадает с исходным: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.Where), std::string::npos) << message;
        }
        // The whole folder is checked, not just out.tif, so a leftover under a temporary name
        // counts as a failure too.
        EXPECT_TRUE(std::filesystem::is_empty(folder / "")) << "a file was left";
    }
}

}  // namespace
