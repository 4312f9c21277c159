// The pixel loader: strips into one interleaved array in machine order.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <system_error>

#include "LoaderFixtures.h"

namespace {

using namespace loaderfixtures;
using Samples = std::vector<std::uint16_t>;

// n samples counting up from first, so a strip can continue where the one before it stopped:
// Count(5) ends at 5 and Count(1, 6) is 6. Values past 65535 wrap.
Samples Count(std::size_t n, std::uint16_t first = 1)
{
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = std::uint16_t(first + i);
    return s;
}

// The files declare one row per strip, which would mean two strips of 9 samples. The cases use
// other splits, and only the total decides: 18 samples load, 17 or 19 are refused. This holds for
// uncompressed chunky files; planar and compressed ones must have the right number of strips.
TEST(Loader, ChunkyStripsAreLaidEndToEndWhateverRowsPerStripSays)
{
    struct TCase {
        const char* Name;
        std::vector<Samples> Strips;
        std::string Refusal;
    };
    // A 3 x 2 RGB image: 18 samples.
    const TCase cases[] = {
        {"one strip", {Count(18)}, ""},
        {"uneven split", {Count(5), Count(1, 6), Count(12, 7)}, ""},
        {"empty strip among them", {Count(9), {}, Count(9, 10)}, ""},
        {"one sample fewer", {Count(17)}, "Недостаточно данных в стрипах"},
        {"one sample more", {Count(10), Count(9, 11)}, "Слишком много данных в стрипах"},
    };
    for (const bool bigEndian : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (bigEndian ? " (MM)" : " (II)"));
            const TLoadResult r = LoadBytes(BuildStripImage({bigEndian, 3, 2, 3, 1, 1, c.Strips}));
            EXPECT_EQ(r.Refusal, c.Refusal);
            if (c.Refusal.empty()) {
                // However the strips were split, the samples must join into the same run from 1 to
                // 18.
                EXPECT_EQ(r.Samples, Count(18));
            }
        }
    }
}

TEST(Loader, OddLastByteOfAChunkyStripIsNotTaken)
{
    TTiffBytes b(false);
    // The odd byte is dropped at the end of its own strip. Were it copied, the next strip would
    // start in the middle of a word and the second sample would read 0x02EE instead of 2.
    const std::uint32_t first = b.Append(std::vector<std::uint8_t>{0x01, 0x00, 0xEE});  // 1 sample + 1 byte
    const std::uint32_t second = b.AppendSamples({2});
    auto entries = readerfixtures::GreyImageEntries(b, 2, 1);
    entries = readerfixtures::With(entries, b.Long(273, {first, second}));
    entries = readerfixtures::With(entries, b.Long(279, {3, 2}));
    const TLoadResult r = LoadBytes(b.Finish(entries));
    EXPECT_EQ(r.Refusal, "");
    EXPECT_EQ(r.Samples, (Samples{1, 2}));
}

// Two separate limits are tested, for both planar values: an offset past the end of the file, and
// an offset inside it whose byte count runs past the end. Each file gets its own builder.
TEST(Loader, StripsOutsideTheFileAreRefused)
{
    for (const std::uint16_t planar : {1, 2}) {
        SCOPED_TRACE(planar);
        TTiffBytes b(true);
        auto entries = readerfixtures::GreyImageEntries(b);
        entries = readerfixtures::With(entries, b.Short(284, {planar}));
        EXPECT_EQ(LoadBytes(b.Finish(readerfixtures::With(entries, b.Long(273, {1000})))).Refusal,
                  "StripOffset за пределами файла");
        TTiffBytes c(true);
        entries = readerfixtures::With(readerfixtures::GreyImageEntries(c), c.Short(284, {planar}));
        EXPECT_EQ(LoadBytes(c.Finish(readerfixtures::With(entries, c.Long(279, {200})))).Refusal,
                  "StripByteCount выходит за пределы файла");
    }
}

TEST(Loader, SamplesComeInMachineOrder)
{
    for (const bool bigEndian : {false, true}) {
        TTiffBytes b(bigEndian);
        // The file holds the bytes 0x12 0x34. Read as MM they are 0x1234, as II 0x3412. The
        // expected values are numbers, not bytes, so they hold on a machine of either order.
        const std::uint32_t strip = b.Append(std::vector<std::uint8_t>{0x12, 0x34});
        auto entries = readerfixtures::GreyImageEntries(b, 1, 1);
        entries = readerfixtures::With(entries, b.Long(273, {strip}));
        const TLoadResult r = LoadBytes(b.Finish(entries));
        EXPECT_EQ(r.Samples, Samples{std::uint16_t(bigEndian ? 0x1234 : 0x3412)});
        EXPECT_EQ(r.BigEndian, bigEndian);
    }
}

