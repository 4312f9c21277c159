// Which tags a saved file keeps, which it gets anew, and the processing note.
#include <gtest/gtest.h>

#include <regex>
#include <tuple>

#include "CropTIFFUnit.h"
#include "OutputTags.h"
#include "TIFFTagUtils.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Checks how the entries of a source TIFF become those of a saved file, on hand-made flat lists.
// In a result the kept entries come first, then RowsPerStrip, PlanarConfiguration and Orientation
// made anew, then the processing note, and behind it any sample description that had to be stated
// again. Helpers build the source entries and reduce results to ids, note text or values. This
// fixed time lets notes be compared word for word, while notes made with the current time are
// matched by pattern or by their beginning. Further tests split out the sub-directories and resize
// a dimension entry.
const TNoteTime kTime{2025, 3, 7, 9, 5, 2, 41};

// An entry of the flat list; `prefix` is empty for the image directory.
TTIFFTag Entry(std::uint16_t tagId, std::uint8_t type, std::uint32_t count, std::uint32_t value,
               const std::string& prefix = "")
{
    TTIFFTag tag;
    tag.TagID = tagId;
    tag.TagName = prefix + GetTagDisplayName(tagId);
    tag.DataType = type;
    tag.Count = count;
    tag.Value.AsDWORD = value;
    // A directory entry has four bytes for its value: two SHORTs fit, three need 6 bytes and lie
    // elsewhere, with `value` as their offset. Such an entry gets filler bytes, because one with
    // empty RawData counts as not read. The product is taken in 64 bits so that a huge count
    // cannot wrap round to a small size.
    tag.IsInline = std::uint64_t(count) * GetDataTypeSize(type) <= 4;
    if (!tag.IsInline)
        tag.RawData.assign(std::size_t(count) * GetDataTypeSize(type), 0x5A);
    return tag;
}

// A ProcessingSoftware entry as the reader makes it from stored text.
TTIFFTag SoftwareEntry(const std::string& storedText, const std::string& prefix = "")
{
    TTIFFTag tag = Entry(11, 2, static_cast<std::uint32_t>(storedText.size() + 1), 0x100, prefix);
    // Replaces the filler with the text and its closing zero, which the count above includes. The
    // decoded text is set as well, so the tests can tell whether a note was made from the bytes or
    // from what is displayed.
    tag.RawData.assign(storedText.begin(), storedText.end());
    tag.RawData.push_back(0);
    tag.DisplayValueDecoded = storedText;
    return tag;
}

std::vector<std::uint16_t> TagIds(const TTIFFTagList& tags)
{
    std::vector<std::uint16_t> ids;
    for (const TTIFFTag& tag : tags)
        ids.push_back(tag.TagID);
    return ids;
}

std::string NoteText(const TTIFFTag& tag)
{
    EXPECT_EQ(tag.TagID, 11);
    EXPECT_FALSE(tag.RawData.empty());
    EXPECT_EQ(tag.RawData.back(), 0);
    return std::string(tag.RawData.begin(), tag.RawData.end() - 1);
}

// The note expected for 76.54 percent remaining at kTime with ":" as separator: 100 - 76.54 =
// 23.46, rounded to 23.5.
std::string NewNote() { return "Vellora v" + GetVersionText(true) + ", trimmed by 23.5% at 2025-03-07 09:05:02.041"; }

}  // namespace

