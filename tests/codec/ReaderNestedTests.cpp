// The EXIF, GPS, Interoperability and SubIFD directories spliced into the
// flat tag list.
#include <gtest/gtest.h>

#include "ReaderFixtures.h"
#include "TIFFTagUtils.h"

namespace {

using namespace readerfixtures;

// Builds files whose image directory points to further directories and compares the flat tag list
// with the expected names, in order. Expected names come from the reader's own GetTagDisplayName
// plus a block prefix, so the tests pin order and prefixes rather than the wording of names.
// Nested directories have to be appended first, because the pointer entries need their offsets;
// Finish then writes the image directory. The later tests repeat offsets and share values to check
// that neither the list nor the copied bytes grow out of proportion to the file.
std::string Named(std::uint16_t tag, const std::string& prefix = "", TDirectoryKind directory = TDirectoryKind::Image)
{
    return prefix + GetTagDisplayName(tag, directory);
}

// Must name the same nine tags, in the same order, as GreyImageEntries writes them.
std::vector<std::string> GreyNames()
{
    std::vector<std::string> names;
    for (const std::uint16_t tag : {256, 257, 258, 259, 262, 273, 277, 278, 279})
        names.push_back(Named(tag));
    return names;
}

// Fits only files whose added tags are above 279, since the grey names are expected in front
// without a gap.
std::vector<std::string> GreyNamesThen(const std::vector<std::string>& rest)
{
    std::vector<std::string> names = GreyNames();
    names.insert(names.end(), rest.begin(), rest.end());
    return names;
}

// The names the reader lists for a file of these image directory entries.
std::vector<std::string> ListedNames(TTiffBytes& b, const std::vector<TEntry>& entries)
{
    return Names(Parse(b.Finish(entries)).Tags);
}

// A directory of `count` SHORT entries, tags 1 to `count`; the reader takes
// up to 1000 entries a directory.
std::uint32_t DirectoryOfShorts(TTiffBytes& b, std::uint16_t count)
{
    // The count is written as given, even above the reader's limit: 1000 makes the largest
    // readable directory, 1001 one that is rejected.
    std::vector<TEntry> entries;
    for (std::uint16_t tag = 1; tag <= count; ++tag)
        entries.push_back(b.Short(tag, {1}));
    return b.AppendDirectory(entries);
}

TEST(ReaderNested, BlocksFollowTheirPointersInTheFlatList)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        TTiffBytes b(bigEndian);
        auto entries = GreyImageEntries(b);
        // Written from the inside out: EXIF needs the offset of the Interoperability directory,
        // and the image directory needs the offset of EXIF.
        const std::uint32_t interop = b.AppendDirectory({b.Ascii(1, "R98")});
        const std::uint32_t exif = b.AppendDirectory(
            {b.Rational(33434, {{1, 250}}), b.Ascii(36867, "2024:01:01 00:00:00"), b.Long(40965, {interop})});
        const std::uint32_t gps = b.AppendDirectory({b.Byte(0, {2, 3, 0, 0})});
        entries.push_back(b.Long(34665, {exif}));
        // The plain entries 34700 and 40000 stand behind the two pointers, so a block added at the
        // end of the list instead of right after its pointer would fail the comparison.
        entries.push_back(b.Short(34700, {1}));
        entries.push_back(b.Long(34853, {gps}));
        entries.push_back(b.Short(40000, {1}));
        const TFileStructure s = Parse(b.Finish(entries));

        // The Interoperability pointer inside EXIF is listed, and its
        // directory is kept beside the list, out of the tag panel's sight.
        const std::vector<std::string> expected =
            GreyNamesThen({Named(34665), Named(33434, "→ EXIF: "), Named(36867, "→ EXIF: "), Named(40965, "→ EXIF: "),
                           Named(34700), Named(34853), Named(0, "→ GPS: ", TDirectoryKind::Gps), Named(40000)});
        EXPECT_EQ(Names(s.Tags), expected);
        // Grey entries take indexes 0 to 8 and the EXIF pointer 9, so 10 is the first EXIF entry.
        EXPECT_EQ(s.Tags[10].DisplayValue, "1/250");
        ASSERT_EQ(Names(s.ExifInteropTags), std::vector{Named(1, "", TDirectoryKind::Interop)});
        // Four ASCII bytes, 52 39 38 00, fit inline and are not swapped, so both byte orders give
        // the same word.
        EXPECT_EQ(s.ExifInteropTags[0].Value.AsDWORD, 0x00383952u);  // "R98"
    }
}

