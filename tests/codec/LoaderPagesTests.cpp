// The pages after the image: those of its size are read with it, previews,
// thumbnails, pages of another size and damaged pages are left out.
#include <gtest/gtest.h>

#include <functional>

#include "LibTiffOracle.h"
#include "LoaderFixtures.h"

namespace {

using namespace loaderfixtures;
using oracle::TOracleImageRequest;

// Pages are 23 x 17 in strips of 5 rows, which makes four strips, the last with 2 rows. The seed
// gives pages different samples, so one page taken for another shows up.
TOracleImageRequest Page(std::uint16_t bits, std::uint16_t spp, std::uint16_t compression, std::uint16_t predictor,
                         std::uint32_t seed)
{
    TOracleImageRequest page;
    page.Width = 23;
    page.Height = 17;
    page.BitsPerSample = bits;
    page.SamplesPerPixel = spp;
    page.Compression = compression;
    page.Predictor = predictor;
    page.RowsPerStrip = 5;
    page.Samples = oracle::PatternSamples(std::size_t(page.Width) * page.Height * spp, seed);
    // 8-bit pages must hold values that fit a byte, because the test compares these samples
    // directly with what libtiff reads back.
    if (bits == 8)
        for (auto& v : page.Samples)
            v &= 0xFF;
    return page;
}

struct TPagesCase {
    const char* Name;
    TOracleImageRequest Image;
    std::vector<int> Kept;  // indices into Image.LaterPages
    // One entry for each index in Kept, in the same order.
    std::vector<bool> Inverts;
};

// In these cases the kept pages differ from the image in bit depth, and often in compression too.
// A page decoded with the image's format instead of its own would come out wrong.
std::vector<TPagesCase> PagesCases()
{
    std::vector<TPagesCase> cases;
    {  // the scanner's arrangement: a preview, the image, an infrared page
        TPagesCase c{"preview first, 8-bit RGB image, 16-bit infrared after", Page(8, 3, 5, 1, 1), {0}, {true}};
        c.Image.PreviewFirst = true;
        c.Image.LaterPages = {Page(16, 1, 8, 2, 2)};
        c.Image.LaterPages[0].Description = "infrared";
        cases.push_back(c);
    }
    {
        TPagesCase c{"MM BigTIFF, 16-bit image, 8-bit infrared in tiles", Page(16, 3, 8, 2, 3), {0}, {true}};
        c.Image.BigEndian = c.Image.BigTIFF = true;
        c.Image.LaterPages = {Page(8, 1, 32773, 1, 4)};
        c.Image.LaterPages[0].TileWidth = c.Image.LaterPages[0].TileLength = 16;
        cases.push_back(c);
    }
    {  // a mask says where the image is: it turns with the image, never inverts
        TPagesCase c{"a transparency mask and a photometric mask", Page(16, 1, 1, 1, 5), {0, 1}, {false, false}};
        c.Image.LaterPages = {Page(8, 1, 5, 2, 6), Page(8, 1, 1, 1, 7)};
        // The first page is a mask by its subfile type, the second by its photometric value.
        // Either mark alone must be enough to stop it inverting.
        c.Image.LaterPages[0].SubfileType = 4;
        c.Image.LaterPages[1].Photometric = 4;
        cases.push_back(c);
    }
    {
        TPagesCase c{"a thumbnail and a page of another size are left out", Page(8, 4, 8, 2, 8), {2}, {true}};
        TOracleImageRequest thumbnail = Page(8, 3, 1, 1, 9);
        // The thumbnail keeps the image's full 23 x 17 size, so only the subfile type can tell the
        // reader to leave it out.
        thumbnail.SubfileType = 1;
        TOracleImageRequest other = Page(16, 1, 1, 1, 10);
        other.Width = 11;
        // The samples were made for a width of 23, so 391 values are cut to 11 x 17 = 187.
        other.Samples.resize(std::size_t(other.Width) * other.Height);
        c.Image.LaterPages = {thumbnail, other, Page(16, 2, 5, 2, 11)};
        // The kept page stores its two channels apart, so a later page must be interleaved just as
        // the image is.
        c.Image.LaterPages[2].Planar = 2;
        cases.push_back(c);
    }
    return cases;
}

// The image is checked first, then the pages are taken and matched with their requests through
// Kept. Samples are compared with libtiff's reading, and that reading with the request.
TEST(LoaderPages, PagesOfTheImagesSizeLoadWithTheirSamplesAndTags)
{
    for (const TPagesCase& c : PagesCases()) {
        SCOPED_TRACE(c.Name);
        const TTempFile file("pages.tif");
        oracle::WriteWithLibTiff(file.Path(), c.Image);
        TCropTIFF reader;
        const TLoadResult r = Load(reader, file.Path());
        ASSERT_EQ(r.Refusal, "");
        EXPECT_EQ(r.Samples, oracle::HeldWords(c.Image.Samples, c.Image.BitsPerSample));
        const std::vector<TTIFFPage> pages = reader.TakePages();
        // The loop indexes Kept and Inverts by page, so the counts must agree first.
        ASSERT_EQ(pages.size(), c.Kept.size());
        // Directory number of the first later page: the image is 0, or 1 behind a preview.
        // Left-out pages still count in the file, so in the last case Kept index 2 is directory 1
        // + 2 = 3.
        const int firstPage = c.Image.PreviewFirst ? 2 : 1;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            const TOracleImageRequest& source = c.Image.LaterPages[std::size_t(c.Kept[i])];
            const oracle::TOracleImage expected = oracle::ReadWithLibTiff(file.Path(), firstPage + c.Kept[i]);
            // The next line dereferences Words, so the test stops if there are none.
            ASSERT_TRUE(pages[i].Words);
            EXPECT_EQ(std::vector<std::uint16_t>(pages[i].Words->begin(), pages[i].Words->end()),
                      oracle::HeldWords(expected.Samples, source.BitsPerSample));
            EXPECT_EQ(expected.Samples, source.Samples);
            EXPECT_EQ(pages[i].SamplesPerPixel, source.SamplesPerPixel);
            // The request may leave the photometric value to the writer, so the expected one comes
            // from the file.
            EXPECT_EQ(pages[i].Photometric, expected.Photometric);
            EXPECT_EQ(pages[i].Format.BitsPerSample, source.BitsPerSample);
            EXPECT_EQ(pages[i].Format.Compression, source.Compression);
            EXPECT_EQ(pages[i].Format.Predictor, source.Predictor);
            EXPECT_EQ(pages[i].InvertsWithImage, c.Inverts[i]);
            // A page carries its own tag list, separate from the reader's list for the image.
            const TTIFFTag* width = readerfixtures::FindTag(pages[i].Tags, 256);
            ASSERT_NE(width, nullptr);
            EXPECT_EQ(width->DisplayValue, "23");
            if (!source.Description.empty())
                EXPECT_EQ(readerfixtures::FindTag(pages[i].Tags, 270)->DisplayValueDecoded, source.Description);
        }
        EXPECT_TRUE(reader.TakePages().empty());  // handed over once
        // The in-place reader sees the same pages.
        const TMappedTIFF mapped(file.Path());
        EXPECT_EQ(mapped.HasPages(), !c.Kept.empty());
        EXPECT_EQ(mapped.LoadPages().size(), c.Kept.size());
    }
}

