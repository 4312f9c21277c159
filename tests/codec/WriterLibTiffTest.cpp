// Files the writer makes, read back by libtiff: the same samples, size and
// tag values, and not one warning or error on the way.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

#include "CropTIFFUnit.h"
#include "LibTiffOracle.h"
#include "ReaderFixtures.h"
#include "WriterTestSupport.h"

using namespace writer_test;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Everything libtiff reports while one of these lives.
class TLibTiffComplaints {
public:
    // Each setter returns the handler that was in force, and the destructor puts that one back.
    // The messages collected belong to the object created last.
    TLibTiffComplaints()
    {
        // The list is static and outlives each object, so without this clearing the complaints of
        // an earlier byte order or test would fail the next one.
        Messages().clear();
        FPreviousWarning = TIFFSetWarningHandlerExt(Record);
        FPreviousError = TIFFSetErrorHandlerExt(Record);
    }
    ~TLibTiffComplaints()
    {
        TIFFSetWarningHandlerExt(FPreviousWarning);
        TIFFSetErrorHandlerExt(FPreviousError);
    }
    // Static because `Record` is a plain callback that gets no pointer to the object. The
    // function-local list is built on first use, so it exists before libtiff can report anything.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Record(thandle_t, const char* module, const char* format, va_list args)
    {
        // A longer report is cut to 511 characters and a terminator; `vsnprintf` never writes past
        // the buffer.
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        // `module` may be null, and building a `std::string` from a null pointer is undefined,
        // hence the empty replacement.
        Messages().push_back(std::string(module ? module : "") + ": " + text);
    }
    TIFFErrorHandlerExt FPreviousWarning;
    TIFFErrorHandlerExt FPreviousError;
};

// libtiff does not know ProcessingSoftware (11) and would warn about it
// as an unknown tag; a reader that knows it is told so, as applications do.
TIFFExtendProc gParentExtender = nullptr;

// libtiff calls this for a file as it sets up a directory, before the entries are read, so tag 11
// is already known when it turns up.
void KnowProcessingSoftware(TIFF* tif)
{
    // clang-format off
    static const TIFFFieldInfo info[] = {
        {11, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("ProcessingSoftware")}};
    // The two -1 counts mean variable length, and the final 0 means no count is passed, so the tag
    // is fetched as one null-terminated string, like other ASCII tags.
    TIFFMergeFieldInfo(tif, info, 1);
    // libtiff holds a single extender. One that was installed earlier is reached only through this
    // call.
    if (gParentExtender)
        gParentExtender(tif);
}

// Must run before a file is opened. A second installation would get `KnowProcessingSoftware` back
// as its own parent, and the chain would then call itself without end; the static initializer runs
// once and rules that out.
void InstallTagExtenderOnce()
{
    static const bool installed = [] {
        gParentExtender = TIFFSetTagExtender(KnowProcessingSoftware);
        return true;
    }();
    (void)installed;
}