// Unlike the pointer inside EXIF, one in the image directory puts its entries into the visible
// list, under their own prefix.
TEST(ReaderNested, InteroperabilityPointerOfTheImageDirectoryIsFollowed)
{
    TTiffBytes b(true);
    auto entries = GreyImageEntries(b);
    const std::uint32_t interop = b.AppendDirectory({b.Ascii(1, "R98")});
    entries.push_back(b.Long(40965, {interop}));
    EXPECT_EQ(ListedNames(b, entries), GreyNamesThen({Named(40965), Named(1, "→ Interop: ", TDirectoryKind::Interop)}));
}

// Three bad pointers: a directory of 1001 entries, offset 0, and an offset far behind the end. The
// parse still succeeds and the pointer entries themselves stay listed.
TEST(ReaderNested, UnreadableOrZeroPointersAddNothing)
{
    TTiffBytes b(false);
    auto entries = GreyImageEntries(b);
    const std::uint32_t tooMany = DirectoryOfShorts(b, 1001);
    entries.push_back(b.Long(34665, {tooMany}));
    entries.push_back(b.Long(34853, {0}));
    entries.push_back(b.Long(40965, {0xFFFFFF00}));
    EXPECT_EQ(ListedNames(b, entries), GreyNamesThen({Named(34665), Named(34853), Named(40965)}));
}

TEST(ReaderNested, NestedDirectoryNeedsItsNextDirectoryLink)
{
    // The first directory is not last here, so a nested one can end the file.
    TTiffBytes b(false);
    auto entries = GreyImageEntries(b);
    // The pointer starts as 0 and is patched below, because the EXIF directory goes to the end of
    // the file and its position is known only once this directory is written.
    entries.push_back(TTiffBytes::Raw(34665, tiffbytes::kLong, 1, 0));
    const std::uint32_t first = b.AppendDirectory(entries);
    b.SetFirstDirectoryOffset(first);
    const auto exif = std::uint32_t(b.Bytes().size());
    // Skips the entry count (2) and nine entries of 12 bytes, then tag, type and count (8) of the
    // tenth. Two bytes are enough, as the offset is below 65536 and the upper two are already 0.
    b.Bytes()[first + 2 + 12 * 9 + 8] = std::uint8_t(exif);  // the pointer's value, little-endian
    b.Bytes()[first + 2 + 12 * 9 + 9] = std::uint8_t(exif >> 8);
    // The nested directory is written by hand to leave off its link: entry count, tag, type, value
    // count, value. In little-endian order the SHORT 1 padded to four bytes equals the LONG 1.
    b.PutWord(b.Bytes(), 1);
    const auto entry = b.Short(33434, {1});
    b.PutWord(b.Bytes(), entry.Tag);
    b.PutWord(b.Bytes(), entry.Type);
    b.PutCardinal(b.Bytes(), 1);
    b.PutCardinal(b.Bytes(), 1);

    // Nine grey entries and the pointer make 10. The four link bytes added next make the directory
    // complete, and its one entry brings the list to 11.
    EXPECT_EQ(Parse(b.Bytes()).Tags.size(), 10u);  // without the link: left out
    b.PutCardinal(b.Bytes(), 0);
    EXPECT_EQ(Parse(b.Bytes()).Tags.size(), 11u);
}

TEST(ReaderNested, SubIFDBlocksStandInReverseOrderAndSkipOffsetsBeyondTheFile)
{
    TTiffBytes b(true);
    auto entries = GreyImageEntries(b);
    const std::uint32_t sub0 = b.AppendDirectory({b.Short(254, {1}), b.Short(256, {10})});
    const std::uint32_t sub2 = b.AppendDirectory({b.Short(254, {2})});
    // The number in a prefix is the position in this table, so skipping the middle offset leaves
    // #2 and #0, not #1 and #0.
    entries = With(entries, b.Long(330, {sub0, 0x7FFFFFFF, sub2}));
    entries.push_back(b.Short(40000, {1}));
    const TFileStructure s = Parse(b.Finish(entries));
    EXPECT_EQ(Names(s.Tags), GreyNamesThen({Named(330), Named(254, "→ SubIFD #2: "), Named(254, "→ SubIFD #0: "),
                                            Named(256, "→ SubIFD #0: "), Named(40000)}));
    EXPECT_EQ(s.Width, 2) << "SubIFD entries are never evaluated";
}

TEST(ReaderNested, FirstUnreadableSubIFDEndsTheRest)
{
    TTiffBytes b(false);
    auto entries = GreyImageEntries(b);
    const std::uint32_t good = b.AppendDirectory({b.Short(254, {1})});
    // A bare count word of 1001 is enough to make a directory unreadable. Its offset lies inside
    // the file, so it ends the walk, whereas an offset beyond the file is only skipped.
    std::vector<std::uint8_t> tooMany;
    b.PutWord(tooMany, 1001);
    const std::uint32_t bad = b.Append(tooMany);
    // The third offset equals the first, which was read without trouble, yet it must not be listed
    // after the bad one.
    entries = With(entries, b.Long(330, {good, bad, good}));
    EXPECT_EQ(ListedNames(b, entries), GreyNamesThen({Named(330), Named(254, "→ SubIFD #0: ")}));
}

