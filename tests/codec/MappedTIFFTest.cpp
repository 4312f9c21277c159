// A rectangle cut from the mapped file is the ordinary save of the loaded
// samples byte for byte, on every strip layout that lets the rows lie in
// place; other layouts say so and are left to the ordinary path.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CropTIFFUnit.h"
#include "LibTiffOracle.h"
#include "TempFolder.h"
#include "TiffBytes.h"

using tiffbytes::TEntry;
using tiffbytes::TTiffBytes;

namespace {

// Builds small TIFF files in chosen strip layouts and checks that TMappedTIFF reads, cuts and
// refuses them as TCropTIFF does. BuildFile lays out the words of Numbered as a TLayoutCase asks,
// TLoaded loads the file the ordinary way, and the mapped reader is held against that result.
// Where rows lie in place, both savers write the same rectangle and the files are compared whole;
// where they do not, the in-place calls must throw and the samples come from LoadWords. Packed and
// 8-bit sources are written by libtiff instead.
struct TLayoutCase {
    const char* Name;
    bool BigEndian;
    std::uint16_t Width, Height, Samples;
    std::vector<std::uint32_t> StripSamples;  // empty: one strip of the whole image
    std::uint16_t Planar = 1;
    bool Reversed = false;  // strips stored last first
    bool Gaps = false;      // bytes between the strips
    bool OddOffsets = false;
    bool RowsInPlace = true;
    bool SamplesInPlace = true;
};

// The factor is odd, so 65536 different words pass before the first repeat and a row taken from
// the wrong place shows as a mismatch. The sequence starts 0x0102, 0x9F39, 0x3D70.
std::vector<std::uint16_t> Numbered(std::size_t count)
{
    std::vector<std::uint16_t> words(count);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = static_cast<std::uint16_t>(i * 0x9E37 + 0x0102);  // both bytes differ from sample to sample
    return words;
}

// Cuts the samples into strips of bytes in the file's order, appends the strips in storage order,
// and writes the directory last, once offsets and counts are known. StripSamples counts samples,
// not bytes or rows, and must not add up to more than there are, since the slicing does not check.
std::vector<std::uint8_t> BuildFile(const TLayoutCase& c, const std::vector<std::uint16_t>& samples)
{
    std::vector<std::uint32_t> sizes = c.StripSamples;
    if (sizes.empty())
        sizes = {std::uint32_t(samples.size())};
    std::vector<std::vector<std::uint8_t>> strips;
    std::size_t next = 0;
    for (const std::uint32_t size : sizes) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = next; i < next + size; ++i) {
            const std::uint16_t s = samples[i];
            bytes.push_back(std::uint8_t(c.BigEndian ? s >> 8 : s));
            bytes.push_back(std::uint8_t(c.BigEndian ? s : s >> 8));
        }
        strips.push_back(std::move(bytes));
        next += size;
    }
    TTiffBytes b(c.BigEndian);
    std::vector<std::uint32_t> offsets(strips.size()), counts(strips.size());
    for (std::size_t k = 0; k < strips.size(); ++k) {
        // k is the place in storage and i the strip's number. Offsets and counts are filled at i,
        // so the tables stay in image order even when the last of three strips is stored first.
        const std::size_t i = c.Reversed ? strips.size() - 1 - k : k;
        std::vector<std::uint8_t> stored = strips[i];
        if (c.OddOffsets)
            stored.insert(stored.begin(), 0xEE);
        offsets[i] = b.Append(stored) + (c.OddOffsets ? 1 : 0);
        counts[i] = std::uint32_t(strips[i].size());
        if (c.Gaps)
            b.AppendZeros(6);
    }
    // For interleaved samples the entry says Height even where there are several strips, so a
    // strip's rows have to be found from its byte count. For planes it is the real number: 14
    // samples at a width of 7 are 2 rows.
    const std::uint16_t rowsPerStrip = c.Planar == 2 ? std::uint16_t(sizes.front() / c.Width) : c.Height;
    return b.Finish({
        b.Short(256, {c.Width}),
        b.Short(257, {c.Height}),
        b.Short(258, {16}),
        b.Short(259, {1}),
        b.Short(262, {std::uint16_t(c.Samples >= 3 ? 2 : 1)}),
        b.AsciiStoredAhead(270, "Roll 12, frame 7"),
        b.Long(273, offsets),
        b.Short(277, {c.Samples}),
        b.Short(278, {rowsPerStrip}),
        b.Long(279, counts),
        b.Short(284, {c.Planar}),
    });
}