// Values in the byte order of the file to be written, as the reader keeps them.
TBytes Encode16(const std::vector<std::uint16_t>& values, bool bigEndian)
{
    // 0x1234 becomes 12 34 for big-endian and 34 12 for little-endian, whatever the order of the
    // machine running the test.
    TBytes bytes;
    for (const std::uint16_t v : values)
        bigEndian ? bytes.insert(bytes.end(), {std::uint8_t(v >> 8), std::uint8_t(v)})
                  : bytes.insert(bytes.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    return bytes;
}

TBytes Encode32(const std::vector<std::uint32_t>& values, bool bigEndian)
{
    TBytes bytes;
    for (const std::uint32_t v : values) {
        // The order of the two halves and the order of the bytes within each must both follow the
        // file. Little-endian 0x12345678 is split into 0x5678 and 0x1234, which `Encode16` turns
        // into 78 56 34 12.
        const TBytes pair = Encode16(bigEndian ? std::vector<std::uint16_t>{std::uint16_t(v >> 16), std::uint16_t(v)}
                                               : std::vector<std::uint16_t>{std::uint16_t(v), std::uint16_t(v >> 16)},
                                     bigEndian);
        bytes.insert(bytes.end(), pair.begin(), pair.end());
    }
    return bytes;
}

TTIFFTag Shorts(std::uint16_t tagId, const std::vector<std::uint16_t>& values, bool bigEndian)
{
    return OutOfLineTag(tagId, 3, static_cast<std::uint32_t>(values.size()), Encode16(values, bigEndian));
}

TTIFFTag Rationals(std::uint16_t tagId, const std::vector<std::uint32_t>& terms, bool bigEndian)
{
    // A RATIONAL is two LONGs, numerator then denominator, so the count is half the terms: {50, 1,
    // 30, 1, 1234, 100} is three values. `terms` must have an even length.
    return OutOfLineTag(tagId, 5, static_cast<std::uint32_t>(terms.size() / 2), Encode32(terms, bigEndian));
}

// Four bytes of an inline value field in their stored order.
std::uint32_t FieldBytes(char a, char b, char c, char d)
{
    // The first byte lands in the lowest eight bits: '0', '2', '3', '0' gives 0x30333230. Each
    // `char` goes through `uint8_t` first, as a negative one would otherwise spread its sign over
    // the higher bytes.
    return std::uint8_t(a) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
           std::uint32_t(std::uint8_t(d)) << 24;
}

TBytes Pattern(std::size_t size, std::uint8_t seed)
{
    // The step of 7 shares no factor with 256, so the bytes run through all 256 values before
    // repeating, and a shifted or shortened block shows up in a comparison.
    TBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

const std::string kNote = "Vellora v1.0.0 (build 1, x64), trimmed by 23.5% at 2025-03-07 09:05:02.041 | ScanSoft";
// Both this length and that of `kXmp` are odd, while TIFF asks for values to begin at even
// offsets.
const TBytes kIcc = Pattern(601, 3);
const TBytes kXmp = Pattern(333, 9);

// One source image with its tags, encoded for one byte order. `Pixels` has to hold Width * Height
// * 3 words, here 3600, in step with the SamplesPerPixel of 3 in `Extra`.
struct TScan {
    int Width = 40, Height = 30;
    std::vector<std::uint16_t> Pixels = oracle::PatternSamples(40 * 30 * 3, 5);
    TTIFFTagList Extra;
    std::vector<TNestedIFD> Nested;

    // `bigEndian` must be the order later given to the save: the out-of-line values are encoded
    // here and are already in file order.
    explicit TScan(bool bigEndian)
    {
        // The size and the strip location (256, 257, 273, 279) are not listed, so the writer has
        // to supply them. 339 stands after 34675 although a TIFF directory is sorted by tag;
        // libtiff warns about entries out of order, so an empty complaint list covers the sorting
        // too.
        Extra = {
            TCropTIFF::CreateProcessingSoftwareTag(kNote),
            Shorts(258, {16, 16, 16}, bigEndian),
            InlineTag(259, 3, 1, 1),
            InlineTag(262, 3, 1, 2),
            TextTag(270, "Roll 7, frame 12"),
            TextTag(271, "FilmScan Co"),
            InlineTag(274, 3, 1, 1),
            InlineTag(277, 3, 1, 3),
            InlineTag(278, 3, 1, 30),
            Rationals(282, {300, 1}, bigEndian),
            Rationals(283, {600, 2}, bigEndian),
            InlineTag(284, 3, 1, 1),
            InlineTag(296, 3, 1, 2),
            OutOfLineTag(700, 1, static_cast<std::uint32_t>(kXmp.size()), kXmp),
            OutOfLineTag(34675, 7, static_cast<std::uint32_t>(kIcc.size()), kIcc),
            Shorts(339, {1, 1, 1}, bigEndian),
        };
        const TNestedIFD exif{34665,
                              {Rationals(33434, {1, 250}, bigEndian), InlineTag(34855, 3, 1, 400),
                               InlineTag(36864, 7, 4, FieldBytes('0', '2', '3', '0')), TextTag(36867, "2024:05:06 07:08:09"),
                               InlineTag(40962, 4, 1, 40), InlineTag(40963, 4, 1, 30),
                               InlineTag(40965, 4, 1, 0x12345678)}};  // the source's Interop offset
        // 0x00000302 has its lowest byte first in the stored order, giving 2, 3, 0, 0, which the
        // test expects for tag 0. The last rational, 1234/100, is the 12.34 expected for tag 2.
        const TNestedIFD gps{34853,
                             {InlineTag(0, 1, 4, 0x00000302), InlineTag(1, 2, 2, FieldBytes('N', 0, 0, 0)),
                              Rationals(2, {50, 1, 30, 1, 1234, 100}, bigEndian), TextTag(18, "WGS-84")}};
        const TNestedIFD interop{40965, {InlineTag(1, 2, 4, FieldBytes('R', '9', '8', 0)),
                                          InlineTag(2, 7, 4, FieldBytes('0', '1', '0', '0'))}};
        // The Interoperability directory is handed over beside EXIF and not inside it, so its
        // pointer is looked for in the main directory further down.
        Nested = {exif, gps, interop};
    }
};

// What one tag must read back as. `Text` is always compared, so "" demands an empty text; empty
// `Bytes` skips the byte comparison; `Numbers` needs to match only the leading values.
struct TExpectedTag {
    std::uint16_t Tag;
    oracle::TOracleDirectory Directory;
    std::vector<double> Numbers;
    std::string Text;
    TBytes Bytes;
};

}  // namespace

TEST(WriterLibTiff, ReadsBackWithoutComplaint)
{
    InstallTagExtenderOnce();
    using oracle::TOracleDirectory;
    // A single number stands for the first of several: {16} is checked against the first
    // BitsPerSample value. 283 was written as 600/2 and 33434 as 1/250, hence 300 and 0.004.
    const std::vector<TExpectedTag> expected = {
        {11, TOracleDirectory::Image, {}, kNote, {}},
        {258, TOracleDirectory::Image, {16}, "", {}},
        {262, TOracleDirectory::Image, {2}, "", {}},
        {270, TOracleDirectory::Image, {}, "Roll 7, frame 12", {}},
        {271, TOracleDirectory::Image, {}, "FilmScan Co", {}},
        {274, TOracleDirectory::Image, {1}, "", {}},
        {278, TOracleDirectory::Image, {30}, "", {}},
        {282, TOracleDirectory::Image, {300}, "", {}},
        {283, TOracleDirectory::Image, {300}, "", {}},
        {296, TOracleDirectory::Image, {2}, "", {}},
        {339, TOracleDirectory::Image, {1}, "", {}},
        {700, TOracleDirectory::Image, {}, "", kXmp},
        {34675, TOracleDirectory::Image, {}, "", kIcc},
        {33434, TOracleDirectory::Exif, {0.004}, "", {}},
        {34855, TOracleDirectory::Exif, {400}, "", {}},
        {36864, TOracleDirectory::Exif, {}, "", {'0', '2', '3', '0'}},
        {36867, TOracleDirectory::Exif, {}, "2024:05:06 07:08:09", {}},
        {40962, TOracleDirectory::Exif, {40}, "", {}},
        {40963, TOracleDirectory::Exif, {30}, "", {}},
        {0, TOracleDirectory::Gps, {}, "", {2, 3, 0, 0}},
        {1, TOracleDirectory::Gps, {}, "N", {}},
        {2, TOracleDirectory::Gps, {50, 30, 12.34}, "", {}},
        {18, TOracleDirectory::Gps, {}, "WGS-84", {}},
    };
    // clang-format on
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        const TScan scan(bigEndian);
        TScratchFolder folder;
        const std::string path = folder.File("scan.tif");
        TCropTIFF().SaveWordsAsTIFF(path, scan.Width, scan.Height, 3, scan.Pixels, bigEndian, scan.Extra, scan.Nested);

        // Created after the save, so what is recorded comes from reading the finished file.
        const TLibTiffComplaints complaints;
        const oracle::TOracleImage image = oracle::ReadWithLibTiff(path);
        EXPECT_EQ(image.Width, 40u);
        EXPECT_EQ(image.Height, 30u);
        EXPECT_EQ(image.SamplesPerPixel, 3);
        EXPECT_EQ(image.BitsPerSample, 16);
        EXPECT_EQ(image.Compression, 1);
        EXPECT_EQ(image.StripCount, 1u);
        EXPECT_EQ(image.BigEndian, bigEndian);
        // Compared as one bool, so a mismatch does not print two lists of 3600 samples.
        EXPECT_TRUE(image.Samples == scan.Pixels);

        for (const TExpectedTag& want : expected) {
            SCOPED_TRACE(testing::Message() << "tag " << want.Tag);
            const std::optional<oracle::TOracleTag> got = oracle::ReadTagWithLibTiff(path, want.Tag, want.Directory);
            // Needed before `got` is dereferenced. A missing tag ends the whole test, so later
            // tags and the other byte order are not tried.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(got->Text, want.Text);
            if (!want.Bytes.empty()) {
                EXPECT_EQ(got->Bytes, want.Bytes);
            }
            ASSERT_GE(got->Numbers.size(), want.Numbers.size());
            for (std::size_t i = 0; i < want.Numbers.size(); ++i)
                EXPECT_NEAR(got->Numbers[i], want.Numbers[i], 1e-6);
        }
        EXPECT_EQ(complaints.Messages(), std::vector<std::string>{});

        // libtiff has no reader for the Interoperability directory: its bytes are checked here.
        const TWrittenTIFF file(ReadFileBytes(path));
        // A classic TIFF header takes 8 bytes and the main directory is expected straight after
        // it, hence offset 8. The pointer entry's field is the offset of the Interoperability
        // directory.
        const std::uint32_t interop = file.Find(8, 40965).Field;
        EXPECT_EQ(file.TagsOf(interop), (std::vector<std::uint16_t>{1, 2}));
        // Values of up to 4 bytes sit in the entry itself, so the slice is taken at the field's
        // own position and no offset is followed.
        EXPECT_EQ(file.Slice(file.Find(interop, 1).FieldOffset, 4), (TBytes{'R', '9', '8', 0}));
        EXPECT_EQ(file.Slice(file.Find(interop, 2).FieldOffset, 4), (TBytes{'0', '1', '0', '0'}));
        // The source's Interoperability offset inside EXIF would point into unrelated bytes.
        const std::vector<std::uint16_t> exifTags = file.TagsOf(file.Find(8, 34665).Field);
        EXPECT_EQ(std::count(exifTags.begin(), exifTags.end(), 40965), 0);
    }
}