TEST(Loader, PlanarChannelsAreInterleaved)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        // Channels are stored one after another as {1, 2}, {3, 4} and {5, 6}. The first pixel
        // takes the first value of each, 1, 3, 5, and the second takes 2, 4, 6.
        const TLoadResult r = LoadBytes(BuildStripImage({bigEndian, 2, 1, 3, 2, 0, {{1, 2}, {3, 4}, {5, 6}}}));
        EXPECT_EQ(r.Refusal, "");
        EXPECT_EQ(r.Samples, (Samples{1, 3, 5, 2, 4, 6}));
        EXPECT_EQ(r.SamplesPerPixel, 3);
        EXPECT_EQ(r.Photometric, 2);
    }
}

// Every channel count, with rows that are not a multiple of four pixels.
TEST(Loader, PlanarFilesOfAnyChannelCount)
{
    const std::uint16_t width = 7, height = 5;
    for (const bool bigEndian : {false, true}) {
        for (std::uint16_t channels = 1; channels <= 6; ++channels) {
            SCOPED_TRACE(testing::Message() << channels << (bigEndian ? " (MM)" : " (II)"));
            std::vector<Samples> strips;  // two strips per channel: rows 0-2 and 3-4
            // Filled at its interleaved place while the strips are built in planar order, so both
            // come from the same values without calling the loader.
            Samples expected(std::size_t(width) * height * channels);
            for (std::uint16_t c = 0; c < channels; ++c)
                for (const int firstRow : {0, 3}) {
                    Samples strip;
                    // The second strip stops at the height, so it has rows 3 and 4 but no row 5.
                    for (int y = firstRow; y < std::min(firstRow + 3, int(height)); ++y)
                        for (int x = 0; x < width; ++x) {
                            // Channel, row and column each change the value by a step the others
                            // cannot make up, so a sample put in the wrong place differs from the
                            // expected one. The largest is 0xC56B, which still fits 16 bits.
                            const auto v = std::uint16_t(0x0101 * c + 0x1000 * y + x * 17 + 0x8000);
                            strip.push_back(v);
                            expected[(std::size_t(y) * width + x) * channels + c] = v;
                        }
                    strips.push_back(strip);
                }
            const TLoadResult r = LoadBytes(BuildStripImage({bigEndian, width, height, channels, 2, 3, strips}));
            EXPECT_EQ(r.Refusal, "");
            EXPECT_EQ(r.Samples, expected);
        }
    }
}

// Unlike chunky files, planar ones must match RowsPerStrip exactly: first a sound file, then one
// with a strip missing, then one with a strip a word short.
TEST(Loader, PlanarStripsMustMatchTheRows)
{
    // 3 channels, 2 x 10 pixels, 4 rows per strip: strips of 4, 4 and 2 rows per channel.
    std::vector<Samples> strips;
    // Strips 0 to 2 are the first channel, 3 to 5 the second, 6 to 8 the third. The start value
    // depends on channel and strip number, so strip 3 begins at 100 + 30 = 130.
    for (int c = 0; c < 3; ++c)
        for (const int rows : {4, 4, 2})
            strips.push_back(Count(std::size_t(2 * rows), std::uint16_t(100 * c + strips.size() * 10)));
    TLoadResult r = LoadBytes(BuildStripImage({true, 2, 10, 3, 2, 4, strips}));
    ASSERT_EQ(r.Refusal, "");
    EXPECT_EQ(r.Samples[0], strips[0][0]);
    EXPECT_EQ(r.Samples[1], strips[3][0]);
    // 20 pixels of 3 samples end at index 59. The last strip has 2 rows of 2 words, so its last
    // word is number 3.
    EXPECT_EQ(r.Samples[59], strips[8][3]);  // blue of the last pixel

    auto fewer = strips;
    // Three strips for each of three channels make 9, and one is gone.
    fewer.pop_back();
    EXPECT_EQ(LoadBytes(BuildStripImage({true, 2, 10, 3, 2, 4, fewer})).Refusal,
              "Несоответствие количества стрипов: ожидалось 9, получено 8");

    auto shortStrip = strips;
    // Strip 4 is the middle one of the second channel: 4 rows of 2 words make 8. The reader must
    // compare this strip by itself, not just the total.
    shortStrip[4].pop_back();
    EXPECT_EQ(LoadBytes(BuildStripImage({false, 2, 10, 3, 2, 4, shortStrip})).Refusal,
              "Несоответствие размера стрипа: ожидалось 8 слов, получено 7");
}