// Holds the ordinary load for the length of a case. Reader is kept beside the samples because the
// source's tags are asked from it after the load.
struct TLoaded {
    TCropTIFF Reader;
    int Width = 0, Height = 0, Samples = 0;
    std::uint16_t Photometric = 0;
    bool BigEndian = false;
    TSampleArray Words;

    explicit TLoaded(const std::string& path)
    {
        Reader.LoadTIFFAsWords(path, Width, Height, Samples, Photometric, BigEndian, Words);
    }
};

}  // namespace

TEST(MappedTIFF, RectangleCutInPlaceIsTheOrdinarySaveByteForByte)
{
    const std::uint16_t w = 7, h = 5;
    // The last two flags ask different things. Rows lie in place when each one is an unbroken run:
    // at 7 x 4 = 28 samples a row, {56, 56, 28} is 2, 2 and 1 whole rows. Samples lie in place
    // when the whole image can be used as words where it is, which reversed strips, gaps, odd
    // offsets and a foreign byte order prevent. The big-endian expectations hold on a
    // little-endian machine.
    const TLayoutCase cases[] = {
        {"one strip", false, w, h, 3, {}},
        {"one strip, big-endian", true, w, h, 3, {}, 1, false, false, false, true, false},
        {"a row per strip", false, w, h, 1, {7, 7, 7, 7, 7}},
        {"two rows per strip, last short", false, w, h, 4, {56, 56, 28}},
        {"strips stored last first", false, w, h, 2, {28, 28, 14}, 1, true, false, false, true, false},
        {"gaps between strips", true, w, h, 2, {28, 28, 14}, 1, false, true, false, true, false},
        {"strips at odd offsets", false, w, h, 3, {42, 42, 21}, 1, false, false, true, true, false},
        {"one plane", false, w, h, 1, {14, 14, 7}, 2},
        {"empty strip between rows", false, w, h, 1, {14, 0, 21}},
        // More than the copy buffer holds, with rows split between its fillings.
        {"large", false, 700, 300, 3, std::vector<std::uint32_t>(15, 700 * 20 * 3)},
        {"large, big-endian", true, 700, 300, 3, {}, 1, false, false, false, true, false},
    };
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::uint16_t> samples = Numbered(std::size_t(c.Width) * c.Height * c.Samples);
        const TTempFile source("source.tif", BuildFile(c, samples));

        const TLoaded file(source.Path());
        const TSampleArray& loaded = file.Words;
        const int width = file.Width, height = file.Height, spp = file.Samples;
        const bool bigEndian = file.BigEndian;
        // Checks the ordinary loader against the known numbers first, because its samples feed the
        // ordinary save that serves as the reference below.
        ASSERT_EQ(std::vector<std::uint16_t>(loaded.begin(), loaded.end()), samples);

        const TMappedTIFF mapped(source.Path());
        EXPECT_EQ(mapped.Width(), width);
        EXPECT_EQ(mapped.Height(), height);
        EXPECT_EQ(mapped.SamplesPerPixel(), spp);
        EXPECT_EQ(mapped.Photometric(), file.Photometric);
        EXPECT_EQ(mapped.IsBigEndian(), c.BigEndian);
        ASSERT_EQ(mapped.RowsLieInPlace(), c.RowsInPlace);
        const std::span<const std::uint16_t> inPlace = mapped.SamplesInPlace();
        ASSERT_EQ(!inPlace.empty(), c.SamplesInPlace);
        if (!inPlace.empty()) {
            EXPECT_EQ(std::vector<std::uint16_t>(inPlace.begin(), inPlace.end()), samples);
        }
        const TSampleArray words = mapped.LoadWords();
        EXPECT_EQ(std::vector<std::uint16_t>(words.begin(), words.end()), samples);

        // Row by row from the file, in machine order, wherever the strips put the rows.
        const std::size_t rowWords = std::size_t(c.Width) * c.Samples;
        std::vector<std::uint16_t> row(rowWords), rows;
        // Reads from the last row up and puts each row in front of the others, so a ReadRow that
        // merely went on from its previous position would give a wrong image.
        for (std::int32_t y = c.Height - 1; y >= 0; --y) {
            mapped.ReadRow(y, row);
            rows.insert(rows.begin(), row.begin(), row.end());
        }
        EXPECT_EQ(rows, samples);
        EXPECT_THROW(mapped.ReadRow(c.Height, row), std::out_of_range);
        EXPECT_THROW(mapped.ReadRow(-1, row), std::out_of_range);
        EXPECT_THROW(mapped.ReadRow(0, std::span(row).first(rowWords - 1)), std::out_of_range);

        // One tag set serves both savers. It holds the processing note with its time to the
        // millisecond, so two sets built one after the other could make the files differ. The 3 x
        // 2 frame need not match the rectangles, as both files get the same entries.
        const TOutputTagSet tags = BuildOutputTagSet(
            file.Reader.GetAllTags(), file.Reader.GetExifInteropTags(),
            {.FrameWidth = 3, .FrameHeight = 2, .Samples = spp, .IsBigEndian = bigEndian, .RemainingPercent = 50.0});
        const std::int32_t W = c.Width, H = c.Height;
        // The whole image, a piece inside it, the last row, the last column, and a piece that in
        // the 7 x 5 cases is 5 x 3 and reaches the bottom row but not the right edge.
        const std::int32_t rects[][4] = {
            {0, 0, W, H}, {2, 1, 3, 2}, {0, H - 1, W, 1}, {W - 1, 0, 1, H}, {1, 2, W - 2, 3}};
        for (const auto& r : rects) {
            SCOPED_TRACE(testing::Message() << r[0] << "," << r[1] << " " << r[2] << "x" << r[3]);
            const TTempFolder out;
            const TSampleRect rect{loaded.span(), width, height, r[0], r[1], r[2], r[3]};
            TCropTIFF().SaveRectAsTIFF(out / "ordinary.tif", rect, spp, bigEndian, tags.ExtraTags, tags.NestedIFDs);
            // Samples per pixel and byte order are not passed here but come from the mapped file,
            // so the ordinary save above has to be given the source's own.
            mapped.SaveRectAsTIFF(out / "in-place.tif", r[0], r[1], r[2], r[3], tags.ExtraTags, tags.NestedIFDs);
            EXPECT_EQ(ReadFileBytes(out / "in-place.tif"), ReadFileBytes(out / "ordinary.tif"));
        }
    }
}

