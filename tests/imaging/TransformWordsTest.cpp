/*
 * Checks TransformWords, which turns, mirrors or inverts an array of interleaved 16-bit samples
 * and reports the new size. Small cases are compared with arrays written out by hand; random ones
 * are compared with Reference, a plain pixel-by-pixel model, and multi-threaded runs with the
 * one-thread result. Ordinary cases go through Transform, which gathers the output array and size
 * into one TResult, while the refusal and aliasing tests call TransformWords directly because they
 * look at its output arguments. Random data comes from fixed seeds, so a failing round can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Exception.h"
#include "ImageTransform.h"
#include "ImagingTestUtils.h"

namespace {

using TWords = std::vector<std::uint16_t>;

struct TResult {
    TWords Words;
    int Width = 0;
    int Height = 0;
};

// Passes the size on as TransformWords reports it instead of working it out here, so a wrong swap
// of width and height shows up in the tests that compare it.
TResult Transform(const TWords& source, int width, int height, int samples, TTransformType type)
{
    TSampleArray out;
    TResult r;
    TransformWords(source, width, height, samples, type, out, r.Width, r.Height);
    r.Words = ToVector(out);
    return r;
}

// Straight from the mapping table, one pixel at a time: the oracle for the tiled passes.
TWords Reference(const TWords& src, int w, int h, int s, TTransformType type)
{
    // Inversion moves nothing and complements just the colour samples: one when a pixel has one or
    // two samples, three otherwise. With s = 4, index 7 gives 7 % 4 = 3, which is not below 3, so
    // that sample is kept.
    if (type == ttInvert) {
        TWords out = src;
        const int colour = s <= 2 ? 1 : 3;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (int(i % s) < colour)
                out[i] = std::uint16_t(65535 - out[i]);
        return out;
    }
    const bool quarter = type == tt90CW || type == tt90CCW;
    // A quarter turn swaps the sides: a 3 x 2 source gives a result 2 wide and 3 high.
    const int nw = quarter ? h : w, nh = quarter ? w : h;
    TWords out(src.size());
    // Walks the destination and asks which source pixel belongs there, so no destination pixel is
    // left out or written twice. For a 3 x 2 source under tt90CW, destination (0, 0) reads x = 0,
    // y = 2 - 1 - 0 = 1, the start of the bottom row.
    for (int y2 = 0; y2 < nh; ++y2)
        for (int x2 = 0; x2 < nw; ++x2) {
            int x = 0, y = 0;
            switch (type) {
            case tt90CW:
                x = y2, y = h - 1 - x2;
                break;
            case tt90CCW:
                x = w - 1 - y2, y = x2;
                break;
            case tt180:
                x = w - 1 - x2, y = h - 1 - y2;
                break;
            // ttFlipH lands here; ttInvert has already returned above.
            default:
                x = w - 1 - x2, y = y2;
                break;
            }
            for (int k = 0; k < s; ++k)
                out[(std::size_t(y2) * nw + x2) * s + k] = src[(std::size_t(y) * w + x) * s + k];
        }
    return out;
}

constexpr TTransformType kAllTypes[] = {tt90CW, tt90CCW, tt180, ttFlipH, ttInvert};

TEST(TransformWords, ThreeByTwoGreyUnderEveryType)
{
    const TWords grey = {1, 2, 3, 4, 5, 6};
    struct TCase {
        TTransformType Type;
        int Width, Height;
        TWords Words;
    };
    // The source rows are 1 2 3 and 4 5 6. Unequal sides expose a missing swap of width and
    // height, and distinct values show where a misplaced sample came from.
    const TCase cases[] = {
        {tt90CW, 2, 3, {4, 1, 5, 2, 6, 3}},
        {tt90CCW, 2, 3, {3, 6, 2, 5, 1, 4}},
        {tt180, 3, 2, {6, 5, 4, 3, 2, 1}},
        {ttFlipH, 3, 2, {3, 2, 1, 6, 5, 4}},
        {ttInvert, 3, 2, {65534, 65533, 65532, 65531, 65530, 65529}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        const TResult r = Transform(grey, 3, 2, 1, c.Type);
        EXPECT_EQ(r.Width, c.Width);
        EXPECT_EQ(r.Height, c.Height);
        EXPECT_EQ(r.Words, c.Words);
    }
}

TEST(TransformWords, SinglePixelStaysOrIsComplemented)
{
    // The two ends of the range must change places under inversion, and 0x1234 becomes 0xFFFF -
    // 0x1234 = 0xEDCB.
    const TWords pixel = {0, 0x1234, 65535};
    for (TTransformType type : {tt90CW, tt90CCW, tt180, ttFlipH})
        EXPECT_EQ(Transform(pixel, 1, 1, 3, type).Words, pixel) << int(type);
    EXPECT_EQ(Transform(pixel, 1, 1, 3, ttInvert).Words, (TWords{65535, 0xEDCB, 0}));
}

TEST(TransformWords, InversePairsRestoreTheArray)
{
    std::mt19937 rng(7);
    const TWords source = RandomWords(5 * 4 * 3, rng);
    const std::pair<TTransformType, TTransformType> pairs[] = {
        {tt90CW, tt90CCW}, {tt90CCW, tt90CW}, {tt180, tt180}, {ttFlipH, ttFlipH}, {ttInvert, ttInvert}};
    for (const auto& [first, second] : pairs) {
        const TResult once = Transform(source, 5, 4, 3, first);
        // The second step must be given the size the first one reported: after a quarter turn the
        // 5 x 4 image is 4 x 5, and the old size would have the same length but the wrong rows.
        const TResult back = Transform(once.Words, once.Width, once.Height, 3, second);
        EXPECT_EQ(back.Width, 5);
        EXPECT_EQ(back.Height, 4);
        EXPECT_EQ(back.Words, source) << int(first) << " then " << int(second);
    }
}

TEST(TransformWords, InversionKeepsExtraSamples)
{
    struct TCase {
        int Samples;
        TWords Pixel, Inverted;
    };
    // Samples after the colour ones must come back unchanged: with two samples 100 becomes 65535 -
    // 100 = 65435 and 7 stays, and with four or five the first three are complemented.
    const TCase cases[] = {
        {2, {100, 7}, {65435, 7}},
        {4, {0, 1, 2, 300}, {65535, 65534, 65533, 300}},
        {5, {0, 1, 2, 300, 400}, {65535, 65534, 65533, 300, 400}},
    };
    for (const TCase& c : cases) {
        // Three pixels per row, so the flat pass meets rows that do not start on a block.
        TWords source, expected;
        for (int p = 0; p < 9; ++p) {
            source.insert(source.end(), c.Pixel.begin(), c.Pixel.end());
            expected.insert(expected.end(), c.Inverted.begin(), c.Inverted.end());
        }
        EXPECT_EQ(Transform(source, 3, 3, c.Samples, ttInvert).Words, expected) << c.Samples << " samples";
    }
}

TEST(TransformWords, RefusalsInOrder)
{
    struct TCase {
        const char* Name;
        std::size_t Length;
        int Width, Height, Samples;
        int Type;
        std::string Message;
    };
    // The rows pin the order of the checks: dimensions, then length, then type. Zero width calls
    // for 0 words, so the empty source has a matching length and the dimensions alone must cause
    // the refusal. Five words with type 5 break two rules, and the length must be reported. Three
    // factors of 0x7FFFFFFF multiply to about 2^93, so a 64-bit product cannot hold the needed
    // length.
    const TCase cases[] = {
        {"zero width, empty source", 0, 0, 2, 1, tt90CW, "Invalid image dimensions or sample count"},
        {"negative height", 6, 3, -2, 1, tt90CW, "Invalid image dimensions or sample count"},
        {"zero samples", 6, 3, 2, 0, tt90CW, "Invalid image dimensions or sample count"},
        {"one word short", 17, 3, 2, 3, tt180, "SourceWords length mismatch"},
        {"one word long", 19, 3, 2, 3, tt180, "SourceWords length mismatch"},
        {"empty source", 0, 3, 2, 3, tt180, "SourceWords length mismatch"},
        {"product beyond 64 bits", 6, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, tt180, "SourceWords length mismatch"},
        {"unknown type after a bad length", 5, 3, 2, 1, 5, "SourceWords length mismatch"},
        {"unknown type", 6, 3, 2, 1, 5, "Unsupported transform type"},
        {"negative type", 6, 3, 2, 1, -1, "Unsupported transform type"},
    };
    for (const TCase& c : cases) {
        const TWords source(c.Length, 1);
        // Starts with four samples so that the check for an empty array after the refusal proves
        // that old contents were dropped.
        TSampleArray out(4);
        int w = -7, h = -7;
        try {
            TransformWords(source, c.Width, c.Height, c.Samples, TTransformType(c.Type), out, w, h);
            ADD_FAILURE() << c.Name << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.Name;
        }
        EXPECT_TRUE(out.empty()) << c.Name;
    }
}

TEST(TransformWords, ResultTooLargeIsRefusedBeforeAllocating)
{
    // 2^30 words: one over the limit. The source is never touched, so its
    // pages are never backed by memory.
    const TSampleArray huge(std::size_t(1) << 30);
    TSampleArray out;
    int w = 0, h = 0;
    try {
        // The length matches, 2^15 * 2^14 * 2 = 2^30, so the call passes the length check and
        // reaches the limit on the result.
        TransformWords(huge.span(), 1 << 15, 1 << 14, 2, tt90CW, out, w, h);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Result too large");
    }
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(w, 1 << 14);  // the new size is already set
    EXPECT_EQ(h, 1 << 15);
}

TEST(TransformWords, RandomSizesMatchTheMappingAndUndoThemselves)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> side(1, 300), samples(1, 5);
    for (int round = 0; round < 40; ++round) {
        const int w = side(rng), h = side(rng), s = samples(rng);
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " x " + std::to_string(s));
        const TWords source = RandomWords(std::size_t(w) * h * s, rng);
        for (TTransformType type : kAllTypes)
            EXPECT_EQ(Transform(source, w, h, s, type).Words, Reference(source, w, h, s, type)) << int(type);

        // Four quarter turns make a full circle. The reported size is fed back on each turn, so an
        // error in the swapped sides would carry into the next one.
        TResult turned{source, w, h};
        for (int i = 0; i < 4; ++i)
            turned = Transform(turned.Words, turned.Width, turned.Height, s, tt90CW);
        EXPECT_EQ(turned.Words, source);
        const TResult mirrored = Transform(source, w, h, s, ttFlipH);
        EXPECT_EQ(Transform(mirrored.Words, w, h, s, ttFlipH).Words, source);
    }
}

TEST(TransformWords, SameResultOnAnyNumberOfThreads)
{
    std::mt19937 rng(3);
    const int w = 301, h = 170;  // not a multiple of the tile size
    for (int s : {1, 2, 3, 4, 6}) {
        const TWords source = RandomWords(std::size_t(w) * h * s, rng);
        for (TTransformType type : kAllTypes) {
            TWords single;
            {
                // The inner block ends the one-thread setting before the larger thread counts are
                // set below.
                TForcedThreads one(1);
                single = Transform(source, w, h, s, type).Words;
            }
            for (unsigned threads : {2u, 3u, 7u}) {
                TForcedThreads many(threads);
                EXPECT_EQ(Transform(source, w, h, s, type).Words, single)
                    << s << " samples, type " << int(type) << ", " << threads << " threads";
            }
        }
    }
}

TEST(TransformWords, OutputMayBeTheSourceArray)
{
    // The job replaces its array with the result; reading must finish first.
    TSampleArray words(6);
    for (int i = 0; i < 6; ++i)
        words[i] = std::uint16_t(i + 1);
    int w = 0, h = 0;
    // The source span views the very array that receives the result, so releasing or overwriting
    // it before the last read would spoil the expected words.
    TransformWords(words.span(), 3, 2, 1, tt90CW, words, w, h);
    EXPECT_EQ(ToVector(words), (TWords{4, 1, 5, 2, 6, 3}));
}

}  // namespace
