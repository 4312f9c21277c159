#include "HostileFiles.h"

#include <algorithm>

#include "TiffBytes.h"

namespace {

using tiffbytes::TEntry;
using tiffbytes::TTiffBytes;

using TEntries = std::vector<TEntry>;

constexpr std::uint32_t kMillion = 1000000;

// The entries of a one-sample 16-bit image whose strips are described by
// the given entries.
TEntries ImageEntries(TTiffBytes& t, std::uint16_t width, std::uint16_t height, std::uint16_t samples, TEntry offsets,
                      TEntry counts)
{
    return {t.Short(256, width),
            t.Short(257, height),
            t.Short(258, 16),
            t.Short(259, 1),
            offsets,
            t.Short(277, samples),
            counts};
}

// A chunky image of 65535 x 16383 (just under the 2^30 sample limit)
// backed by one strip of two bytes.
std::vector<std::uint8_t> HugeImageShortStrip()
{
    TTiffBytes t(false);
    const std::uint32_t strip = t.AppendZeros(2);
    return t.Finish(ImageEntries(t, 65535, 16383, 1, t.Long(273, strip), t.Long(279, 2)));
}

// The same image from one Deflate strip of 1 kB: no stream of that length
// expands to 2 GiB, so it is refused before the samples are allocated.
std::vector<std::uint8_t> DeflateBomb()
{
    TTiffBytes t(false);
    const std::uint32_t strip = t.AppendZeros(1024);
    TEntries e = ImageEntries(t, 65535, 16383, 1, t.Long(273, strip), t.Long(279, 1024));
    e[3] = t.Short(259, 8);
    return t.Finish(e);
}

std::vector<std::uint8_t> OverLimit(std::uint16_t width, std::uint16_t height, std::uint16_t samples)
{
    TTiffBytes t(true);
    const std::uint32_t strip = t.AppendZeros(2);
    return t.Finish(ImageEntries(t, width, height, samples, t.Long(273, strip), t.Long(279, 2)));
}

// Planar, three planes of 65535 x 5461, one strip per plane, each two bytes.
std::vector<std::uint8_t> PlanarHugeShortStrips()
{
    TTiffBytes t(false);
    const std::uint32_t strip = t.AppendZeros(2);
    const std::uint32_t offsets = t.AppendLongs({strip, strip, strip});
    const std::uint32_t counts = t.AppendLongs({2, 2, 2});
    TEntries e = ImageEntries(t, 65535, 5461, 3, t.Raw(273, 4, 3, offsets), t.Raw(279, 4, 3, counts));
    e.push_back(t.Short(278, 5461));
    e.push_back(t.Short(284, 2));
    return t.Finish(e);
}

// A million strips of one sample each, all the same two bytes, for an
// image one sample larger than they hold.
std::vector<std::uint8_t> MillionStrips()
{
    TTiffBytes t(true);
    const std::uint32_t strip = t.AppendZeros(2);
    const std::uint32_t offsets = t.AppendLongs(std::vector<std::uint32_t>(kMillion, strip));
    const std::uint32_t counts = t.AppendSamples(std::vector<std::uint16_t>(kMillion, 2));
    return t.Finish(ImageEntries(t, 1001, 999, 1, t.Raw(273, 4, kMillion, offsets), t.Raw(279, 3, kMillion, counts)));
}

// One value over the array limit, the array itself not even present.
std::vector<std::uint8_t> MillionAndOneOffsets()
{
    TTiffBytes t(false);
    const std::uint32_t strip = t.AppendZeros(2);
    return t.Finish(ImageEntries(t, 1, 1, 1, t.Raw(273, 4, kMillion + 1, strip), t.Long(279, 2)));
}

// Every field type with the largest count, pointing into the file.
std::vector<std::uint8_t> MaxCounts()
{
    TTiffBytes t(false);
    const std::uint32_t strip = t.AppendZeros(2);
    TEntries e = ImageEntries(t, 1, 1, 1, t.Long(273, strip), t.Long(279, 2));
    for (std::uint16_t type = 0; type <= 20; ++type)
        e.push_back(t.Raw(std::uint16_t(40000 + type), type, 0xFFFFFFFF, 8));
    e.push_back(t.Raw(700, 1, 0xFFFFFFFF, 8));    // XMP
    e.push_back(t.Raw(34665, 4, 0xFFFFFFFF, 8));  // a pointer with a count
    return t.Finish(e);
}

// A megabyte of data and directories of 1000 entries whose values each
// cover all of it, in the image directory and in EXIF, GPS and Interop.
// Copying every value as stored would take 4000 x 1 MB.
std::vector<std::uint8_t> FullDirectoriesOverWholeFile()
{
    TTiffBytes t(false);
    const std::uint32_t data = t.AppendZeros(1 << 20);
    for (std::uint32_t i = 0; i < (1u << 20); ++i)
        t.Bytes()[data + i] = std::uint8_t('A' + i % 26);
    const std::uint32_t size = (1u << 20) - 2;
    const std::uint32_t strip = data;
    TEntries filler;
    for (std::uint16_t i = 0; filler.size() < 1000; ++i)
        filler.push_back(t.Raw(std::uint16_t(50000 + i), std::uint16_t(i % 2 ? 7 : 2), size, data));
    const std::uint32_t nested = t.AppendDirectory(filler);
    TEntries e = ImageEntries(t, 1, 1, 1, t.Long(273, strip), t.Long(279, 2));
    e.push_back(t.Long(34665, nested));
    e.push_back(t.Long(34853, nested));
    e.push_back(t.Long(40965, nested));
    for (std::size_t i = 0; e.size() < 1000; ++i)
        e.push_back(filler[i]);
    std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.Tag < b.Tag; });
    return t.Finish(e);
}