TEST(MappedTIFF, LayoutsWhoseRowsDoNotLieInPlaceGoTheOrdinaryWay)
{
    // With 7 samples a row, a first strip of 10 ends three samples into the second row. In the
    // other case each plane has its own 14 + 14 + 7 = 35 samples, which keeps the samples of one
    // pixel apart.
    const TLayoutCase cases[] = {
        {"a row split between strips", false, 7, 5, 1, {10, 25}, 1, false, false, false, false, false},
        {"planes of RGB", false, 7, 5, 3, {14, 14, 7, 14, 14, 7, 14, 14, 7}, 2, false, false, false, false, false},
    };
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTempFile source("source.tif", BuildFile(c, Numbered(std::size_t(c.Width) * c.Height * c.Samples)));
        const TLoaded file(source.Path());
        const TSampleArray& loaded = file.Words;

        const TMappedTIFF mapped(source.Path());
        EXPECT_FALSE(mapped.RowsLieInPlace());
        EXPECT_TRUE(mapped.SamplesInPlace().empty());
        const TSampleArray words = mapped.LoadWords();
        // The loaded samples are the reference here, not Numbered, because the file with three
        // planes stores the numbers plane after plane.
        EXPECT_TRUE(std::equal(words.begin(), words.end(), loaded.begin(), loaded.end()));
        const TTempFolder out;
        // One pixel at the origin is within the image, so the layout alone is refused. The empty
        // folder afterwards shows that no output file is left behind.
        EXPECT_THROW(mapped.SaveRectAsTIFF(out / "cut.tif", 0, 0, 1, 1, {}, {}), std::logic_error);
        EXPECT_TRUE(out.Names().empty());
        std::vector<std::uint16_t> row(std::size_t(c.Width) * c.Samples);
        EXPECT_THROW(mapped.ReadRow(0, row), std::logic_error);
    }
}