TEST(Loader, RowsPerStripBeyondTheHeightMeansOneStripPerChannel)
{
    // With the largest 32-bit value, rounding up by adding it to the height in 32 bits would wrap:
    // 3 + 4294967295 - 1 gives 1, and dividing that gives no strips at all.
    EXPECT_EQ(LoadBytes(BuildStripImage({false, 2, 3, 2, 2, 4294967295u, {Count(6), Count(6, 7)}})).Samples,
              (Samples{1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 12}));
    // Not its low sixteen bits (4464), which would ask for two strips per channel.
    TTiffBytes b(false);
    // The three channels share one strip of 5000 rows, 10000 bytes, which keeps the file small.
    // Two strips per channel would make 6 expected strips and a refusal.
    const std::uint32_t strip = b.AppendSamples(Count(5000));
    auto entries = readerfixtures::GreyImageEntries(b, 1, 5000);
    entries = readerfixtures::With(entries, b.Short(277, {3}));
    entries = readerfixtures::With(entries, b.Short(284, {2}));
    entries = readerfixtures::With(entries, b.Long(278, {70000}));
    entries = readerfixtures::With(entries, b.Long(273, {strip, strip, strip}));
    entries = readerfixtures::With(entries, b.Long(279, {10000, 10000, 10000}));
    EXPECT_EQ(LoadBytes(b.Finish(entries)).Refusal, "");
}

TEST(Loader, OtherPlanarConfigurationsAreRefused)
{
    EXPECT_EQ(LoadBytes(BuildStripImage({false, 2, 2, 1, 3, 0, {Count(4)}})).Refusal,
              "Неподдерживаемая PlanarConfiguration");
}

