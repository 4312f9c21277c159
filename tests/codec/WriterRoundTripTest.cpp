// A scan read, its output tags prepared and written over it, read again:
// every tag carried over keeps its value, in both byte orders.
#include <gtest/gtest.h>

#include <cerrno>

#include "CropTIFFUnit.h"
#include "TIFFWriter.h"
#include "TiffBytes.h"
#include "WriterTestSupport.h"

using namespace writer_test;
using namespace tiffbytes;

namespace {

constexpr int kWidth = 6, kHeight = 4, kSamples = 3;

// Starting from i + 1 keeps the first sample from being zero, and the odd multiplier makes all 72
// samples distinct, so a swapped plane or pixel shows.
std::vector<std::uint16_t> Interleaved()
{
    std::vector<std::uint16_t> samples(kWidth * kHeight * kSamples);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint16_t>(0x9E37 * (i + 1));
    return samples;
}

// A planar scan with the metadata a scanner and an editor leave behind.
std::vector<std::uint8_t> SourceScan(bool bigEndian)
{
    TTiffBytes b(bigEndian);
    const std::vector<std::uint16_t> samples = Interleaved();
    std::vector<std::uint32_t> strips;
    for (int plane = 0; plane < kSamples; ++plane) {
        std::vector<std::uint16_t> planeSamples;
        // Each plane takes every third sample starting at its own index, so plane 1 gets samples
        // 1, 4, 7 and so on, and becomes one strip.
        for (std::size_t i = plane; i < samples.size(); i += kSamples)
            planeSamples.push_back(samples[i]);
        strips.push_back(b.AppendSamples(planeSamples));
    }
    // One plane is 6 * 4 samples of 2 bytes, 48 bytes.
    const std::uint32_t stripBytes = kWidth * kHeight * 2;
    // This directory is appended before the EXIF one because entry 40965 there stores its offset;
    // the EXIF and GPS offsets are needed by the image directory in the same way.
    const std::uint32_t interop = b.AppendDirectory({b.Ascii(1, "R98"), b.Byte(2, {'0', '1', '0', '0'}, kUndefined)});
    const std::uint32_t exif =
        b.AppendDirectory({b.Rational(33434, {{1, 250}}), b.Short(34855, {400}),
                           b.Byte(36864, {'0', '2', '3', '0'}, kUndefined), b.Ascii(36867, "2024:05:06 07:08:09"),
                           b.Long(40962, {kWidth}), b.Long(40963, {kHeight}), b.Long(40965, {interop})});
    const std::uint32_t gps =
        b.AppendDirectory({b.Byte(0, {2, 3, 0, 0}), b.Ascii(1, "N"), b.Rational(2, {{50, 1}, {30, 1}, {1234, 100}})});
    std::vector<std::uint8_t> icc(300), xmp(120);
    for (std::size_t i = 0; i < icc.size(); ++i)
        icc[i] = static_cast<std::uint8_t>(i * 13);
    for (std::size_t i = 0; i < xmp.size(); ++i)
        xmp[i] = static_cast<std::uint8_t>('a' + i % 26);
    // Entries stand in ascending tag order, as TIFF requires. Tag 284 is 2 for separate planes,
    // which is why 273 and 279 carry three values each. Tag 40965 appears both here and in the
    // EXIF directory, so a search by number alone would be ambiguous.
    return b.Finish({
        b.Ascii(11, "ScanSoft 2.1"),
        b.Short(256, {kWidth}),
        b.Short(257, {kHeight}),
        b.Short(258, {16, 16, 16}),
        b.Short(259, {1}),
        b.Short(262, {2}),
        b.Ascii(270, "Roll 7, frame 12"),
        b.Long(273, strips),
        b.Short(274, {6}),
        b.Short(277, {kSamples}),
        b.Short(278, {kHeight}),
        b.Long(279, {stripBytes, stripBytes, stripBytes}),
        b.Rational(282, {{300, 1}}),
        b.Rational(283, {{300, 1}}),
        b.Short(284, {2}),
        b.Short(296, {2}),
        b.Byte(700, xmp),
        b.Long(34665, {exif}),
        b.Byte(34675, icc, kUndefined),
        b.Long(34853, {gps}),
        b.Long(40965, {interop}),
        b.Double(50000, {1.5}),
        b.Short(50001, {42}),
    });
}

struct TLoaded {
    int Width = 0, Height = 0, Samples = 0;
    std::uint16_t Photometric = 0;
    bool BigEndian = false;
    std::vector<std::uint16_t> Pixels;
    TTIFFTagList Tags;
};

// The tags are taken from the same reader after the load. The pixels are copied into a plain
// vector so that tests can compare them and pass them back to the writer.
TLoaded Load(const std::string& path)
{
    TCropTIFF reader;
    TLoaded loaded;
    TSampleArray pixels;
    reader.LoadTIFFAsWords(path, loaded.Width, loaded.Height, loaded.Samples, loaded.Photometric, loaded.BigEndian,
                           pixels);
    loaded.Pixels.assign(pixels.begin(), pixels.end());
    loaded.Tags = reader.GetAllTags();
    return loaded;
}

// What the crop job hands the writer for a save of the whole image.
struct TSaveInput {
    TTIFFTagList Extra;
    std::vector<TNestedIFD> Nested;
};

// Turns loaded tags into the writer's two inputs. The full source height is passed because the
// whole image is saved.
TSaveInput PrepareSave(const TLoaded& source)
{
    TSaveInput input;
    input.Extra =
        TCropTIFF::PrepareTagsForSaving(source.Tags, source.Height, source.Samples, source.BigEndian, true, 100.0);
    TTIFFTagList main;
    for (const TIFDBlock& block : TCropTIFF::ExtractAllIFDBlocks(source.Tags, main)) {
        // Each block goes back under the pointer tag of its directory: 34665 for EXIF, 34853 for
        // GPS, and 40965 for any other prefix.
        const std::uint16_t pointer = block.Prefix == "EXIF" ? 34665 : block.Prefix == "GPS" ? 34853 : 40965;
        input.Nested.push_back({pointer, block.Tags});
    }
    return input;
}

// Calls the writer with an explicit set of file calls, so that the same save can run with the
// default calls or with failing ones.
void Save(const std::string& path, const TLoaded& source, const TSaveInput& input, TFileSystemCalls& calls)
{
    WriteTIFFFile(path, source.Width, source.Height, source.Samples, source.Pixels, source.BigEndian, input.Extra,
                  input.Nested, calls);
}

// An empty prefix selects the image directory, whose names do not start with the arrow; otherwise
// the name must start with the prefix. Returns the first match or null. The pointer leads into the
// given list and must not outlive it.
const TTIFFTag* FindEntry(const TTIFFTagList& tags, std::uint16_t tagId, const std::string& prefix)
{
    for (const TTIFFTag& tag : tags)
        if (tag.TagID == tagId &&
            (prefix.empty() ? tag.TagName.rfind("→ ", 0) != 0 : tag.TagName.rfind(prefix, 0) == 0))
            return &tag;
    return nullptr;
}

void ExpectSameValue(const TTIFFTag& saved, const TTIFFTag& source)
{
    EXPECT_EQ(saved.TagName, source.TagName);
    EXPECT_EQ(saved.DataType, source.DataType);
    EXPECT_EQ(saved.Count, source.Count);
    EXPECT_EQ(saved.RawData, source.RawData);
    EXPECT_EQ(saved.DisplayValueDecoded, source.DisplayValueDecoded);
    // For an out-of-line value the field is an offset into its own file and may change with the
    // layout, so the field is compared only for inline entries. RawData above covers the rest.
    if (source.IsInline) {
        EXPECT_EQ(saved.Value.AsDWORD, source.Value.AsDWORD);
        EXPECT_EQ(saved.DisplayValue, source.DisplayValue);
    }
}

// Lets a total of FLeft bytes through Write, counted over all calls, and then reports a full disk.
// With a budget of 5, a write of 8 bytes stores 5 and the next call returns ENOSPC.
class TFailAfter : public TFileSystemCalls {
public:
    explicit TFailAfter(std::uint64_t bytes) : FLeft(bytes) {}
    int Write(platform::TFileHandle file, const void* data, std::size_t size, std::size_t& done) override
    {
        if (FLeft == 0)
            return ENOSPC;
        // Cutting the request makes a short write, so the caller sees success with fewer bytes
        // done before it meets the error.
        const std::size_t part = std::min<std::uint64_t>(size, FLeft);
        FLeft -= part;
        return TFileSystemCalls::Write(file, data, part, done);
    }

private:
    std::uint64_t FLeft;
};

}  // namespace

