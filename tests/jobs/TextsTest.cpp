/*
 * Pins the Russian texts the user sees: plural forms, tag-list rows, the out-of-memory advice and
 * the error messages of the jobs. The tests feed literal input to the helpers and compare the
 * result character for character, so a moved space or a lost CR LF fails. The plural rule comes
 * first because the summary sentence, checked alone and again as the first row of the list, has to
 * agree with its count. No state is shared, so the tests run in any order.
 */
#include <gtest/gtest.h>

#include "JobFailure.h"
#include "OutOfMemoryText.h"
#include "PluralForm.h"
#include "TagListRows.h"

namespace {

// The last two digits decide before the last one: 11 to 14 take the "many" form, then a final 1
// takes "one", a final 2 to 4 takes "few", and the rest, 0 included, takes "many". So 101 gives
// "тэг" while 111 gives "тегов".
TEST(PluralForm, PicksTheRussianFormByTheLastDigits)
{
    struct TCase {
        std::int64_t Number;
        const char* Verb;
        const char* Noun;
    };
    // clang-format off
    const TCase cases[] = {
        {1, "Найден", "тэг"},     {21, "Найден", "тэг"},     {101, "Найден", "тэг"},
        {2, "Найдены", "тега"},   {3, "Найдены", "тега"},    {4, "Найдены", "тега"},
        {22, "Найдены", "тега"},  {23, "Найдены", "тега"},   {0, "Найдено", "тегов"},
        {5, "Найдено", "тегов"},  {11, "Найдено", "тегов"},  {12, "Найдено", "тегов"},
        {14, "Найдено", "тегов"}, {20, "Найдено", "тегов"},  {25, "Найдено", "тегов"},
        {111, "Найдено", "тегов"}, {112, "Найдено", "тегов"}, {114, "Найдено", "тегов"},
    };
    // clang-format on
    for (const TCase& c : cases) {
        // The forms are passed as one, many, few. As they are all strings, a swapped pair still
        // compiles and shows only in the text.
        EXPECT_EQ(PluralForm(c.Number, "Найден", "Найдено", "Найдены"), c.Verb) << c.Number;
        EXPECT_EQ(PluralForm(c.Number, "тэг", "тегов", "тега"), c.Noun) << c.Number;
    }
    // The unbroken run also covers 13 and 15 to 19, which the table leaves out.
    for (int n = 5; n <= 20; ++n)
        EXPECT_EQ(PluralForm(n, "one", "many", "few"), "many") << n;
}

TEST(TagListRows, SummaryNamesCountAndByteOrder)
{
    EXPECT_EQ(TagSummaryText(1, false), "Найден 1 тэг, порядок байтов Little-Endian:");
    EXPECT_EQ(TagSummaryText(23, true), "Найдены 23 тега, порядок байтов Big-Endian:");
    EXPECT_EQ(TagSummaryText(111, false), "Найдено 111 тегов, порядок байтов Little-Endian:");
}

TEST(TagListRows, SplitsAtTheFirstLineBreakOnly)
{
    // An empty After does not tell by itself whether a break was met; HadLineBreak does.
    const TLineSplit none = SplitAtLineBreak("plain");
    EXPECT_EQ(none.Before, "plain");
    EXPECT_EQ(none.After, "");
    EXPECT_FALSE(none.HadLineBreak);

    // The first CR LF belongs to neither half, and the second one stays inside After.
    const TLineSplit two = SplitAtLineBreak("1, 2\r\nab\r\ncd");
    EXPECT_EQ(two.Before, "1, 2");
    EXPECT_EQ(two.After, "ab\r\ncd");
    EXPECT_TRUE(two.HadLineBreak);

    // A bare LF is no break.
    EXPECT_FALSE(SplitAtLineBreak("a\nb").HadLineBreak);
}

TEST(TagListRows, OneRowPerEntryAndASecondRowForATwoPartDecoding)
{
    TTIFFTag width;
    width.TagID = 256;
    width.TagName = "ImageWidth";
    width.DataType = 3;
    width.Count = 1;
    width.DisplayValue = "6000";
    TTIFFTag dump;
    dump.TagID = 37500;
    dump.TagName = "→ EXIF: MakerNote";
    dump.DataType = 7;
    dump.Count = 4;
    dump.DisplayValue = "[4 байт]";
    // The CR LF makes this entry take two rows: the numbers stay on its own row, the text goes to
    // the row below, with the zero byte shown as a dot.
    dump.DisplayValueDecoded = "65, 66, 0, 67\r\nAB.C";

    const std::vector<TTagListRow> rows = BuildTagListRows({width, dump}, true);
    // One summary row, one for the width and two for the dump. The size is asserted because the
    // lines below index up to rows[3].
    ASSERT_EQ(rows.size(), 4u);
    // The count is of entries, not rows: 2 tags, though three rows follow.
    EXPECT_EQ(rows[0], (TTagListRow{"Найдены 2 тега, порядок байтов Big-Endian:", "", "", "", "", ""}));
    EXPECT_EQ(rows[1], (TTagListRow{"ImageWidth", "256", "SHORT", "1", "6000", ""}));
    EXPECT_EQ(rows[2], (TTagListRow{"→ EXIF: MakerNote", "37500", "Неопред.", "4", "[4 байт]", "65, 66, 0, 67"}));
    EXPECT_EQ(rows[3], (TTagListRow{"", "", "", "", "ASCII →", "AB.C"}));
}

// A page's entries follow the image's under the page's prefix, numbered as
// in the saved file, and count in the summary.
TEST(TagListRows, PagesEntriesFollowUnderTheirPrefix)
{
    TTIFFTag width;
    width.TagID = 256;
    width.TagName = "ImageWidth";
    width.DataType = 3;
    width.Count = 1;
    width.DisplayValue = "6000";
    // Copying keeps Count at 1; the fields that differ are set below.
    TTIFFTag kind = width;
    kind.TagID = 254;
    kind.TagName = "NewSubfileType";
    kind.DataType = 4;
    kind.DisplayValue = "4";
    // The image itself counts as page 1, so the first of these pages is shown as page 2.
    TTIFFPage infrared, mask;
    infrared.Tags = {width};
    mask.Tags = {width, kind};

    const std::vector<TTagListRow> rows = BuildTagListRows({width}, false, {infrared, mask});
    ASSERT_EQ(rows.size(), 5u);
    // 1 entry of the image, 1 of the first page and 2 of the second make 4, which takes the "few"
    // form.
    EXPECT_EQ(rows[0][0], "Найдены 4 тега, порядок байтов Little-Endian:");
    EXPECT_EQ(rows[1][0], "ImageWidth");
    EXPECT_EQ(rows[2], (TTagListRow{"→ Страница 2: ImageWidth", "256", "SHORT", "1", "6000", ""}));
    EXPECT_EQ(rows[3][0], "→ Страница 3: ImageWidth");
    EXPECT_EQ(rows[4], (TTagListRow{"→ Страница 3: NewSubfileType", "254", "LONG", "1", "4", ""}));
}

TEST(OutOfMemoryText, TellsTheAddressSpaceThatHoldsHere)
{
    const std::string here = OutOfMemoryText();
    // A 64-bit build only runs on a 64-bit system, where "up to 4 GB" is
    // the sentence that can hold; "~2 GB" belongs to a 32-bit system.
    EXPECT_EQ(here, OutOfMemoryText(EAddressSpace::Process32OnSystem64));
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(here.rfind("Недостаточно непрерывного блока памяти для работы с изображением в адресном пространстве "
                         "32-битного приложения (до 4 ГБ на этой системе).\r\n\r\nРекомендации:\r\n",
                         0),
              0u);
    EXPECT_NE(OutOfMemoryText(EAddressSpace::Process32OnSystem32).find("(ограничено ~2 ГБ на этой системе)."),
              std::string::npos);
    const std::string tail = "• Обработайте файл во внешнем редакторе и уменьшите его размер.";
    EXPECT_EQ(here.substr(here.size() - tail.size()), tail);
}

// Loading keeps the class name of the exception in front of the message; cropping and transforming
// leave it out.
TEST(JobTexts, EachJobPrefixesItsMessage)
{
    const TJobFailure failure{false, "ETIFFError", "Неподдерживаемая глубина: 8 бит"};
    EXPECT_EQ(LoadErrorText(failure), "Ошибка при загрузке файла:\r\nETIFFError: Неподдерживаемая глубина: 8 бит");
    EXPECT_EQ(CropErrorText(failure), "Ошибка при обрезке:\r\nНеподдерживаемая глубина: 8 бит");
    EXPECT_EQ(TransformErrorText({false, "Exception", "Result too large"}),
              "Ошибка при трансформации:\r\nResult too large");
}

}  // namespace
