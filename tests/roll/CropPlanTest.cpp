#include <gtest/gtest.h>

#include "CropPlan.h"

namespace {

TEST(ClampFrame, PushesBackInsideAndShrinksToTheImage)
{
    struct TCase {
        TPoint Pos, Size;
        std::int32_t W, H;
        TCropRect Expected;
    };
    const TCase cases[] = {
        // inside: unchanged; touching the right and bottom edges is inside
        {{10, 20}, {100, 50}, 1000, 800, {10, 20, 100, 50}},
        {{900, 750}, {100, 50}, 1000, 800, {900, 750, 100, 50}},
        // left edge 10 pixels before the right edge: moved left until it fits
        {{990, 0}, {100, 50}, 1000, 800, {900, 0, 100, 50}},
        // negative position: moved to 0
        {{-30, -1}, {100, 50}, 1000, 800, {0, 0, 100, 50}},
        // wider and higher than the image: cut to it at column and row 0
        {{300, 300}, {1200, 900}, 1000, 800, {0, 0, 1000, 800}},
        // no image: one pixel, which the cut then refuses
        {{0, 0}, {100, 50}, 0, 0, {0, 0, 1, 1}},
        // extreme fields do not wrap round
        {{INT32_MIN, INT32_MAX}, {INT32_MAX, 1}, 1000, 800, {0, 799, 1000, 1}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ClampFrameIntoImage(c.Pos, c.Size, c.W, c.H), c.Expected)
            << c.Pos.X << "," << c.Pos.Y << " " << c.Size.X << "x" << c.Size.Y;
}

TEST(RemainingPercent, IsTheShareOfTheAreaKept)
{
    EXPECT_DOUBLE_EQ(RemainingPercent(9000, 6000, 9500, 6400), 9000.0 * 6000 * 100 / (9500.0 * 6400));
    EXPECT_NEAR(RemainingPercent(9000, 6000, 9500, 6400), 88.815789, 1e-6);
    EXPECT_EQ(RemainingPercent(9500, 6400, 9500, 6400), 100.0);
    EXPECT_EQ(RemainingPercent(1, 1, 0, 6400), 100.0);
    // products beyond 32 bits
    EXPECT_DOUBLE_EQ(RemainingPercent(60000, 40000, 120000, 40000), 50.0);
}

TEST(PlanCrop, WholeImageWithoutCropAndTheSourceFolderByDefault)
{
    TCropPlanInput input;
    input.FramePos = {990, 10};
    input.FrameSize = {100, 50};
    input.ImageWidth = 1000;
    input.ImageHeight = 800;
    input.InputFile = "/scans/scan.tiff";
    input.Prefix = "[] ";

    const TCropPlan cropped = PlanCrop(input);
    EXPECT_EQ(cropped.Rect, (TCropRect{900, 10, 100, 50}));
    EXPECT_EQ(cropped.OutputFolder, "/scans/");
    EXPECT_EQ(cropped.CroppedFile, "/scans/[] scan.tif");
    EXPECT_DOUBLE_EQ(cropped.RemainingPercent, 100.0 * 5000 / 800000);

    input.DoCrop = false;
    input.OutputFolder = "/out";
    const TCropPlan whole = PlanCrop(input);
    EXPECT_EQ(whole.Rect, (TCropRect{0, 0, 1000, 800}));
    EXPECT_EQ(whole.RemainingPercent, 100.0);
    EXPECT_EQ(whole.OutputFolder, "/out");
    EXPECT_EQ(whole.CroppedFile, "/out/scan.tiff");
}

}  // namespace
