// The reduced copy the overview looks at: which rows it reads, what each of
// its pixels holds, and the step it takes for a scan's size.
#include <gtest/gtest.h>

#include <set>

#include "Exception.h"
#include "ReducedImage.h"

TEST(ReducedImage, EachPixelIsTheMeanAlongTheMiddleRowOfItsBand)
{
    struct TCase {
        std::int32_t Width, Height, Samples, Step;
    };
    // RGB and grey at the steps with their own loops, two samples at any step, and a copy.
    const TCase cases[] = {{35, 19, 3, 4}, {70, 37, 3, 8}, {21, 9, 3, 2}, {18, 11, 1, 4}, {18, 11, 2, 2}, {5, 3, 3, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << "x" << c.Samples << " step " << c.Step);
        std::vector<std::uint16_t> words(std::size_t(c.Width) * c.Height * c.Samples);
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = std::uint16_t(i * 2654435761u >> 16);  // large values: sums beyond 16 bits
        const std::size_t rowWords = std::size_t(c.Width) * c.Samples;
        std::set<std::int32_t> asked;
        const TReducedImage reduced = ReduceImage(
            [&](std::int32_t y) {
                asked.insert(y);
                return std::span<const std::uint16_t>(words).subspan(std::size_t(y) * rowWords, rowWords);
            },
            c.Width, c.Height, c.Samples, c.Step);
        ASSERT_EQ(reduced.Width, c.Width / c.Step);
        ASSERT_EQ(reduced.Height, c.Height / c.Step);
        EXPECT_EQ(reduced.Step, c.Step);
        std::set<std::int32_t> expectedRows;
        for (std::int32_t y = 0; y < reduced.Height; ++y)
            expectedRows.insert(y * c.Step + c.Step / 2);
        EXPECT_EQ(asked, expectedRows);
        for (std::int32_t y = 0; y < reduced.Height; ++y)
            for (std::int32_t x = 0; x < reduced.Width; ++x)
                for (std::int32_t s = 0; s < c.Samples; ++s) {
                    std::uint32_t sum = 0;
                    for (std::int32_t i = 0; i < c.Step; ++i)
                        sum += words[(std::size_t(y * c.Step + c.Step / 2) * c.Width + x * c.Step + i) * c.Samples + s];
                    const std::uint16_t mean = std::uint16_t((sum + c.Step / 2) / c.Step);
                    ASSERT_EQ(reduced.Words[(std::size_t(y) * reduced.Width + x) * c.Samples + s], mean)
                        << x << "," << y << " sample " << s;
                }
        EXPECT_EQ(ReduceImage(words, c.Width, c.Height, c.Samples, c.Step).Words, reduced.Words);
    }
}

TEST(ReducedImage, RefusesWhatItCannotReduce)
{
    const std::vector<std::uint16_t> words(8 * 8, 1);
    EXPECT_THROW(ReduceImage(words, 8, 8, 1, 3), Exception);                       // not a power of two
    EXPECT_THROW(ReduceImage(words, 8, 8, 1, 16), Exception);                      // larger than the image
    EXPECT_THROW(ReduceImage(std::span(words).first(63), 8, 8, 1, 2), Exception);  // short of samples
    EXPECT_THROW(ReduceImage([&](std::int32_t) { return std::span(words).first(7); }, 8, 8, 1, 2),
                 Exception);  // a short row
}

TEST(ReducedImage, StepKeepsTheLongerSideAtLeastTheReducedLength)
{
    const std::int32_t l = kReducedLongSide;
    EXPECT_EQ(ReductionStep(l - 1, 10), 1);
    EXPECT_EQ(ReductionStep(2 * l - 1, 10), 1);
    EXPECT_EQ(ReductionStep(2 * l, 10), 2);
    EXPECT_EQ(ReductionStep(10, 8 * l + 5), 8);
    EXPECT_EQ(ReductionStep(9000, 6000), 8);  // a 9000 x 6000 scan is looked at as 1125 x 750
    // Never smaller than the picture made from it: a long strip's thumbnail is 2304 x 256.
    EXPECT_EQ(ReductionStep(36000, 4000), 32);
    EXPECT_EQ(ReductionStep(36000, 4000, {2304, 256}), 8);
}