TEST(MappedTIFF, RefusesWhatTheLoadRefusesWithTheSameMessage)
{
    TTiffBytes b(false);
    // An image of 4 x 3 samples needs 24 bytes, while this strip holds 6 samples and its count
    // says 12.
    const std::uint32_t strip = b.AppendSamples(Numbered(6));
    const std::vector<TEntry> entries = {b.Short(256, {4}), b.Short(257, {3}), b.Short(258, {16}), b.Long(273, {strip}),
                                         b.Long(279, {12})};
    const std::vector<std::uint8_t> fewSamples = b.Finish(entries);
    TTiffBytes c(true);
    // These 24 bytes are complete and start at offset 8, right behind the header, but the count of
    // 9999 runs past the end of the file.
    c.AppendSamples(Numbered(12));
    const std::vector<std::uint8_t> pastTheEnd =
        c.Finish({c.Short(256, {4}), c.Short(257, {3}), c.Short(258, {16}), c.Long(273, {8}), c.Long(279, {9999})});
    const TTempFolder folder;
    for (const std::string& path : {folder.WriteFile("few.tif", std::string(fewSamples.begin(), fewSamples.end())),
                                    folder.WriteFile("end.tif", std::string(pastTheEnd.begin(), pastTheEnd.end())),
                                    folder.WriteFile("text.tif", "not a scan"), folder / "missing.tif", folder / ""}) {
        SCOPED_TRACE(path);
        // Empty means not refused. The load's message must be checked for that too, or two readers
        // that both accept a file would compare equal.
        std::string loadRefusal, mappedRefusal;
        try {
            TCropTIFF reader;
            int width, height, spp;
            std::uint16_t photometric;
            bool bigEndian;
            TSampleArray words;
            reader.LoadTIFFAsWords(path, width, height, spp, photometric, bigEndian, words);
        } catch (const ETIFFError& e) {
            loadRefusal = e.Message();
        }
        try {
            TMappedTIFF mapped(path);
        } catch (const ETIFFError& e) {
            mappedRefusal = e.Message();
        }
        EXPECT_FALSE(loadRefusal.empty());
        EXPECT_EQ(mappedRefusal, loadRefusal);
    }
}