// 60000 x 60000 is 3.6 billion samples, which fits an unsigned 32-bit number but not a signed one;
// 65535 x 65535 is just under 2^32. The size must be worked out without overflow, or the product
// could look small or negative. The strip of 4 samples never gets to matter.
TEST(Loader, HugeImagesAreRefusedBeforeAnyAllocation)
{
    EXPECT_EQ(LoadBytes(BuildStripImage({false, 65535, 65535, 1, 1, 0, {Count(4)}})).Refusal,
              "Изображение слишком большое");
    EXPECT_EQ(LoadBytes(BuildStripImage({false, 60000, 60000, 1, 1, 0, {Count(4)}})).Refusal,
              "Изображение слишком большое");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELLORA_NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// This test has its own branch behind defined(__has_feature), because a preprocessor without that
// operator cannot parse the call.
#define VELLORA_NO_ADDRESS_LIMIT 1
#endif
#endif

// A tiny file that claims 30000 x 30000 samples (1.8 GB), or a 1 KB
// Deflate strip that claims 32767 x 32767 (2 GiB), is refused by its strips
// before the array exists: run with far less address space than that.
TEST(Loader, ATinyFileClaimingAHugeImageCostsNoHugeAllocation)
{
#if defined(VELLORA_NO_ADDRESS_LIMIT)
    GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
#elif defined(_WIN32)
    GTEST_SKIP() << "the child and its address-space limit are POSIX calls";
#else
    // The strip is 1024 zero bytes declared as Deflate. Deflate expands about 1032 times at most,
    // so 1 KB can give roughly 1 MB, far from the claimed 2 GiB. The size alone is enough to
    // refuse it, before any decoding.
    TTiffBytes bomb(false);
    const std::uint32_t strip = bomb.Append(std::vector<std::uint8_t>(1024, 0));
    const std::vector<TEntry> entries = {
        bomb.Short(256, {32767}), bomb.Short(257, {32767}), bomb.Short(258, {16}), bomb.Short(259, {8}),
        bomb.Short(262, {1}),     bomb.Long(273, {strip}),  bomb.Short(277, {1}),  bomb.Long(279, {1024}),
    };
    const struct {
        std::vector<std::uint8_t> File;
        std::string Refusal;
    } cases[] = {
        {BuildStripImage({false, 30000, 30000, 1, 1, 0, {Count(4)}}), "Недостаточно данных в стрипах"},
        {bomb.Finish(entries), "Стрип 0 слишком мал для своей части изображения (1024 байт)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Refusal);
        const TTempFile file("claims-huge.tif", c.File);
        // The limit applies to a whole process, so it is set in a child and leaves the test
        // program and its later tests alone.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{};
            // The current limits are read first so that only the soft one changes and the hard one
            // is written back as it was.
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(1) << 30;  // 1 GiB, well below the claimed array
            setrlimit(RLIMIT_AS, &limit);
            TCropTIFF reader;
            // Load catches only ETIFFError, so a failed allocation comes out here and gets its own
            // exit code.
            try {
                Load(reader, file.Path());
            } catch (const std::bad_alloc&) {
                // _exit ends the child at once, without running destructors or the exit handlers
                // copied from the test program.
                _exit(2);
            }
            // The same file is loaded again with the same reader, and its message decides the exit
            // code: 0 for the expected refusal, 1 for any other outcome.
            _exit(Load(reader, file.Path()).Refusal == c.Refusal ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal has no exit code, so this is checked before reading one.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another refusal, 2: the array was allocated first";
    }
#endif
}

TEST(Loader, ReportsTheFilesParameters)
{
    // The reader is kept by the test, not made inside LoadBytes, because it is asked about the
    // file after the load.
    TCropTIFF reader;
    const TTempFile file("params.tif", BuildStripImage({true, 3, 2, 1, 1, 1, {Count(3), Count(3, 4)}}));
    const TLoadResult r = Load(reader, file.Path());
    EXPECT_EQ(r.Refusal, "");
    EXPECT_EQ(r.Width, 3);
    EXPECT_EQ(r.Height, 2);
    EXPECT_EQ(r.SamplesPerPixel, 1);
    EXPECT_EQ(r.Photometric, 1);
    EXPECT_TRUE(r.BigEndian);
    EXPECT_TRUE(reader.GetOriginalHadRowsPerStrip());
    // The nine entries the fixture always writes, and RowsPerStrip.
    EXPECT_EQ(reader.GetAllTags().size(), 10u);
}

// Some writers leave SamplesPerPixel out of grey files: the format's default of 1 opens them.
TEST(Loader, AGreyFileWithoutSamplesPerPixelHasOneSample)
{
    TTiffBytes b(false);
    // Tag 277 is removed from otherwise sound entries, so any refusal could come only from its
    // absence.
    const TLoadResult r = LoadBytes(b.Finish(readerfixtures::Without(readerfixtures::GreyImageEntries(b, 3, 2), 277)));
    EXPECT_EQ(r.Refusal, "");
    EXPECT_EQ(r.SamplesPerPixel, 1);
    EXPECT_EQ(r.Samples, Samples(6, 0x1234));
}

// One reader goes through all four loads, and the order matters: each check depends on what the
// load before it left in the tag list.
TEST(Loader, TagListFollowsHowFarTheLoadGot)
{
    TCropTIFF reader;
    const TTempFile good("good.tif", BuildStripImage({false, 2, 2, 1, 1, 0, {Count(4)}}));
    ASSERT_EQ(Load(reader, good.Path()).Refusal, "");
    ASSERT_FALSE(reader.GetAllTags().empty());

    // A missing file leaves the list as it was.
    const std::string missing = good.Path() + ".missing";
    EXPECT_EQ(Load(reader, missing).Refusal, "Файл не найден: " + missing);
    EXPECT_FALSE(reader.GetAllTags().empty());

    // Refused by the pixel loader: the tags were read and stay.
    const TTempFile strips("strips.tif", BuildStripImage({false, 2, 2, 1, 1, 0, {Count(3)}}));
    EXPECT_EQ(Load(reader, strips.Path()).Refusal, "Недостаточно данных в стрипах");
    EXPECT_EQ(reader.GetAllTags().size(), 9u);

    // Refused by the structure reader: the list is empty.
    const TTempFile damaged("damaged.tif", std::vector<std::uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0});
    EXPECT_EQ(Load(reader, damaged.Path()).Refusal, "Недопустимое количество записей IFD (0)");
    EXPECT_TRUE(reader.GetAllTags().empty());
}

TEST(Loader, AnEmptyFileFailsInTheSystemsWords)
{
    const TTempFile empty("empty.tif", {});
    TCropTIFF reader;
    // The reader is called directly, since the exception itself is under test and not a result.
    TSampleArray samples;
    int w, h, spp;
    std::uint16_t photometric;
    bool bigEndian;
    // The type is checked, not the text, because the message comes from the system and differs
    // between platforms and languages.
    EXPECT_THROW(reader.LoadTIFFAsWords(empty.Path(), w, h, spp, photometric, bigEndian, samples), std::system_error);
    EXPECT_TRUE(reader.GetAllTags().empty());
}

}  // namespace