TEST(OutputTagsNote, ShareAndTime)
{
    struct TCase {
        double Remaining;
        TNoteTime Time;
        const char* Separator;
        const char* Expected;
    };
    // The share is what was cut away, rounded to one decimal: 88.81578947 remaining gives 11.2. A
    // remainder slightly above 100 must give 0.0, without a minus sign. The separator goes between
    // hours, minutes and seconds; the dashes of the date and the point before the milliseconds
    // stay, and the fields are padded with zeros.
    const TCase cases[] = {
        {76.54, kTime, ":", "Vellora v1.2, trimmed by 23.5% at 2025-03-07 09:05:02.041"},
        {100.0, kTime, ":", "Vellora v1.2, trimmed by 0.0% at 2025-03-07 09:05:02.041"},
        {100.0000001, kTime, ":", "Vellora v1.2, trimmed by 0.0% at 2025-03-07 09:05:02.041"},
        {0.0, {1999, 12, 31, 23, 59, 59, 999}, ".", "Vellora v1.2, trimmed by 100.0% at 1999-12-31 23.59.59.999"},
        {88.81578947, {2025, 1, 2, 3, 4, 5, 6}, ":", "Vellora v1.2, trimmed by 11.2% at 2025-01-02 03:04:05.006"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatProcessingNote("1.2", c.Remaining, c.Time, c.Separator), c.Expected);
}

// Each save replaces this program's own earlier note and keeps what other
// programs wrote behind " | ".
TEST(OutputTagsNote, MergedWithTheSourceNote)
{
    struct TCase {
        const char* Name;
        TTIFFTagList Source;
        std::string Expected;
    };
    // This entry and the next have readable display text but no usable stored text: one is typed
    // BYTE, the other has lost its bytes. Both must be treated as if the source had no note.
    TTIFFTag byteTyped = SoftwareEntry("[83, 99, 97, 110]\r\nScan");
    byteTyped.DataType = 1;
    TTIFFTag unreadable = SoftwareEntry("[выход за диапазон]");
    unreadable.RawData.clear();
    // clang-format off
    const TCase cases[] = {
        {"no note", {}, NewNote()},
        {"own note alone", {SoftwareEntry("Vellora v0.9 (build 3, x64), trimmed by 1.0% at 2024-01-01 00:00:00.000")},
         NewNote()},
        {"own note before another's",
         {SoftwareEntry("Vellora v0.9, trimmed by 1.0% at 2024-01-01 00:00:00.000 |  \tScanSoft 2.1 \r\n")},
         NewNote() + " | ScanSoft 2.1"},
        {"only the first bar splits", {SoftwareEntry("Vellora v0.9 | A | B ")}, NewNote() + " | A | B"},
        {"another program's, blanks kept", {SoftwareEntry("  ScanSoft 2.1  ")}, NewNote() + " |   ScanSoft 2.1  "},
        {"another's bytes kept, whatever the panel shows", {SoftwareEntry("Caf\xC3\xA9 \xD0\x96")}, NewNote() + " | Caf\xC3\xA9 \xD0\x96"},
        {"lower-case product word is another's", {SoftwareEntry("vellora 1.0")}, NewNote() + " | vellora 1.0"},
        {"GPSDOP is no note", {SoftwareEntry("Vellora old", "→ GPS: ")}, NewNote()},
        {"not text", {byteTyped}, NewNote()},
        {"bytes not read", {unreadable}, NewNote()},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The note is the last entry here, as this call is not told the samples and so restates
        // nothing behind it. Blanks are trimmed from what follows an own note and its bar, but a
        // text that is wholly another program's is appended unchanged.
        const TTIFFTagList tags = PrepareTagsForSavingAt(c.Source, 10, true, 76.54, kTime, ":");
        ASSERT_FALSE(tags.empty());
        EXPECT_EQ(NoteText(tags.back()), c.Expected);
    }
}

// The reader shows stored bytes as characters of the same codes; the note
// turns them back into those bytes.
TEST(OutputTagsNote, EntryCarriesCharacterCodesAsBytes)
{
    // Nine UTF-8 bytes become seven characters: é has code E9 and fits in a byte, while Ж, code
    // 0x416, does not and turns into a question mark. The closing zero makes the count 8, too long
    // for the entry itself, and the offset stays 0.
    const TTIFFTag tag = TCropTIFF::CreateProcessingSoftwareTag("Caf\xC3\xA9 \xD0\x96!");  // "Café Ж!"
    EXPECT_EQ(tag.TagName, "ProcessingSoftware");
    EXPECT_EQ(tag.DataType, 2);
    EXPECT_EQ(tag.Count, 8u);
    EXPECT_FALSE(tag.IsInline);
    EXPECT_EQ(tag.Value.AsDWORD, 0u);
    EXPECT_EQ(tag.RawData, (TBytes{'C', 'a', 'f', 0xE9, ' ', '?', '!', 0}));

    const TTIFFTag shortText = TCropTIFF::CreateProcessingSoftwareTag("ab");
    EXPECT_TRUE(shortText.IsInline);
    EXPECT_EQ(shortText.Count, 3u);
    // Two letters and the zero fit in the entry. The first letter is in the lowest byte: 0x61 is
    // 'a' and 0x62 is 'b'.
    EXPECT_EQ(shortText.Value.AsDWORD, 0x00006261u);
}

TEST(OutputTagsSet, SafeTagsOfTheImageDirectory)
{
    // Mixes entries that hold for any cut with those tied to the old file: sizes, strip and tile
    // tables, page position, pointers to other directories and prefixed entries. The ids from
    // 50000 on have no special meaning to the test and show what their type and count decide.
    const TTIFFTagList source = {
        Entry(254, 4, 1, 0),
        Entry(256, 3, 1, 100),
        Entry(258, 3, 3, 0x100),
        Entry(259, 3, 1, 1),
        Entry(262, 3, 1, 2),
        Entry(270, 2, 12, 0x200),
        Entry(273, 4, 4, 0x300),
        Entry(274, 3, 1, 6),
        Entry(277, 3, 1, 3),
        Entry(278, 3, 1, 16),
        Entry(279, 4, 4, 0x400),
        Entry(282, 5, 1, 0x500),
        Entry(284, 3, 1, 2),
        Entry(286, 5, 1, 0x600),
        Entry(287, 5, 1, 0x608),
        Entry(322, 3, 1, 256),
        Entry(323, 3, 1, 256),
        Entry(324, 4, 9, 0x700),
        Entry(325, 4, 9, 0x800),
        Entry(330, 4, 1, 0x900),
        Entry(339, 3, 3, 0xA00),
        Entry(513, 4, 1, 0xB00),
        Entry(514, 4, 1, 10),
        Entry(34665, 4, 1, 0xC00),
        Entry(36867, 2, 20, 0xC50, "→ EXIF: "),
        Entry(34675, 7, 3000, 0xD00),
        Entry(34853, 4, 1, 0xE00),
        Entry(1, 2, 2, 0x4E, "→ GPS: "),
        Entry(40962, 4, 1, 10),
        Entry(40963, 4, 1, 10),
        Entry(40965, 4, 1, 0xF00),
        Entry(256, 3, 1, 5, "→ SubIFD #0: "),
        Entry(50000, 12, 1, 0x1000),
        Entry(50001, 9, 2, 0x1100),
        Entry(50002, 9, 1, 7),
        Entry(50003, 3, 1, 42),
        Entry(50004, 10, 2, 0x1200),
        Entry(11, 2, 30, 0x1300),
    };
    // The DOUBLE 50000 and the two SLONGs of 50001 go, yet the single SLONG of 50002, which fits
    // in its entry, and the rationals of 50004 stay. Tags 274, 278 and 284 are missing because
    // they are made anew elsewhere, as is the note, tag 11.
    EXPECT_EQ(TagIds(TCropTIFF::GetSafeTagsFromList(source)),
              (std::vector<std::uint16_t>{254, 258, 259, 262, 270, 277, 282, 339, 34675, 50002, 50003, 50004}));
}

TEST(OutputTagsSet, StripOrientationAndPlanarMadeAnew)
{
    struct TCase {
        const char* Name;
        TTIFFTagList Source;
        bool Preserve;
        std::vector<std::uint16_t> Tags;
        std::vector<std::uint32_t> Values;  // of the entries after the kept ones, note excluded
    };
    // An entry is made anew only if the image directory of the source had one. The order is then
    // 278, 284, 274, whatever it was in the source. RowsPerStrip takes the 1200 passed in,
    // PlanarConfiguration becomes 1, and Orientation is either kept or set to 1. From the LONG
    // 0x00030008 the low half, 8, is used.
    const TCase cases[] = {
        {"all three, orientation kept",
         {Entry(274, 3, 1, 6), Entry(278, 3, 1, 16), Entry(284, 3, 1, 2), Entry(258, 3, 1, 16)},
         true,
         {258, 278, 284, 274, 11},
         {1200, 1, 6}},
        {"orientation reset", {Entry(274, 3, 1, 6)}, false, {274, 11}, {1}},
        {"orientation's low 16 bits", {Entry(274, 4, 1, 0x00030008)}, true, {274, 11}, {8}},
        {"none in the source", {Entry(258, 3, 1, 16)}, false, {258, 11}, {}},
        {"sub-directory entries do not count",
         {Entry(274, 3, 1, 6, "→ EXIF: "), Entry(278, 3, 1, 16, "→ SubIFD #0: ")},
         true,
         {11},
         {}},
        {"first entry of a tag decides", {Entry(274, 3, 1, 3), Entry(274, 3, 1, 8)}, true, {274, 11}, {3}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTIFFTagList tags = PrepareTagsForSavingAt(c.Source, 1200, c.Preserve, 50.0, kTime, ":");
        ASSERT_EQ(TagIds(tags), c.Tags);
        // Finds the first remade entry by counting back from the note: five entries, less the note
        // and three values, give index 1. The ASSERT above has to come first, since a shorter list
        // would make this wrap.
        const std::size_t made = tags.size() - 1 - c.Values.size();
        for (std::size_t i = 0; i < c.Values.size(); ++i) {
            const TTIFFTag& tag = tags[made + i];
            EXPECT_EQ(tag.Value.AsDWORD, c.Values[i]);
            EXPECT_EQ(tag.DataType, 3);
            EXPECT_EQ(tag.Count, 1u);
            EXPECT_TRUE(tag.IsInline);
            EXPECT_EQ(tag.TagName, GetTagDisplayName(tag.TagID));
        }
    }
}

TEST(OutputTagsSet, BlocksSplitBackOutOfTheFlatList)
{
    // Prefixes tell the directories apart, and their case matters: the entry marked "exif" ends up
    // in neither the main list nor a block. The SubIFD entry is left out too, though its pointer
    // 330 stays in the main list. Two entries point to the Interop directory, yet one block is
    // opened for it.
    const TTIFFTagList flat = {
        Entry(256, 3, 1, 10),
        Entry(34665, 4, 1, 1000),
        Entry(36867, 2, 20, 0x50, "→ EXIF: "),
        Entry(40965, 4, 1, 3000, "→ EXIF: "),
        Entry(330, 4, 1, 4000),
        Entry(256, 3, 1, 5, "→ SubIFD #0: "),
        Entry(34853, 4, 1, 2000),
        Entry(0, 1, 4, 0x0302, "→ GPS: "),
        Entry(1, 2, 2, 0x4E, "→ exif: "),
        Entry(40965, 4, 1, 3000),
    };
    TTIFFTagList main;
    const std::vector<TIFDBlock> blocks = TCropTIFF::ExtractAllIFDBlocks(flat, main);

    EXPECT_EQ(TagIds(main), (std::vector<std::uint16_t>{256, 34665, 330, 34853, 40965}));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].Prefix, "EXIF");
    EXPECT_EQ(blocks[0].OffsetInOriginal, 1000u);
    EXPECT_EQ(TagIds(blocks[0].Tags), (std::vector<std::uint16_t>{36867, 40965}));
    // Inside a block the name has lost its prefix, as the block itself now says which directory it
    // is.
    EXPECT_EQ(blocks[0].Tags[0].TagName, GetTagDisplayName(36867));
    EXPECT_EQ(blocks[1].Prefix, "GPS");
    EXPECT_EQ(blocks[1].OffsetInOriginal, 2000u);
    EXPECT_EQ(TagIds(blocks[1].Tags), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(blocks[2].Prefix, "Interop");
    EXPECT_TRUE(blocks[2].Tags.empty());  // a directory the reader did not read

    EXPECT_TRUE(TCropTIFF::HadTagInTags(flat, 36867));
    EXPECT_FALSE(TCropTIFF::HadTagInTags(flat, 274));
}

// The list holds one EXIF directory however many entries point to it; a
// block per entry would copy it each time.
TEST(OutputTagsSet, RepeatedPointersOpenOneBlockOfEachKind)
{
    TTIFFTagList flat = {Entry(34665, 4, 1, 1000), Entry(34853, 4, 1, 2000)};
    for (std::uint32_t i = 0; i < 500; ++i)
        flat.push_back(Entry(34665, 4, 1, 3000 + i));
    flat.push_back(Entry(36867, 2, 20, 0x50, "→ EXIF: "));
    flat.push_back(Entry(34853, 4, 1, 2000));
    TTIFFTagList main;
    const std::vector<TIFDBlock> blocks = TCropTIFF::ExtractAllIFDBlocks(flat, main);

    // The pointers all stay in the main list: 2 + 500 + 1 = 503. The first of each kind opens the
    // block and gives its offset, and the EXIF entry that follows hundreds of later pointers still
    // lands in that block.
    EXPECT_EQ(main.size(), 503u);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].Prefix, "EXIF");
    EXPECT_EQ(blocks[0].OffsetInOriginal, 1000u);
    EXPECT_EQ(TagIds(blocks[0].Tags), (std::vector<std::uint16_t>{36867}));
    EXPECT_EQ(blocks[1].Prefix, "GPS");
}