namespace {

// Loads `source` into `codec` and saves it whole with the tag set the crop
// job would write.
void LoadAndSave(const std::string& source, const std::string& target, bool noTags, TCropTIFF& codec)
{
    // `codec` comes from the caller because the loaded tags stay in it, and the tests look at them
    // afterwards. The load has to come first, as it fills both the sizes and the tag lists that
    // `BuildOutputTagSet` works from; a separate object does the saving.
    int width = 0, height = 0, samples = 0;
    std::uint16_t photometric = 0;
    bool bigEndian = false;
    TSampleArray pixels;
    codec.LoadTIFFAsWords(source, width, height, samples, photometric, bigEndian, pixels);
    const TOutputTagSet tags = BuildOutputTagSet(
        codec.GetAllTags(), codec.GetExifInteropTags(),
        {.NoTags = noTags, .FrameWidth = width, .FrameHeight = height, .Samples = samples, .IsBigEndian = bigEndian});
    TCropTIFF().SaveWordsAsTIFF(target, width, height, samples, pixels.span(), bigEndian, tags.ExtraTags,
                                tags.NestedIFDs);
}

}  // namespace

// Cameras put the Interoperability pointer inside EXIF; the saved file
// rebuilds that directory under the rebuilt EXIF directory.
TEST(WriterLibTiff, InteroperabilityUnderExifIsKept)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        tiffbytes::TTiffBytes b(bigEndian);
        auto entries = readerfixtures::GreyImageEntries(b);
        // Directories are appended from the innermost outwards: each parent entry needs the offset
        // that its child's `AppendDirectory` returned.
        const std::uint32_t interop =
            b.AppendDirectory({b.Ascii(1, "R98"), b.Byte(2, {'0', '1', '0', '0'}, tiffbytes::kUndefined)});
        const std::uint32_t exif = b.AppendDirectory({b.Ascii(36867, "2024:01:01 00:00:00"), b.Long(40965, {interop})});
        entries.push_back(b.Long(34665, {exif}));
        TScratchFolder folder;
        WriteFileBytes(folder.File("camera.tif"), b.Finish(entries));
        TCropTIFF source;
        LoadAndSave(folder.File("camera.tif"), folder.File("saved.tif"), false, source);

        using oracle::TOracleDirectory;
        const std::string saved = folder.File("saved.tif");
        const auto index = oracle::ReadTagWithLibTiff(saved, 1, TOracleDirectory::ExifInterop);
        const auto version = oracle::ReadTagWithLibTiff(saved, 2, TOracleDirectory::ExifInterop);
        // Both results are dereferenced next, so either one missing has to stop the test here.
        ASSERT_TRUE(index && version);
        EXPECT_EQ(index->Text, "R98");
        EXPECT_EQ(version->Bytes, (TBytes{'0', '1', '0', '0'}));

        // The product's own reader: the same entries, and the same tag panel list.
        TCropTIFF reloaded;
        // Only the load matters here; again.tif is a by-product that is not examined.
        LoadAndSave(saved, folder.File("again.tif"), false, reloaded);
        const TTIFFTagList& kept = reloaded.GetExifInteropTags();
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0].TagID, 1);
        // "R98" with its terminator and the version are 4 bytes each and fit into the entry, so
        // comparing one DWORD covers the entire value.
        EXPECT_EQ(kept[0].Value.AsDWORD, source.GetExifInteropTags()[0].Value.AsDWORD);
        EXPECT_EQ(kept[1].Value.AsDWORD, source.GetExifInteropTags()[1].Value.AsDWORD);
        std::vector<std::string> sourceNames, savedNames;
        for (const TTIFFTag& tag : source.GetAllTags())
            sourceNames.push_back(tag.TagName);
        for (const TTIFFTag& tag : reloaded.GetAllTags())
            if (tag.TagID != 11)  // the processing note is new
                savedNames.push_back(tag.TagName);
        EXPECT_EQ(savedNames, sourceNames);
    }
}

