// The roll's own rules: moving through the batch, the steps over frames and
// files, what to read ahead, and the save-all run it holds.
#include <gtest/gtest.h>

#include "RollSession.h"

TEST(ScanToReadAhead, FollowsTheDirectionOfTravelAndStopsAtTheEnds)
{
    struct Case {
        int count, current, direction, expected;
    };
    // clang-format off
    const Case cases[] = {
        {5, 2, 1, 3}, {5, 2, -1, 1}, {5, 4, 1, -1}, {5, 0, -1, -1}, {5, 0, 1, 1},
        {1, 0, 1, -1},   // a batch of one: nothing
        {0, -1, 1, -1},  // no batch yet
        {5, 2, 0, -1},   // no direction known
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ScanToReadAhead(c.count, c.current, c.direction), c.expected)
            << c.count << " files, at " << c.current << ", going " << c.direction;
}

TEST(RollSession, MovingThroughTheBatchFollowsTheTravelAndForgetsTheFramesLeft)
{
    TRollSession roll;
    EXPECT_EQ(roll.Current(), -1);
    EXPECT_EQ(roll.CurrentFile(), "");
    EXPECT_EQ(roll.StepFromHere(TStepDirection::Next).Kind, TStepKind::None);
    roll.SetBatch({"/s/a.tif", "/s/b.tif", "/s/c.tif"});
    EXPECT_EQ(roll.Current(), 0);
    EXPECT_EQ(roll.Overview().Count(), 3);
    EXPECT_EQ(roll.ScanToReadAhead(), 1);

    roll.Frames().Found({{0, 0, 10, 10}, {20, 0, 10, 10}}, {});
    // Two frames here: next stays on this scan, then goes to the next file.
    EXPECT_EQ(roll.StepFromHere(TStepDirection::Next), (TBatchStep{TStepKind::Frame, 1, {}}));
    roll.Frames().SetCurrent(1);
    EXPECT_EQ(roll.StepFromHere(TStepDirection::Next).Kind, TStepKind::File);
    EXPECT_EQ(roll.Steps(), (TStepCounts{true, 2, 1}));  // the files beyond; back to the first frame

    // The same scan again keeps its frames; another forgets them, and going back reverses the travel.
    EXPECT_TRUE(roll.MoveTo(0));
    EXPECT_EQ(roll.Frames().Count(), 2);
    EXPECT_TRUE(roll.MoveTo(2));
    EXPECT_EQ(roll.Frames().Count(), 0);
    EXPECT_EQ(roll.TravelDirection(), 1);
    EXPECT_EQ(roll.ScanToReadAhead(), -1);
    EXPECT_TRUE(roll.MoveTo(1));
    EXPECT_EQ(roll.TravelDirection(), -1);
    EXPECT_EQ(roll.ScanToReadAhead(), 0);
    EXPECT_EQ(roll.CurrentFile(), "/s/b.tif");
    EXPECT_FALSE(roll.MoveTo(3));
    EXPECT_EQ(roll.Current(), 1);

    // A new batch starts at its first scan, forward, its overview all pending.
    roll.SetBatch({"/t/x.tif", "/t/y.tif"});
    EXPECT_EQ(roll.Current(), 0);
    EXPECT_EQ(roll.TravelDirection(), 1);
    EXPECT_EQ(roll.Overview().Scan(1).File, "/t/y.tif");
    EXPECT_EQ(roll.Overview().NextPending(), 0);
}

TEST(RollSession, HoldsOneSaveAllRunUntilItsSummaryIsTaken)
{
    TRollSession roll;
    roll.SetBatch({"/s/a.tif"});
    EXPECT_FALSE(roll.SaveAllRunning());
    TSaveAllRun& run = roll.StartSaveAll({24, 16});
    EXPECT_TRUE(roll.SaveAllRunning());
    EXPECT_EQ(roll.SaveAll(), &run);
    EXPECT_EQ(run.ScanCount(), 1);  // pending: it will be searched
    const std::unique_ptr<TSaveAllRun> ended = roll.EndSaveAll();
    EXPECT_EQ(ended.get(), &run);
    EXPECT_FALSE(roll.SaveAllRunning());
    EXPECT_EQ(roll.SaveAll(), nullptr);
}