// A million SubIFD offsets, all to the same directory of 1000 entries.
std::vector<std::uint8_t> MillionSubIFDs()
{
    TTiffBytes t(true);
    TEntries filler;
    for (std::uint16_t i = 0; i < 1000; ++i)
        filler.push_back(t.Short(std::uint16_t(1000 + i), i));
    const std::uint32_t nested = t.AppendDirectory(filler);
    const std::uint32_t offsets = t.AppendLongs(std::vector<std::uint32_t>(kMillion, nested));
    const std::uint32_t strip = t.AppendZeros(2);
    TEntries e = ImageEntries(t, 1, 1, 1, t.Long(273, strip), t.Long(279, 2));
    e.push_back(t.Raw(330, 4, kMillion, offsets));
    return t.Finish(e);
}

// A 1x1 image whose SubIFDs entry holds `count` BYTE offsets, all naming
// one directory of SHORT entries of value 1 with the given tags.
std::vector<std::uint8_t> SubIFDsToOneDirectory(const std::vector<std::uint16_t>& tags, std::uint32_t count)
{
    TTiffBytes t(false);
    TEntries entries;
    for (std::uint16_t tag : tags)
        entries.push_back(t.Short(tag, 1));
    const std::uint32_t target = t.AppendDirectory(entries);
    const std::uint32_t offsets = t.AppendZeros(count);
    std::fill(t.Bytes().begin() + offsets, t.Bytes().end(), std::uint8_t(target));
    const std::uint32_t strip = t.AppendZeros(2);
    TEntries e = ImageEntries(t, 1, 1, 1, t.Long(273, strip), t.Long(279, 2));
    e.push_back(t.Raw(330, 1, count, offsets));
    return t.Finish(e);
}

// A million SubIFD offsets (one byte each) to one empty directory: no
// entry ever reaches the list, so no cap on the list's length applies.
std::vector<std::uint8_t> MillionEmptySubIFDs() { return SubIFDsToOneDirectory({}, kMillion); }

// 15000 SubIFD offsets (one byte each) to one directory of one entry: the
// list stops growing at its cap, after some 10000 blocks, each put in
// behind the SubIFDs entry. A 15 kB file.
std::vector<std::uint8_t> ManySmallSubIFDs() { return SubIFDsToOneDirectory({1000}, 15000); }

