/*
 * Checks the text of the progress line for fixed file counts, bytes and seconds.
 */
#include <gtest/gtest.h>

#include "ProgressLine.h"

TEST(ProgressLine, FilesSpeedAndTimeLeft)
{
    EXPECT_EQ(ProgressLine(0, 12, 0, 1200000000, 0.3), "[--------------------] 0/12");
    EXPECT_EQ(ProgressLine(3, 12, 300000000, 1200000000, 2.0), "[#####---------------] 3/12, 150 МБ/с, осталось 0:06");
    EXPECT_EQ(ProgressLine(1, 400, 1000000, 400000000, 1.0), "[--------------------] 1/400, 1 МБ/с, осталось 6:39");
    // The bar follows bytes, not files: 1 MB of 8000 fills no cell, and the 7999 MB left at 1 MB/s
    // make 2:13:19.
    EXPECT_EQ(ProgressLine(1, 2, 1000000, 8000000000, 1.0), "[--------------------] 1/2, 1 МБ/с, осталось 2:13:19");
    EXPECT_EQ(ProgressLine(2, 2, 0, 0, 1.0), "[####################] 2/2");
}
