// The overview's model: what is known of each scan's frames and which are
// saved, which cuts "save all" makes, the strip's layout and what a click hits.
#include <gtest/gtest.h>

#include "FilmFramePlacement.h"
#include "Overview.h"

namespace {

// A 400 x 100 strip of three frames 100 x 80 at x 10, 150, 290.
const std::vector<TScanFrame> kStrip{{10, 10, 100, 80}, {150, 10, 100, 80}, {290, 10, 100, 80}};
constexpr TPoint kFrame{90, 60};

TOverview ThreeScans()
{
    TOverview overview;
    overview.SetBatch({"a.tif", "b.tif", "c.tif"});
    overview.ScanRead(0, 400, 100, kStrip, kFrame);
    overview.ScanRead(1, 400, 100, std::vector<TScanFrame>{}, kFrame);
    return overview;
}

}  // namespace

TEST(Overview, AReadScanKeepsItsHandPlacedFramesAndSavedMarks)
{
    TOverview overview = ThreeScans();
    EXPECT_EQ(overview.Scan(0).State, TOverviewState::Found);
    EXPECT_EQ(overview.Scan(1).State, TOverviewState::Declined);
    EXPECT_EQ(overview.Scan(2).State, TOverviewState::Pending);

    // By hand: on the found frame it overlaps most; on a declined scan, its one frame.
    overview.PlacedByHand(0, {140, 5, 90, 60});
    overview.PlacedByHand(1, {7, 8, 90, 60});
    overview.Saved(0, 3);
    ASSERT_EQ(overview.Scan(0).Frames.size(), 3U);
    EXPECT_FALSE(overview.Scan(0).Frames[0].Hand);
    EXPECT_EQ(overview.Scan(0).Frames[1].Hand, (TScanRect{140, 5, 90, 60}));
    EXPECT_EQ(LookOf(overview.Scan(0).Frames[1]), TFrameLook::Hand);
    EXPECT_EQ(LookOf(overview.Scan(0).Frames[0]), TFrameLook::Found);
    ASSERT_EQ(overview.Scan(1).Frames.size(), 1U);
    EXPECT_FALSE(overview.Scan(1).Frames[0].Found);

    // Read again (the window's own search): the marks stay with their frames.
    overview.ScanRead(0, 400, 100, kStrip, kFrame);
    overview.ScanRead(1, 400, 100, std::vector<TScanFrame>{}, kFrame);
    EXPECT_EQ(overview.Scan(0).Frames[1].Hand, (TScanRect{140, 5, 90, 60}));
    EXPECT_TRUE(overview.Scan(0).Frames[2].Saved);
    ASSERT_EQ(overview.Scan(1).Frames.size(), 1U);
    EXPECT_EQ(overview.Scan(1).Frames[0].Hand, (TScanRect{7, 8, 90, 60}));

    overview.ForgetHand(0);
    overview.ForgetHand(1);
    EXPECT_FALSE(overview.Scan(0).Frames[1].Hand);
    EXPECT_TRUE(overview.Scan(1).Frames.empty());
}

TEST(Overview, SaveAllCutsEveryUnsavedFrameWhereTheWindowPutsIt)
{
    TOverview overview = ThreeScans();
    overview.PlacedByHand(0, {145, 12, 80, 50});
    overview.Saved(0, 1);
    const TFramePlace third = FramePlaceOnFilmFrame(290, 10, 100, 80, kFrame.X, kFrame.Y, 400, 100);
    const std::vector<TSaveAllCut> cuts = overview.CutsToSave(0, kFrame);
    const std::vector<TSaveAllCut> expected{{2, 3, {145, 12}, {80, 50}}, {3, 3, {third.Left, third.Top}, kFrame}};
    EXPECT_EQ(cuts, expected);

    // A declined scan is cut only where the user put the frame, under its own name.
    EXPECT_TRUE(overview.CutsToSave(1, kFrame).empty());
    overview.PlacedByHand(1, {7, 8, 90, 60});
    EXPECT_EQ(overview.CutsToSave(1, kFrame), (std::vector<TSaveAllCut>{{1, 1, {7, 8}, {90, 60}}}));

    // A scan of one frame saved under its own name is done.
    overview.ScanRead(2, 400, 100, std::vector<TScanFrame>{kStrip[0]}, kFrame);
    EXPECT_EQ(overview.CutsToSave(2, kFrame).size(), 1U);
    EXPECT_EQ(overview.CutsToSave(2, kFrame)[0].Count, 1);
    overview.Saved(2, std::nullopt);
    EXPECT_TRUE(overview.CutsToSave(2, kFrame).empty());
}

TEST(Overview, WhichScansSaveAllVisitsAndWhichTheReadingTakesNext)
{
    TOverview overview = ThreeScans();
    overview.SetBatch({"a.tif", "b.tif", "c.tif", "d.tif"});
    overview.ScanRead(0, 400, 100, kStrip, kFrame);
    overview.ScanRead(1, 400, 100, std::vector<TScanFrame>{}, kFrame);
    overview.ScanUnreadable(3);
    EXPECT_TRUE(overview.WantsSaving(0));
    EXPECT_FALSE(overview.WantsSaving(1));  // declined, nothing placed
    EXPECT_TRUE(overview.WantsSaving(2));   // not read yet: searched when saved
    EXPECT_FALSE(overview.WantsSaving(3));
    for (int frame = 1; frame <= 3; ++frame)
        overview.Saved(0, frame);
    EXPECT_FALSE(overview.WantsSaving(0));

    // Frames known from the window's own search do not make the thumbnail.
    EXPECT_EQ(overview.NextPending(), 0);
    EXPECT_EQ(overview.NextPending(0), 1);  // the one to read ahead while 0 is made
    overview.ThumbnailMade(0);
    overview.ThumbnailMade(2);
    EXPECT_EQ(overview.NextPending(), 1);
    EXPECT_EQ(overview.NextPending(1), -1);
    overview.ThumbnailMade(1);
    EXPECT_EQ(overview.NextPending(), -1);  // the unreadable one is not tried again
}