// Compressed or tiled rows never lie in place, even where the byte counts
// would make up whole rows; their samples are decoded, and the save writes
// them uncompressed in one strip, in the source's byte order, without the
// source's predictor.
TEST(MappedTIFF, PackedFilesAreDecodedAndSavedUncompressed)
{
    struct TCase {
        const char* Name;
        std::uint16_t Compression, Predictor;
        std::uint32_t Tile;
        bool BigEndian;
    };
    // The tile is as wide as the image, so its bytes do lie in row order; it must be reported as
    // not in place all the same. Tile is 0 for the two cases stored in strips.
    const TCase cases[] = {
        {"Deflate with predictor", 8, 2, 0, true},
        {"LZW", 5, 1, 0, false},
        {"uncompressed tiles of one row's bytes", 1, 1, 16, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        oracle::TOracleImageRequest request;
        request.Width = 16;
        request.Height = 32;
        request.SamplesPerPixel = 1;
        request.RowsPerStrip = 1;
        request.Compression = c.Compression;
        request.Predictor = c.Predictor;
        request.TileWidth = request.TileLength = c.Tile;
        request.BigEndian = c.BigEndian;
        const TTempFolder folder;
        const std::string source = folder / "packed.tif";
        oracle::WriteWithLibTiff(source, request);
        const std::vector<std::uint16_t> samples = oracle::PatternSamples(16 * 32);

        const TMappedTIFF mapped(source);
        EXPECT_FALSE(mapped.RowsLieInPlace());
        EXPECT_TRUE(mapped.SamplesInPlace().empty());
        const TSampleArray words = mapped.LoadWords();
        ASSERT_EQ(std::vector<std::uint16_t>(words.begin(), words.end()), samples);
        EXPECT_THROW(mapped.SaveRectAsTIFF(folder / "cut.tif", 0, 0, 1, 1, {}, {}), std::logic_error);

        const TOutputTagSet tags = BuildOutputTagSet(
            mapped.GetAllTags(), mapped.GetExifInteropTags(),
            {.FrameWidth = 5, .FrameHeight = 3, .Samples = 1, .IsBigEndian = c.BigEndian, .RemainingPercent = 50.0});
        // Tag 317 is Predictor. In the output it would announce differences where plain samples
        // are stored.
        EXPECT_TRUE(std::none_of(tags.ExtraTags.begin(), tags.ExtraTags.end(),
                                 [](const TTIFFTag& tag) { return tag.TagID == 317; }));
        const TSampleRect rect{words.span(), 16, 32, 2, 4, 5, 3};
        TCropTIFF().SaveRectAsTIFF(folder / "saved.tif", rect, 1, c.BigEndian, tags.ExtraTags, tags.NestedIFDs);
        const oracle::TOracleImage saved = oracle::ReadWithLibTiff(folder / "saved.tif");
        EXPECT_EQ(saved.Compression, 1);
        EXPECT_EQ(saved.StripCount, 1u);
        EXPECT_EQ(saved.BigEndian, c.BigEndian);
        std::vector<std::uint16_t> expected;
        // The rectangle covers rows 4 to 6 and columns 2 to 6, so its first row is samples 66 to
        // 70.
        for (int y = 4; y < 7; ++y)
            expected.insert(expected.end(), samples.begin() + y * 16 + 2, samples.begin() + y * 16 + 7);
        EXPECT_EQ(saved.Samples, expected);
    }
}

// An 8-bit file's rows lie in the file as bytes, not as the words a cut in
// place would copy: it is decoded, each value v as v * 257.
TEST(MappedTIFF, EightBitRowsNeverLieInPlace)
{
    oracle::TOracleImageRequest request;
    request.Width = 16;
    request.Height = 8;
    request.SamplesPerPixel = 3;
    request.RowsPerStrip = 1;
    request.BitsPerSample = 8;
    const TTempFolder folder;
    const std::string source = folder / "eight.tif";
    oracle::WriteWithLibTiff(source, request);

    const TMappedTIFF mapped(source);
    EXPECT_FALSE(mapped.RowsLieInPlace());
    EXPECT_TRUE(mapped.SamplesInPlace().empty());
    EXPECT_EQ(mapped.SourceFormat().BitsPerSample, 8);
    // Multiplying by 257 puts the byte in both halves of the word: 0x80 becomes 0x8080 and 255
    // becomes 65535, the full range.
    const TSampleArray words = mapped.LoadWords();
    EXPECT_EQ(std::vector<std::uint16_t>(words.begin(), words.end()),
              oracle::HeldWords(oracle::RequestSamples(request), 8));
}
