// Files written by libtiff load with exactly the samples libtiff reads back.
#include <gtest/gtest.h>

#include "LibTiffOracle.h"
#include "LoaderFixtures.h"
#include "TIFFTagUtils.h"

namespace {

using namespace loaderfixtures;
using oracle::TOracleImageRequest;

// Each layout is written by libtiff and read twice, once by libtiff and once by TCropTIFF. The two
// results are compared field by field, so the expected photometric value and byte order come from
// the file and not from the request.
TEST(LoaderOracle, SamplesMatchLibTiffInEveryLayout)
{
    struct TCase {
        const char* Name;
        TOracleImageRequest Request;
    };
    // A rowsPerStrip of 0 asks for one strip, or one per channel when planar is 2, as the case
    // names say.
    auto request = [](bool bigEndian, std::uint16_t spp, std::uint16_t planar, std::uint32_t rowsPerStrip) {
        TOracleImageRequest s;
        s.Width = 7;
        s.Height = 7;  // never two strips: two small byte counts would be stored inline
        s.SamplesPerPixel = spp;
        s.Planar = planar;
        s.BigEndian = bigEndian;
        s.RowsPerStrip = rowsPerStrip;
        return s;
    };
    // Seven rows do not divide evenly: strips of 2 rows make 2, 2, 2 and 1, strips of 3 make 3, 3
    // and 1. The last strip is therefore short in the cases that use either.
    const TCase cases[] = {
        {"II grey, one strip", request(false, 1, 1, 0)},
        {"MM grey, strips of 2 rows", request(true, 1, 1, 2)},
        {"MM RGB, strips of 3 rows", request(true, 3, 1, 3)},
        {"II RGBA, one strip", request(false, 4, 1, 0)},
        {"II RGB planar, strips of 2 rows", request(false, 3, 2, 2)},
        {"MM RGB planar, one strip per channel", request(true, 3, 2, 0)},
        {"MM RGBA planar, a strip per row", request(true, 4, 2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTempFile file("oracle.tif");
        oracle::WriteWithLibTiff(file.Path(), c.Request);
        const oracle::TOracleImage expected = oracle::ReadWithLibTiff(file.Path());
        TCropTIFF reader;
        const TLoadResult r = Load(reader, file.Path());
        // A refusal ends the test here, since the fields below would hold nothing worth comparing.
        ASSERT_EQ(r.Refusal, "");
        EXPECT_EQ(std::uint32_t(r.Width), expected.Width);
        EXPECT_EQ(std::uint32_t(r.Height), expected.Height);
        EXPECT_EQ(r.SamplesPerPixel, expected.SamplesPerPixel);
        EXPECT_EQ(r.Photometric, expected.Photometric);
        EXPECT_EQ(r.BigEndian, expected.BigEndian);
        EXPECT_EQ(r.Samples, expected.Samples);
        // The line above compares two readers; this one compares with what was written. These
        // requests leave Samples empty, so the writer's pattern of the same length is the expected
        // value.
        EXPECT_EQ(r.Samples, c.Request.Samples.empty() ? oracle::PatternSamples(r.Samples.size()) : c.Request.Samples);
    }
}

// Text, a rational and the EXIF directory go through the reader's tag list in both byte orders.
// The same values are then read through libtiff, which shows that the file itself holds them.
TEST(LoaderOracle, TextResolutionAndExifTagsAreListed)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        TOracleImageRequest request;
        request.BigEndian = bigEndian;
        request.SamplesPerPixel = 3;
        request.Description = "Kodak Portra 400, frame 12";
        request.Software = "Scanner 2.1";
        request.XResolution = 4000;
        request.YResolution = 4000;
        request.WithExif = true;
        const TTempFile file("tags.tif");
        oracle::WriteWithLibTiff(file.Path(), request);

        TCropTIFF reader;
        ASSERT_EQ(Load(reader, file.Path()).Refusal, "");
        const TTIFFTagList tags = reader.GetAllTags();
        EXPECT_EQ(readerfixtures::FindTag(tags, 270)->DisplayValueDecoded, request.Description);
        EXPECT_EQ(readerfixtures::FindTag(tags, 305)->DisplayValueDecoded, request.Software);
        // The plain value keeps the numerator and denominator, the decoded one is their quotient.
        EXPECT_EQ(readerfixtures::FindTag(tags, 282)->DisplayValue, "4000/1");
        EXPECT_EQ(readerfixtures::FindTag(tags, 282)->DisplayValueDecoded, "4000");

        // The EXIF entries stand right behind the pointer, in the directory's order.
        const auto pointer = std::find_if(tags.begin(), tags.end(), [](const TTIFFTag& t) { return t.TagID == 34665; });
        // The lines below step past this iterator, so it must point at an entry.
        ASSERT_NE(pointer, tags.end());
        std::vector<std::uint16_t> exif;
        // The run ends at the first entry without the prefix. An EXIF entry placed elsewhere in
        // the list would be missing from the result and fail the comparison.
        for (auto it = pointer + 1; it != tags.end() && it->TagName.starts_with("→ EXIF: "); ++it)
            exif.push_back(it->TagID);
        EXPECT_EQ(exif, (std::vector<std::uint16_t>{33434, 34855, 36867}));
        // pointer[1] to pointer[3] are the entries exif[0] to exif[2] just compared: 33434, 34855
        // and 36867.
        EXPECT_EQ(pointer[1].TagName, "→ EXIF: " + GetTagDisplayName(33434));
        EXPECT_EQ(pointer[3].DisplayValueDecoded, "2024:05:06 07:08:09");
        EXPECT_EQ(pointer[2].DisplayValue, "400");

        // The oracle reads the same values.
        using oracle::ReadTagWithLibTiff;
        using oracle::TOracleDirectory;
        EXPECT_EQ(ReadTagWithLibTiff(file.Path(), 270)->Text, request.Description);
        EXPECT_EQ(ReadTagWithLibTiff(file.Path(), 282)->Numbers, std::vector<double>{4000});
        EXPECT_EQ(ReadTagWithLibTiff(file.Path(), 34855, TOracleDirectory::Exif)->Numbers, std::vector<double>{400});
        // 0.004 has no exact binary form, so it is compared with a tolerance.
        EXPECT_NEAR(ReadTagWithLibTiff(file.Path(), 33434, TOracleDirectory::Exif)->Numbers.at(0), 0.004, 1e-9);
        // Asked for without naming the EXIF directory, the same tag is absent. It was not written
        // into the main directory as well.
        EXPECT_FALSE(ReadTagWithLibTiff(file.Path(), 33434).has_value());
    }
}

}  // namespace