// EXIF points at IFD0, GPS at the EXIF directory which points at itself,
// Interop at GPS, SubIFDs at all of them.
std::vector<std::uint8_t> DirectoriesPointingAtEachOther()
{
    TTiffBytes t(false);
    const std::uint32_t strip = t.AppendZeros(2);
    // Directory positions are fixed before their contents are known.
    const std::uint32_t ifd0 = 64, exif = 512, gps = 768, subifds = 1024;
    t.AppendZeros(1100);
    const TEntry self = t.Long(34665, exif);
    TEntries e = ImageEntries(t, 1, 1, 1, t.Long(273, strip), t.Long(279, 2));
    e.push_back(t.Raw(330, 4, 4, subifds));
    e.push_back(t.Long(34665, ifd0));
    e.push_back(t.Long(34853, exif));
    e.push_back(t.Long(40965, gps));
    auto place = [&](std::uint32_t at, const TEntries& entries) {
        TTiffBytes d(false);
        d.Bytes().clear();
        d.AppendDirectory(entries);
        std::copy(d.Bytes().begin(), d.Bytes().end(), t.Bytes().begin() + at);
    };
    place(ifd0, e);
    place(exif, {self, t.Long(34853, gps), t.Long(40965, ifd0)});
    place(gps, {t.Long(34853, gps), t.Long(34665, exif)});
    const std::uint32_t targets[] = {ifd0, exif, gps, ifd0};
    for (std::uint32_t i = 0; i < 4; ++i)
        t.Put32(subifds + 4 * i, targets[i]);
    t.SetFirstDirectoryOffset(ifd0);
    return t.Bytes();
}

// 1000 ASCII and XMP entries, each a megabyte of text: the texts read at
// most 1000 bytes each.
std::vector<std::uint8_t> ThousandLongTexts()
{
    TTiffBytes t(true);
    const std::uint32_t data = t.AppendZeros(1 << 20);
    for (std::uint32_t i = 0; i < (1u << 20); ++i)
        t.Bytes()[data + i] = std::uint8_t(0xC0 + i % 64);  // Latin-1 letters, two UTF-8 bytes each
    const std::uint32_t strip = t.AppendZeros(2);
    TEntries e = ImageEntries(t, 1, 1, 1, t.Long(273, strip), t.Long(279, 2));
    e.push_back(t.Raw(700, 1, 1 << 20, data));
    for (std::uint16_t i = 0; e.size() < 1000; ++i)
        e.push_back(t.Raw(std::uint16_t(50000 + i), 2, 1 << 20, data));
    return t.Finish(e);
}

// An EXIF directory of 1000 texts of a kilobyte, named by every free entry of
// the image directory: the flat list holds the directory once, and a save
// must not copy it once per pointer entry. Padded to a megabyte so the
// texts' bytes are all read.
std::vector<std::uint8_t> ManyExifPointers()
{
    TTiffBytes t(false);
    const std::uint32_t text = t.AppendZeros(1000);
    std::fill(t.Bytes().begin() + text, t.Bytes().end() - 1, std::uint8_t(0xE9));
    TEntries exifEntries;
    for (std::uint16_t i = 0; i < 1000; ++i)
        exifEntries.push_back(t.Raw(std::uint16_t(1000 + i), 2, 1000, text));
    const std::uint32_t exif = t.AppendDirectory(exifEntries);
    t.AppendZeros(1 << 20);
    const std::uint32_t strip = t.AppendZeros(2);
    TEntries e = ImageEntries(t, 1, 1, 1, t.Long(273, strip), t.Long(279, 2));
    while (e.size() < 1000)
        e.push_back(t.Long(34665, exif));
    return t.Finish(e);
}

// A valid 1x1 image with one UNDEFINED entry that claims a gigabyte of
// values lying past the end of the file. The reader keeps the entry with
// an empty RawData; a save leaves the entry out.
std::vector<std::uint8_t> UnbackedHugeValue()
{
    TTiffBytes t(true);
    const std::uint32_t strip = t.AppendZeros(2);
    TEntries e = ImageEntries(t, 1, 1, 1, t.Long(273, strip), t.Long(279, 2));
    e.push_back(t.Raw(50000, 7, 1u << 30, 0x7FFFFF00));
    return t.Finish(e);
}