// The time separator is the user's; the share's decimal point is not. The
// class's own entry takes the one set at start, the tag set its request's.
TEST(OutputTagsNote, TimeSeparatorFromRegionalSettings)
{
    const TTIFFTagList tags = PrepareTagsForSavingAt({}, 10, true, 76.54, kTime, ".");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(NoteText(tags[0]), "Vellora v" + GetVersionText(true) + ", trimmed by 23.5% at 2025-03-07 09.05.02.041");

    // These notes carry the current time, so only its shape can be checked. The points are escaped
    // because a bare one in the pattern would also match a colon.
    const std::regex dottedTime(
        "Vellora v.*, trimmed by 23\\.5% at \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}");
    // The settings are shared by the whole program. They are put back before the first ASSERT that
    // follows, since a failing ASSERT leaves the test and would pass the changed separators on to
    // later tests.
    const TRegionalSettings previous = GetRegionalSettings();
    SetRegionalSettings({",", "."});
    const TTIFFTagList fromSettings = TCropTIFF::PrepareTagsForSaving({}, 10, 1, false, true, 76.54);
    SetRegionalSettings(previous);
    ASSERT_EQ(fromSettings.size(), 1u);
    EXPECT_TRUE(std::regex_match(NoteText(fromSettings[0]), dottedTime)) << NoteText(fromSettings[0]);

    TOutputTagRequest request;
    request.RemainingPercent = 76.54;
    request.TimeSeparator = ".";
    const TOutputTagSet set = BuildOutputTagSet({}, {}, request);
    ASSERT_EQ(set.ExtraTags.size(), 1u);
    EXPECT_TRUE(std::regex_match(NoteText(set.ExtraTags[0]), dottedTime)) << NoteText(set.ExtraTags[0]);
}