// Hand-built chains: a page that cannot be read is left out and the image
// opens; a chain that loops ends where it comes round.
TEST(LoaderPages, DamagedPagesAndLoopsLeaveTheImageOpening)
{
    using readerfixtures::GreyImageEntries;
    using readerfixtures::With;
    struct TCase {
        const char* Name;
        // Gets the sound entries and returns the ones to write. The builder is passed in so that
        // replaced entries are encoded in the same file's byte order.
        std::function<std::vector<TEntry>(TTiffBytes&, std::vector<TEntry>)> DamagePage;
        bool LoopBack;
        std::size_t Pages;
    };
    // The page is 3 x 2 with 16-bit samples, so it needs 12 bytes, and a strip of 3 is too small.
    // The JPEG and 12-bit cases change only the declared format. With the loop the page still
    // counts once, and the image is not listed as a page of its own.
    const TCase cases[] = {
        {"a sound page", [](TTiffBytes&, std::vector<TEntry> e) { return e; }, false, 1},
        {"the chain loops back to the image", [](TTiffBytes&, std::vector<TEntry> e) { return e; }, true, 1},
        {"a strip beyond the file",
         [](TTiffBytes& b, std::vector<TEntry> e) { return With(e, b.Long(273, {0x7FFFFFF0})); }, false, 0},
        {"a strip too small for the page",
         [](TTiffBytes& b, std::vector<TEntry> e) { return With(e, b.Long(279, {3})); }, false, 0},
        {"JPEG", [](TTiffBytes& b, std::vector<TEntry> e) { return With(e, b.Short(259, {7})); }, false, 0},
        {"12 bits", [](TTiffBytes& b, std::vector<TEntry> e) { return With(e, b.Short(258, {12})); }, false, 0},
    };
    for (const bool bigEndian : {false, true})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (bigEndian ? ", MM" : ", II"));
            TTiffBytes b(bigEndian);
            const std::vector<TEntry> image = GreyImageEntries(b, 3, 2);
            const std::vector<TEntry> page = c.DamagePage(b, GreyImageEntries(b, 3, 2));
            const std::uint32_t imageOffset = b.AppendDirectory(image, 0);
            // The page points either at nothing or back at the image, which closes the loop.
            const std::uint32_t pageOffset = b.AppendDirectory(page, c.LoopBack ? imageOffset : 0);
            // The image's directory was written before the page's offset was known, so its link is
            // filled in now. The link follows the 2-byte entry count and the 12-byte entries; with
            // 9 entries it would lie 2 + 108 = 110 bytes in.
            b.Put32(imageOffset + 2 + 12 * image.size(), pageOffset);
            b.SetFirstDirectoryOffset(imageOffset);
            const std::vector<std::uint8_t> file = b.Bytes();
            const TTempFile path("chain.tif", file);
            TCropTIFF reader;
            const TLoadResult r = Load(reader, path.Path());
            ASSERT_EQ(r.Refusal, "");
            // Whatever the page is like, the image must come out whole: 3 x 2 samples of the
            // fixture's fill value.
            EXPECT_EQ(r.Samples, std::vector<std::uint16_t>(6, 0x1234));
            EXPECT_EQ(reader.TakePages().size(), c.Pages);
        }
}

}  // namespace
