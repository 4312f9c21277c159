/*
 * Checks where a frame lands when it is laid over a film frame found in the scan, and the Russian
 * status lines that report success or refusal. Placement runs through one table against a single
 * image size, while the text checks compare whole strings, so punctuation counts too.
 */
#include <gtest/gtest.h>

#include "FilmFramePlacement.h"

TEST(FramePlaceOnFilmFrame, CentresOnTheFoundFrameAndKeepsInsideTheImage)
{
    struct Case {
        const char* what;
        std::int32_t left, top, width, height;  // found
        std::int32_t frameWidth, frameHeight;
        // The start is the found start plus half the size difference: 1000 + (6000 - 5000) / 2 =
        // 1500. A frame crossing an edge is pulled back, as 5500 becomes 5000 in the third case.
        // One wider than the image is centred on the image instead: (9000 - 10000) / 2 = -500.
        TFramePlace expected;
    };
    // Image 9000 x 6000 throughout.
    const Case cases[] = {
        {"inside", 1000, 500, 6000, 4000, 5000, 3000, {1500, 1000}},
        {"odd halves truncate", 1001, 501, 4001, 3001, 3000, 2000, {1501, 1001}},
        {"pushed back from the right", 6000, 0, 3000, 6000, 4000, 5000, {5000, 500}},
        {"pushed back from the top", 0, 0, 9000, 1000, 9000, 3000, {0, 0}},
        {"larger than the image stays centred", 100, 100, 5000, 5000, 10000, 3000, {-500, 1100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePlaceOnFilmFrame(c.left, c.top, c.width, c.height, c.frameWidth, c.frameHeight, 9000, 6000),
                  c.expected)
            << c.what;
}

TEST(FilmFrameStatusText, TellsThePlaceTheTiltAboveAFifthOfADegreeAndTheReason)
{
    // A tilt of exactly 0.2 is still left out.
    EXPECT_EQ(FilmFrameFoundText(1500, 1000, 0.2), "Рамка поставлена на кадр плёнки: слева 1500, сверху 1000");
    // The tilt loses its sign and is rounded to one decimal with a comma.
    EXPECT_EQ(FilmFrameFoundText(12, 0, -0.37), "Рамка поставлена на кадр плёнки: слева 12, сверху 0, наклон 0,4°");
    EXPECT_EQ(FilmFrameFoundText(0, 7, 1.04), "Рамка поставлена на кадр плёнки: слева 0, сверху 7, наклон 1,0°");
    // The "2 из 4" lead appears only when the count is above one.
    EXPECT_EQ(FilmFrameFoundText(3, 4, 0, 2, 4), "Кадр 2 из 4. Рамка поставлена на кадр плёнки: слева 3, сверху 4");
    EXPECT_EQ(FilmFrameFoundText(3, 4, 0, 1, 1), "Рамка поставлена на кадр плёнки: слева 3, сверху 4");
    EXPECT_EQ(FilmFrameDeclinedText("край кадра не выделяется"), "Кадр не найден: край кадра не выделяется");
    EXPECT_EQ(FilmFrameDeclinedText(""), "Кадр не найден");
    EXPECT_EQ(FilmFrameDeclinedText(FrameDeclineText(TFrameDecline::OtherFrameSize)),
              "Кадр не найден: кадр плёнки другого размера, чем рамка");
}