// A list without BitsPerSample, Compression or SamplesPerPixel means their
// defaults, which is what is written: nothing is added to it.
TEST(OutputTagsSet, EmptySourceGivesTheNoteAlone)
{
    TTIFFTagList main;
    EXPECT_TRUE(TCropTIFF::ExtractAllIFDBlocks({}, main).empty());
    // Three samples in big-endian order are asked for, and even that adds no entry to an empty
    // list.
    const TTIFFTagList tags = TCropTIFF::PrepareTagsForSaving({}, 10, 3, true, true, 100.0);
    ASSERT_EQ(TagIds(tags), (std::vector<std::uint16_t>{11}));
    EXPECT_EQ(NoteText(tags[0]).rfind("Vellora v" + GetVersionText(true) + ", trimmed by 0.0% at ", 0), 0u);
}

// Values past the end of a damaged source are unknown: such an entry is not
// copied, and the three the reader needs are stated anew.
TEST(OutputTagsSet, EntriesWithValuesPastTheSourceAreDropped)
{
    TTIFFTag unbackedSamples = Entry(277, 3, 3, 0x7FFFFF00);
    // An entry that does not hold its value itself and has no bytes is how a value that could not
    // be read looks in the list.
    unbackedSamples.RawData.clear();
    TTIFFTag unbackedNote = Entry(270, 2, 1u << 30, 0x7FFFFF00);
    unbackedNote.RawData.clear();
    const TTIFFTagList source = {Entry(258, 3, 1, 16), Entry(259, 3, 1, 1), unbackedNote, unbackedSamples};

    const TTIFFTagList tags = TCropTIFF::PrepareTagsForSaving(source, 10, 1, false, true, 100.0);
    // The unread SamplesPerPixel is dropped with the others of its kind and stated again behind
    // the note, now with the count 1. The unread description, tag 270, has no replacement and
    // simply disappears.
    ASSERT_EQ(TagIds(tags), (std::vector<std::uint16_t>{258, 259, 11, 277}));
    EXPECT_EQ(tags[3].Count, 1u);
    EXPECT_EQ(tags[3].Value.AsDWORD, 1u);
    EXPECT_TRUE(TCropTIFF::GetSafeTagsFromList({unbackedNote}).empty());
}