// Chunky 65535 x 16383: 16383 strips of one row (131070 bytes) hold
// exactly its samples, all the same bytes. Shared strips are valid TIFF, so
// this loads: two gigabytes from a file of a quarter megabyte. One strip
// more is refused; a reader that filled the array before counting would
// fill it first.
std::vector<std::uint8_t> SharedStripsChunky(std::uint32_t n)
{
    TTiffBytes t(false);
    const std::uint32_t strip = t.AppendZeros(65535 * 2);
    const std::uint32_t offsets = t.AppendLongs(std::vector<std::uint32_t>(n, strip));
    const std::uint32_t counts = t.AppendLongs(std::vector<std::uint32_t>(n, 65535 * 2));
    return t.Finish(ImageEntries(t, 65535, 16383, 1, t.Raw(273, 4, n, offsets), t.Raw(279, 4, n, counts)));
}

// Planar 65535 x 5461 x 3, one row per strip, every strip the same bytes:
// the sample array and the interleaving copy both take two gigabytes.
std::vector<std::uint8_t> SharedStripsPlanar()
{
    TTiffBytes t(false);
    const std::uint32_t strip = t.AppendZeros(65535 * 2);
    const std::uint32_t n = 5461 * 3;
    const std::uint32_t offsets = t.AppendLongs(std::vector<std::uint32_t>(n, strip));
    const std::uint32_t counts = t.AppendLongs(std::vector<std::uint32_t>(n, 65535 * 2));
    TEntries e = ImageEntries(t, 65535, 5461, 3, t.Raw(273, 4, n, offsets), t.Raw(279, 4, n, counts));
    e.push_back(t.Short(278, 1));
    e.push_back(t.Short(284, 2));
    return t.Finish(e);
}

}  // namespace

const std::vector<THostileCase>& HostileCases()
{
    // clang-format off
    static const std::vector<THostileCase> cases = {
        {"huge-image-short-strip", "65535x16383 samples from a 2-byte strip", HugeImageShortStrip,
         "Недостаточно данных в стрипах"},
        {"deflate-bomb", "65535x16383 samples from a 1 kB Deflate strip", DeflateBomb,
         "Стрип 0 слишком мал для своей части изображения"},
        {"over-sample-limit", "65535x16385, one sample over 2^30-1", [] { return OverLimit(65535, 16385, 1); },
         "Изображение слишком большое"},
        {"largest-claim", "65535x65535 pixels of 65535 samples", [] { return OverLimit(65535, 65535, 65535); },
         "Изображение слишком большое"},
        {"planar-huge-short-strips", "3 planes of 65535x5461 from 2-byte strips", PlanarHugeShortStrips,
         "Несоответствие размера стрипа"},
        {"million-strips", "1,000,000 strips of one sample for 999,999 samples", MillionStrips,
         "Слишком много данных в стрипах"},
        {"million-and-one-offsets", "StripOffsets with 1,000,001 values", MillionAndOneOffsets,
         "Тег 273: подозрительно большой Count = 1000001"},
        {"max-counts", "an entry of every type with count 2^32-1", MaxCounts, ""},
        {"full-directories-over-file", "4 x 1000 entries each covering a 1 MB file", FullDirectoriesOverWholeFile, ""},
        {"million-subifds", "1,000,000 SubIFD offsets to one 1000-entry directory", MillionSubIFDs, ""},
        {"many-small-subifds", "15000 SubIFD offsets to one directory of one entry", ManySmallSubIFDs, ""},
        {"million-empty-subifds", "1,000,000 SubIFD offsets to one empty directory", MillionEmptySubIFDs, ""},
        {"directories-in-a-ring", "EXIF, GPS, Interop and SubIFDs pointing at each other", DirectoriesPointingAtEachOther,
         ""},
        {"many-exif-pointers", "993 EXIF pointers to one directory of 1000 one-kB texts", ManyExifPointers, "", false,
         true},
        {"thousand-long-texts", "1000 ASCII/XMP entries of 1 MB each", ThousandLongTexts, ""},
        {"unbacked-huge-value", "a 1 GiB UNDEFINED value past the end of a tiny file", UnbackedHugeValue, "", false,
         true},
        {"shared-strips-one-too-many", "16384 copies of one 128 kB row for an image of 16383 rows",
         [] { return SharedStripsChunky(16384); }, "Слишком много данных в стрипах"},
        {"shared-strips-chunky", "2 GiB of samples from 16383 copies of one row", [] { return SharedStripsChunky(16383); },
         "", true},
        {"shared-strips-planar", "3 planes of 1 GiB from one shared row", SharedStripsPlanar, "", true},
    };
    // clang-format on
    return cases;
}