TEST(ReaderNested, RepeatedSubIFDOffsetsCannotMultiplyTheList)
{
    TTiffBytes b(false);
    auto entries = GreyImageEntries(b);
    const std::uint32_t directory = DirectoryOfShorts(b, 1000);
    entries = With(entries, b.Long(330, std::vector<std::uint32_t>(100000, directory)));
    const TFileStructure s = Parse(b.Finish(entries));
    EXPECT_LE(s.Tags.size(), kMaxFlatListEntries);
    // Ten image entries, the nine grey ones and 330, plus nine blocks of 1000. A tenth block would
    // make 10010 and is left out whole, not cut to fit.
    EXPECT_EQ(s.Tags.size(), 10u + 9 * 1000u);
}

// A directory named again is copied, not read again; the copies must still
// take values in table order until the file's length is used up, exactly
// as reading each one would.
TEST(ReaderNested, RepeatedSubIFDsTakeValuesInTableOrderUntilTheFileLengthIsUsed)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        TTiffBytes b(bigEndian);
        auto entries = GreyImageEntries(b);
        // Padding raises the file to a little over 6200 bytes, so six copies of the 1000-byte
        // value fit and the later ones come out empty. Without it the budget would run out after
        // the first copy.
        b.Append(std::vector<std::uint8_t>(5000, 0));
        const std::uint32_t blob = b.Append(std::vector<std::uint8_t>(1000, 7));
        const std::uint32_t repeated =
            b.AppendDirectory({b.Short(254, {1}), TTiffBytes::Raw(50000, tiffbytes::kUndefined, 1000, blob)});
        const std::uint32_t other = b.AppendDirectory({b.Short(254, {2})});
        std::vector<std::uint32_t> table(12, repeated);
        // A different directory amid the repeats: the block after it must still match the earlier
        // ones, and its own value must not be mixed up with theirs.
        table[3] = other;
        entries = With(entries, b.Long(330, table));
        const std::vector<std::uint8_t> bytes = b.Finish(entries);
        const TFileStructure s = Parse(bytes);

        // Repeats the reader's bookkeeping: the budget starts at the file length, and out-of-line
        // values of the image directory are taken off first, here the twelve offsets of 4 bytes.
        std::uint64_t budget = bytes.size();
        for (const TTIFFTag& tag : s.Tags)
            if (!tag.IsInline && tag.TagName.rfind("→ ", 0) != 0)
                budget -= tag.RawData.size();
        // Goes by table position although the list shows blocks in reverse, because the budget is
        // spent in table order.
        for (std::size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string prefix = "→ SubIFD #" + std::to_string(i) + ": ";
            std::vector<const TTIFFTag*> block;
            for (const TTIFFTag& tag : s.Tags)
                if (tag.TagName.rfind(prefix, 0) == 0)
                    block.push_back(&tag);
            if (i == 3) {
                ASSERT_EQ(block.size(), 1u);
                EXPECT_EQ(block[0]->Value.AsWords(0), 2);
                continue;
            }
            ASSERT_EQ(block.size(), 2u);
            EXPECT_EQ(block[0]->TagName, Named(254, prefix));
            // A value is copied whole or not at all; when it does not fit, the entry stays in the
            // block with empty RawData.
            const bool fits = budget >= 1000;
            EXPECT_EQ(block[1]->RawData, fits ? std::vector<std::uint8_t>(1000, 7) : std::vector<std::uint8_t>{});
            if (fits)
                budget -= 1000;
        }
        EXPECT_LT(budget, 1000u) << "the file's length should run out before the table does";
    }
}

TEST(ReaderNested, ValuesSharedByManyEntriesAreCopiedOnlyUpToTheFileLength)
{
    TTiffBytes b(false);
    auto entries = GreyImageEntries(b);
    const std::uint32_t blob = b.Append(std::vector<std::uint8_t>(1000, 7));
    // Thirty entries claim 30000 bytes in a file of about 1500, all pointing at the same 1000.
    for (std::uint16_t tag = 50000; tag < 50030; ++tag)
        entries.push_back(TTiffBytes::Raw(tag, tiffbytes::kUndefined, 1000, blob));
    const std::vector<std::uint8_t> bytes = b.Finish(entries);
    const TFileStructure s = Parse(bytes);
    std::size_t copied = 0;
    for (const auto& t : s.Tags)
        copied += t.RawData.size();
    EXPECT_LE(copied, bytes.size());
    // The first entry still gets its full value; the limit falls on those after it.
    EXPECT_EQ(FindTag(s.Tags, 50000)->RawData, std::vector<std::uint8_t>(1000, 7));
}

}  // namespace