namespace {

// `values` are bytes in the order of the file, two for each SHORT. They must take up more than
// four bytes in all, or Entry marks the tag as inline and SampleDescription passes over them.
TTIFFTag OutOfLine(std::uint16_t tagId, std::uint8_t type, std::uint32_t count, TBytes values)
{
    TTIFFTag tag = Entry(tagId, type, count, 0x100);
    tag.RawData = std::move(values);
    return tag;
}

using TDescription = std::tuple<std::uint16_t, std::uint8_t, std::uint32_t, std::uint32_t, TBytes>;

// The BitsPerSample, Compression and SamplesPerPixel entries of a list.
std::vector<TDescription> SampleDescription(const TTIFFTagList& tags)
{
    // An inline entry is described by its value and another by its bytes. The offset of the latter
    // is left out as 0, since it says where the values were and not what they are.
    std::vector<TDescription> found;
    for (const TTIFFTag& tag : tags)
        if (tag.TagID == 258 || tag.TagID == 259 || tag.TagID == 277)
            found.emplace_back(tag.TagID, tag.DataType, tag.Count, tag.IsInline ? tag.Value.AsDWORD : 0,
                               tag.IsInline ? TBytes{} : tag.RawData);
    return found;
}

}  // namespace

// The saved file must describe the samples it holds. A damaged source may
// repeat an entry: the reader then took one value, and a copy of another
// would make the saved file unreadable.
TEST(OutputTagsSet, SampleDescriptionStatesWhatIsWritten)
{
    TTIFFTag unbackedSamples = Entry(277, 3, 50331649, 0x100);
    unbackedSamples.RawData.clear();
    struct TCase {
        const char* Name;
        TTIFFTagList Source;
        int Samples;
        bool BigEndian;
        std::vector<TDescription> Expected;
    };
    // clang-format off
    const std::vector<TCase> cases = {
        {"repeated samples, the one read unbacked",
         {Entry(258, 3, 1, 16), Entry(259, 3, 1, 1), Entry(277, 3, 1, 3), unbackedSamples}, 1, false,
         {{258, 3, 1, 16, {}}, {259, 3, 1, 1, {}}, {277, 3, 1, 1, {}}}},
        {"repeated samples, both written",
         {Entry(277, 3, 1, 3), Entry(258, 3, 1, 16), Entry(259, 3, 1, 1), Entry(277, 3, 1, 1)}, 1, false,
         {{258, 3, 1, 16, {}}, {259, 3, 1, 1, {}}, {277, 3, 1, 1, {}}}},
        {"agreeing entries keep their type and count",
         {OutOfLine(258, 3, 3, {0, 16, 0, 16, 0, 16}), Entry(259, 4, 1, 1), Entry(277, 4, 1, 3)}, 3, true,
         {{258, 3, 3, 0, {0, 16, 0, 16, 0, 16}}, {259, 4, 1, 1, {}}, {277, 4, 1, 3, {}}}},
        {"one value of eight bits and a compression are replaced",
         {OutOfLine(258, 3, 3, {16, 0, 8, 0, 16, 0}), Entry(259, 3, 1, 5), Entry(277, 3, 1, 3)}, 3, false,
         {{277, 3, 1, 3, {}}, {258, 3, 3, 0, {16, 0, 16, 0, 16, 0}}, {259, 3, 1, 1, {}}}},
        {"eight bits big-endian become three sixteens",
         {OutOfLine(258, 3, 3, {0, 8, 0, 8, 0, 8}), Entry(259, 3, 1, 1), Entry(277, 3, 1, 3)}, 3, true,
         {{259, 3, 1, 1, {}}, {277, 3, 1, 3, {}}, {258, 3, 3, 0, {0, 16, 0, 16, 0, 16}}}},
        {"a missing compression is not added",
         {Entry(258, 3, 1, 16), Entry(277, 3, 1, 1)}, 1, false,
         {{258, 3, 1, 16, {}}, {277, 3, 1, 1, {}}}},
        {"a signed or rational entry never agrees",
         {Entry(258, 3, 1, 16), Entry(259, 3, 1, 1), Entry(277, 8, 1, 1)}, 1, false,
         {{258, 3, 1, 16, {}}, {259, 3, 1, 1, {}}, {277, 3, 1, 1, {}}}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The samples and byte order passed in decide, not the source. An entry that agrees keeps
        // its type, count and place, even as a LONG. One that does not is removed whole and stated
        // again at the end, so 16, 8, 16 becomes three sixteens behind SamplesPerPixel, with bytes
        // in the order of the file to be written.
        const TTIFFTagList tags = TCropTIFF::PrepareTagsForSaving(c.Source, 10, c.Samples, c.BigEndian, true, 100.0);
        // Order is compared too, which shows whether an entry was kept where it stood or made
        // anew. A second entry for the same tag would also fail here.
        EXPECT_EQ(SampleDescription(tags), c.Expected);
    }
}

TEST(PixelDimension, ASizeBeyondAShortBecomesALong)
{
    struct TCase {
        std::uint8_t Type;
        std::uint32_t Count;
        std::int32_t Value;
        std::uint8_t ExpectedType;
    };
    // 65535 is the largest value a SHORT can hold, so 70000 needs a LONG. An entry that is already
    // LONG stays so, and a SHORT with a count of 2 becomes a single LONG even for a value as small
    // as 10.
    const TCase cases[] = {
        {3, 1, 3000, 3}, {3, 1, 65535, 3}, {3, 1, 70000, 4}, {4, 1, 70000, 4}, {3, 2, 10, 4},
    };
    for (const TCase& c : cases) {
        TTIFFTag tag;
        tag.TagID = 40962;
        tag.DataType = c.Type;
        tag.Count = c.Count;
        tag.IsInline = true;
        // The comparison below takes all four bytes, so this leftover upper half must be cleared,
        // not just the lower two bytes replaced.
        tag.Value.AsDWORD = 0xABCD0000;  // bytes behind a SHORT
        SetPixelDimension(tag, c.Value);
        EXPECT_EQ(tag.DataType, c.ExpectedType) << c.Value;
        EXPECT_EQ(tag.Count, 1u);
        EXPECT_EQ(tag.Value.AsDWORD, std::uint32_t(c.Value));
        EXPECT_EQ(tag.DisplayValue, std::to_string(c.Value));
    }
}