namespace {

// Every way libtiff packs a file that the reader decodes, crossed with the
// byte orders, channel counts and planar layouts. The image is odd-sized
// so the last strip is short and the edge tiles are padded; strips of one
// row are enough for two threads to share them.
struct TPacking {
    const char* Name;
    std::uint16_t Compression;
    // 1 stores samples as they are, 2 stores differences between neighbouring samples of a row. In
    // the table below 2 goes only with LZW and Deflate.
    std::uint16_t Predictor;
    bool Tiled;
    bool BigTIFF;
};

constexpr TPacking kPackings[] = {
    {"uncompressed strips", 1, 1, false, false},
    {"uncompressed tiles", 1, 1, true, false},
    {"uncompressed strips, BigTIFF", 1, 1, false, true},
    {"LZW strips", 5, 1, false, false},
    {"LZW with predictor, tiles, BigTIFF", 5, 2, true, true},
    {"Deflate with predictor, strips", 8, 2, false, false},
    {"Deflate with predictor, tiles", 8, 2, true, false},
    {"old Deflate code, strips, BigTIFF", 32946, 1, false, true},
    {"PackBits tiles", 32773, 1, true, false},
    {"PackBits strips, BigTIFF", 32773, 1, false, true},
};

}  // namespace

// Ten packings, two depths, two byte orders and seven pairs of channel count and layout make 280
// files. The trace names the full combination, because the loops share one body and a bare failure
// would not tell which file it was.
TEST(LoaderOracle, EveryPackingLoadsToLibTiffsSamples)
{
    for (const TPacking& packing : kPackings)
        for (const std::uint16_t bits : {8, 16})
            for (const bool bigEndian : {false, true})
                for (const std::uint16_t spp : {1, 2, 3, 4})
                    for (const std::uint16_t planar : {1, 2}) {
                        // One channel has nothing to separate, so planar 2 would add no new
                        // layout.
                        if (spp == 1 && planar == 2)
                            continue;
                        SCOPED_TRACE(std::string(packing.Name) + ", " + std::to_string(bits) + " bits" +
                                     (bigEndian ? ", MM" : ", II") + ", " + std::to_string(spp) + " samples, planar " +
                                     std::to_string(planar));
                        TOracleImageRequest request;
                        // 37 x 29 in tiles of 16 needs 3 across and 2 down; the last column uses 5
                        // pixels of its tiles and the last row 13 lines. Strips of 8 rows come to
                        // 4, the last with 5 rows.
                        request.Width = 37;
                        request.Height = 29;
                        request.SamplesPerPixel = spp;
                        request.Planar = planar;
                        request.BigEndian = bigEndian;
                        // MM files get 29 strips of one row and II files get 4. Tying this to the
                        // byte order covers both without another loop.
                        request.RowsPerStrip = bigEndian ? 1 : 8;  // many strips, or a few
                        request.Compression = packing.Compression;
                        request.Predictor = packing.Predictor;
                        // A tile size of 0 leaves the file in strips.
                        request.TileWidth = request.TileLength = packing.Tiled ? 16 : 0;
                        request.BigTIFF = packing.BigTIFF;
                        request.BitsPerSample = bits;
                        const TTempFile file("packed.tif");
                        oracle::WriteWithLibTiff(file.Path(), request);
                        const oracle::TOracleImage expected = oracle::ReadWithLibTiff(file.Path());
                        // These two make sure the file really has the packing and depth under
                        // test. Had libtiff written something else, the comparisons below could
                        // pass without touching the intended decoder.
                        ASSERT_EQ(expected.Compression, packing.Compression);
                        ASSERT_EQ(expected.BitsPerSample, bits);
                        TCropTIFF reader;
                        const TLoadResult r = Load(reader, file.Path());
                        ASSERT_EQ(r.Refusal, "");
                        EXPECT_EQ(r.Width, 37);
                        EXPECT_EQ(r.BigEndian, bigEndian);
                        // The reader returns 16-bit words for 8-bit files too, so the expected
                        // samples are first brought into that form for the given depth. The second
                        // comparison starts from the request, so it does not depend on libtiff's
                        // decoding.
                        EXPECT_EQ(r.Samples, oracle::HeldWords(expected.Samples, bits));
                        EXPECT_EQ(r.Samples, oracle::HeldWords(oracle::RequestSamples(request), bits));
                        const TSaveFormat format = reader.GetSourceFormat();
                        EXPECT_EQ(format.BitsPerSample, bits);
                        // The old Deflate code is reported as 8, the other codes as they stand in
                        // the file.
                        EXPECT_EQ(format.Compression, packing.Compression == 32946 ? 8 : packing.Compression);
                        EXPECT_EQ(format.Predictor, packing.Predictor);
                        // These files hold one image, so no further page may turn up.
                        EXPECT_TRUE(reader.TakePages().empty());
                    }
}

// Scanner software may put a reduced preview before the image.
TEST(LoaderOracle, APreviewPageBeforeTheImageIsPassedOver)
{
    for (const bool bigTIFF : {false, true}) {
        SCOPED_TRACE(bigTIFF);
        TOracleImageRequest request;
        request.SamplesPerPixel = 3;
        request.BigTIFF = bigTIFF;
        request.Compression = 8;
        request.PreviewFirst = true;
        request.Description = "the image";
        const TTempFile file("preview.tif");
        oracle::WriteWithLibTiff(file.Path(), request);
        TCropTIFF reader;
        const TLoadResult r = Load(reader, file.Path());
        ASSERT_EQ(r.Refusal, "");
        EXPECT_EQ(r.Width, int(request.Width));
        // libtiff counts directories from 0: the preview is 0 and the image is 1.
        EXPECT_EQ(r.Samples, oracle::ReadWithLibTiff(file.Path(), 1).Samples);
        EXPECT_EQ(readerfixtures::FindTag(reader.GetAllTags(), 270)->DisplayValueDecoded, "the image");
    }
}