// Scanners write RGB with infrared (and RGBA): without ExtraSamples such a
// file contradicts its own SamplesPerPixel.
TEST(WriterLibTiff, ExtraSamplesKeptWithoutExtraTags)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        TScratchFolder folder;
        oracle::TOracleImageRequest request;
        request.SamplesPerPixel = 4;
        request.BigEndian = bigEndian;
        request.Software = "ScanSoft";
        oracle::WriteWithLibTiff(folder.File("scan.tif"), request);
        TCropTIFF source;
        // `true` asks for no optional tags. The source has a Software tag for this reason: 305
        // must be gone from the result while 338 stays.
        LoadAndSave(folder.File("scan.tif"), folder.File("saved.tif"), true, source);

        const TLibTiffComplaints complaints;
        EXPECT_EQ(oracle::ReadWithLibTiff(folder.File("saved.tif")).SamplesPerPixel, 4);
        const auto extra = oracle::ReadTagWithLibTiff(folder.File("saved.tif"), 338);
        EXPECT_EQ(complaints.Messages(), std::vector<std::string>{});
        ASSERT_TRUE(extra);
        // Four samples less the three colours of RGB leave one extra sample to describe.
        EXPECT_EQ(extra->Count, 1u);
        EXPECT_FALSE(oracle::ReadTagWithLibTiff(folder.File("saved.tif"), 305));  // the rest is dropped
    }
}