TEST(Overview, ACutSearchesTheScanUnlessItsFramesAreExactForThisFrameSize)
{
    struct TCase {
        const char* Name;
        std::optional<std::vector<TScanFrame>> Found;
        TFrameAccuracy Accuracy;
        TPoint AskedWith;
        bool Searches;
    };
    const TCase cases[] = {
        {"found exactly", kStrip, TFrameAccuracy::Exact, kFrame, false},
        {"declined exactly", std::vector<TScanFrame>{}, TFrameAccuracy::Exact, kFrame, false},
        {"found on a reduced copy", kStrip, TFrameAccuracy::Drawn, kFrame, true},
        {"declined on a reduced copy", std::vector<TScanFrame>{}, TFrameAccuracy::Drawn, kFrame, true},
        {"found with another frame size", kStrip, TFrameAccuracy::Exact, {80, 60}, true},
        {"read without a search", std::nullopt, TFrameAccuracy::Exact, kFrame, true},
    };
    for (const TCase& c : cases) {
        TOverview overview;
        overview.SetBatch({"a.tif"});
        EXPECT_TRUE(overview.NeedsSearchForCut(0, kFrame)) << "not read";
        overview.ScanRead(0, 400, 100, c.Found, kFrame, c.Accuracy);
        EXPECT_EQ(overview.NeedsSearchForCut(0, c.AskedWith), c.Searches) << c.Name;
    }
    // The window's exact search replaces the drawn frames.
    TOverview overview;
    overview.SetBatch({"a.tif"});
    overview.ScanRead(0, 400, 100, kStrip, kFrame, TFrameAccuracy::Drawn);
    overview.ScanRead(0, 400, 100, kStrip, kFrame);
    EXPECT_FALSE(overview.NeedsSearchForCut(0, kFrame));
}

TEST(OverviewStrip, ThumbnailsLieSideBySideInBatchOrderAndAClickFindsTheFrame)
{
    TOverview overview = ThreeScans();
    overview.ScanRead(1, 200, 100, std::vector<TScanFrame>{}, kFrame);
    const TStripLayout layout = LayoutStrip(overview.Scans(), 58);  // thumbnails 50 high
    ASSERT_EQ(layout.Thumbs.size(), 3U);
    EXPECT_EQ(layout.Thumbs[0], (TScanRect{kStripMargin, kStripMargin, 200, 50}));
    EXPECT_EQ(layout.Thumbs[1], (TScanRect{kStripMargin + 200 + kStripGap, kStripMargin, 100, 50}));
    EXPECT_EQ(layout.Thumbs[2].Width, 75);  // not read: 3:2
    EXPECT_EQ(layout.TotalWidth, layout.Thumbs[2].Left + 75 + kStripMargin);

    // Frames are drawn at half size: the second frame of scan 0 spans x 79..128, y 9..48.
    EXPECT_EQ(FrameInThumb(overview.Scan(0), overview.Scan(0).Frames[1], layout.Thumbs[0]),
              (TScanRect{kStripMargin + 75, kStripMargin + 5, 50, 40}));
    struct TCase {
        const char* Name;
        std::int32_t X, Y;
        TStripHit Hit;
    };
    const TCase cases[] = {
        {"first frame", kStripMargin + 10, 20, {0, 0}},
        {"third frame", kStripMargin + 170, 20, {0, 2}},
        {"between frames", kStripMargin + 62, 20, {0, std::nullopt}},
        {"declined scan", layout.Thumbs[1].Left + 5, 20, {1, std::nullopt}},
        {"gap between thumbnails", kStripMargin + 202, 20, {}},
        {"margin above", 30, 1, {}},
        {"past the end", layout.TotalWidth + 10, 20, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(HitInStrip(overview, layout, c.X, c.Y), c.Hit) << c.Name;

    // With the finder's option off a scan shows no frames to click.
    overview.ScanRead(0, 400, 100, std::nullopt, kFrame);
    EXPECT_EQ(HitInStrip(overview, layout, kStripMargin + 10, 20), (TStripHit{0, std::nullopt}));
}

TEST(OverviewStrip, TheCurrentThumbnailIsScrolledIntoViewByTheLeastMove)
{
    struct TCase {
        const char* Name;
        TScanRect Thumb;
        std::int32_t ViewWidth, Scroll, Expected;
    };
    const TCase cases[] = {
        {"in view", {100, 4, 50, 50}, 300, 0, 0},
        {"right of the view", {400, 4, 50, 50}, 300, 0, 154},
        {"left of the view", {100, 4, 50, 50}, 300, 200, 96},
        {"wider than the view", {100, 4, 500, 50}, 300, 0, 96},
        {"at the start", {4, 4, 50, 50}, 300, 30, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ScrollToShow(c.Thumb, c.ViewWidth, c.Scroll), c.Expected) << c.Name;
}

TEST(OverviewStrip, HiddenForABatchOfOneUnlessShown)
{
    struct TCase {
        int Batch;
        bool ForBatches, ForOne, Visible;
    };
    const TCase cases[] = {
        {0, true, true, false}, {1, true, false, false},  {1, false, true, true},
        {2, true, false, true}, {36, false, true, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(OverviewVisible(c.Batch, c.ForBatches, c.ForOne), c.Visible) << c.Batch;
}
