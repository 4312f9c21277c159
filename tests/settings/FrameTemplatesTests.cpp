/*
 * Checks the list of frame sizes offered to the user, from its built-in entries to the file it is
 * stored in. A line of the list is free text that is parsed into a width and a height, each of
 * which may be absent. The list is written as text and read back item by item, and a stored
 * position is then fitted to however many items there are.
 */
#include <gtest/gtest.h>

#include "FrameTemplates.h"

TEST(FrameTemplates, BuiltInListIsThePairsOfFilmFrames)
{
    const auto& list = BuiltInFrameTemplates();
    // Asserted, not expected, because the lines below index into the list.
    ASSERT_EQ(list.size(), 18u);
    EXPECT_EQ(list.front(), "1650x1100 (crop)");
    EXPECT_EQ(list[kBuiltInTemplateSelection], "9000x6000 (crop)");
    EXPECT_EQ(list.back(), "18142x12094 (12800 ppi)");
}

// A space or an x splits the line, and a line without either is no template. Empty pieces count,
// so a doubled separator leaves the height empty. A piece that is no number, or is too big for 32
// bits, empties its own side only: 99999999999x5 still has height 5.
TEST(FrameTemplates, LineGivesWidthAndHeightFromTheFirstTwoPieces)
{
    struct Case {
        const char* line;
        bool isTemplate;
        std::optional<std::int32_t> width, height;
    };
    const Case cases[] = {
        {"9000x6000 (crop)", true, 9000, 6000},
        {"1650 x 1100", true, 1650, std::nullopt},  // pieces 1650, "", "", 1100
        {"1650 1100 mm", true, 1650, 1100},
        {"1650x", true, 1650, std::nullopt},
        {"x1100", true, std::nullopt, 1100},
        {"1650X1100", false, std::nullopt, std::nullopt},  // only the Latin lower-case x splits
        {"1650х1100", false, std::nullopt, std::nullopt},  // Cyrillic "х"
        {"Рамка", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
        {"abc def", true, std::nullopt, std::nullopt},
        {"99999999999x5", true, std::nullopt, 5},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseFrameTemplate(c.line);
        ASSERT_EQ(parsed.has_value(), c.isTemplate) << c.line;
        if (parsed) {
            EXPECT_EQ(parsed->Width, c.width) << c.line;
            EXPECT_EQ(parsed->Height, c.height) << c.line;
        }
    }
}

TEST(FrameTemplates, FileIsWrittenAsUtf8WithMarkAndCrLf)
{
    EXPECT_EQ(FormatFrameTemplateFile({"1x2", "", "Рамка"}), "\xEF\xBB\xBF"
                                                             "1x2\r\n\r\nРамка\r\n");
    // The mark is written even when there are no items.
    EXPECT_EQ(FormatFrameTemplateFile({}), "\xEF\xBB\xBF");
    const std::vector<std::string> items{"1650x1100 (crop)", "", "3x2 Ёж"};
    // The blank item in the middle survives, and the final line break does not add another one.
    EXPECT_EQ(ParseFrameTemplateFile(FormatFrameTemplateFile(items)), items);
}

// Past the end gives the last item: 500 of 3 becomes 2. A negative index keeps the current
// selection, which may itself be -1 for none.
TEST(FrameTemplates, StoredIndexIsFittedToTheList)
{
    struct Case {
        std::int32_t stored;
        int count, current, expected;
    };
    // clang-format off
    const Case cases[] = {
        {0, 18, 12, 0},    {17, 18, 12, 17}, {18, 18, 12, 17}, {500, 3, -1, 2},
        {-1, 18, 12, 12},  {-1, 3, -1, -1},  {-7, 3, -1, -1},  {0, 0, -1, -1},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ResolveTemplateSelection(c.stored, c.count, c.current), c.expected) << c.stored << " of " << c.count;
}