TEST(WriterRoundTrip, SavedOverTheSourceKeepsEveryCarriedTag)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        TScratchFolder folder;
        const std::string path = folder.File("scan.tif");
        const std::vector<std::uint8_t> sourceBytes = SourceScan(bigEndian);
        WriteFileBytes(path, sourceBytes);
        const TLoaded source = Load(path);
        // The planes must come back interleaved, or the later comparison of saved with loaded
        // pixels would prove little.
        ASSERT_EQ(source.Pixels, Interleaved());
        const TSaveInput input = PrepareSave(source);

        // A failed save over the source leaves it whole.
        for (const std::uint64_t failAt : {std::uint64_t(5), std::uint64_t(400), std::uint64_t(700)}) {
            // A new object for each point, because the budget is used up by the save.
            TFailAfter failing(failAt);
            EXPECT_THROW(Save(path, source, input, failing), std::system_error);
            EXPECT_EQ(ReadFileBytes(path), sourceBytes);
        }
        // The three failed saves must not leave a temporary file beside the source.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"scan.tif"});

        Save(path, source, input, DefaultFileSystemCalls());
        const TLoaded saved = Load(path);
        EXPECT_EQ(saved.Width, kWidth);
        EXPECT_EQ(saved.Height, kHeight);
        EXPECT_EQ(saved.Samples, kSamples);
        EXPECT_EQ(saved.Photometric, 2);
        EXPECT_EQ(saved.BigEndian, bigEndian);
        EXPECT_EQ(saved.Pixels, source.Pixels);

        std::size_t carried = 0;
        for (const TTIFFTag& tag : source.Tags) {
            std::string prefix;
            for (const char* nested : {"→ EXIF: ", "→ GPS: ", "→ Interop: "})
                if (tag.TagName.rfind(nested, 0) == 0)
                    prefix = nested;
            // An image directory tag counts as carried if the codec's own filter keeps it when
            // given it alone. A nested tag counts unless it is the Interop pointer 40965, whose
            // offset belongs to the old file.
            const bool mainCarried = prefix.empty() && !TCropTIFF::GetSafeTagsFromList({tag}).empty();
            const bool nestedCarried = !prefix.empty() && tag.TagID != 40965;
            if (!mainCarried && !nestedCarried)
                continue;
            SCOPED_TRACE(tag.TagName);
            const TTIFFTag* found = FindEntry(saved.Tags, tag.TagID, prefix);
            // Has to stop the test here, since the next check dereferences the pointer.
            ASSERT_NE(found, nullptr);
            ExpectSameValue(*found, tag);
            ++carried;
        }
        // Without this total, tags lost while reading the source would go unnoticed, as the loop
        // visits only what was read. EXIF has 7 entries less the pointer, which makes 6.
        EXPECT_EQ(carried, 11u + 6u + 3u + 2u);  // image directory, EXIF, GPS, Interop

        // The source's separate planes (284 = 2) are written interleaved, so 284 becomes 1, while
        // the orientation in 274 stays 6.
        const auto value = [&](std::uint16_t tagId) { return FindEntry(saved.Tags, tagId, "")->Value.AsDWORD; };
        EXPECT_EQ(value(274), 6u);
        EXPECT_EQ(value(278), std::uint32_t(kHeight));
        EXPECT_EQ(value(284), 1u);
        EXPECT_EQ(FindEntry(saved.Tags, 50000, ""), nullptr);
        EXPECT_EQ(FindEntry(saved.Tags, 40965, "→ EXIF: "), nullptr);
        const std::string note = FindEntry(saved.Tags, 11, "")->DisplayValueDecoded;
        EXPECT_EQ(note.rfind("Vellora v", 0), 0u);
        // The tail " | ScanSoft 2.1" is 15 characters long: the source's software text follows the
        // program's own note.
        EXPECT_EQ(note.substr(note.size() - 15), " | ScanSoft 2.1");

        // A second save replaces this program's note instead of stacking it.
        const TSaveInput again = PrepareSave(saved);
        Save(path, saved, again, DefaultFileSystemCalls());
        // The loaded list is a temporary that ends with this statement, so the text is copied into
        // a string of its own.
        const std::string second = FindEntry(Load(path).Tags, 11, "")->DisplayValueDecoded;
        // Equal first and last positions mean there is no second separator; the next check shows
        // that there is one.
        EXPECT_EQ(second.find('|'), second.rfind('|'));
        EXPECT_EQ(second.substr(second.size() - 15), " | ScanSoft 2.1");
    }
}
