// Walking the frames of a scan, then the files of the batch, and the number a
// saved crop takes among the frames it overlaps.
#include <gtest/gtest.h>

#include "ScanFrames.h"

namespace {

// A strip of three frames 100 wide with gaps of 10: x 0-99, 110-209, 220-319.
const std::vector<TScanFrame> kStrip{{0, 20, 100, 60}, {110, 20, 100, 60}, {220, 20, 100, 60}};

// The index of an arrival counts for FrameOfScan alone. Here it is a filler, as kLast with 0 still
// lands on frame 3 of 4.
constexpr TFrameArrival kFirst{TArrivalKind::FirstFrame, 0};
constexpr TFrameArrival kLast{TArrivalKind::LastFrame, 0};

}  // namespace

// NextStep, PreviousStep and StepCounts take the same position and have to agree on it. Frames
// come first, and a file step is given only from the end frame of the scan. Stepping back into a
// file arrives at its last frame, so that walking backwards mirrors walking forwards.
TEST(ScanFramesStep, NextTakesTheFramesOfTheScanThenTheNextFile)
{
    // The buttons' counts are the steps each way: the frames left on this scan and the files beyond.
    struct TCase {
        const char* Name;
        int FileIndex, FileCount, FrameIndex, FrameCount;
        // An empty step {} means there is nowhere to go that way, as on the last frame of the last
        // file.
        TBatchStep Next, Previous;
        // Whether there is any step at all, then the steps forward and back. File 1 of 3 at frame
        // 1 of 4 has 2 frames and 1 file ahead, which makes 3, and 1 frame and 1 file behind,
        // which makes 2. A scan without frames counts like a scan of one, and file index -1 with
        // count 0 adds no files.
        TStepCounts Counts;
    };
    const TCase cases[] = {
        {"middle frame", 1, 3, 1, 4, {TStepKind::Frame, 2, {}}, {TStepKind::Frame, 0, {}}, {true, 3, 2}},
        {"first frame", 1, 3, 0, 4, {TStepKind::Frame, 1, {}}, {TStepKind::File, 0, kLast}, {true, 4, 1}},
        {"last frame", 1, 3, 3, 4, {TStepKind::File, 2, kFirst}, {TStepKind::Frame, 2, {}}, {true, 1, 4}},
        {"no frames found", 1, 3, 0, 0, {TStepKind::File, 2, kFirst}, {TStepKind::File, 0, kLast}, {true, 1, 1}},
        {"one frame", 1, 3, 0, 1, {TStepKind::File, 2, kFirst}, {TStepKind::File, 0, kLast}, {true, 1, 1}},
        {"last frame of the last file", 2, 3, 3, 4, {}, {TStepKind::Frame, 2, {}}, {true, 0, 5}},
        {"first frame of the first file", 0, 3, 0, 4, {TStepKind::Frame, 1, {}}, {}, {true, 5, 0}},
        {"a single file without frames", 0, 1, 0, 0, {}, {}, {false, 0, 0}},
        {"a single file of one frame", 0, 1, 0, 1, {}, {}, {false, 0, 0}},
        {"a single file of three frames",
         0,
         1,
         1,
         3,
         {TStepKind::Frame, 2, {}},
         {TStepKind::Frame, 0, {}},
         {true, 1, 1}},
        {"no batch, frames found on demand", -1, 0, 0, 2, {TStepKind::Frame, 1, {}}, {}, {true, 1, 0}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(NextStep(c.FileIndex, c.FileCount, c.FrameIndex, c.FrameCount), c.Next) << c.Name;
        EXPECT_EQ(PreviousStep(c.FileIndex, c.FileCount, c.FrameIndex, c.FrameCount), c.Previous) << c.Name;
        EXPECT_EQ(StepCounts(c.FileIndex, c.FileCount, c.FrameIndex, c.FrameCount), c.Counts) << c.Name;
    }
}

// The arrival is turned into an index only once the number of frames is known, and the result is
// kept inside the list.
TEST(ScanFramesStep, ALoadArrivesAtTheFrameItWasSentTo)
{
    EXPECT_EQ(ArrivalFrame(kFirst, 4), 0);
    EXPECT_EQ(ArrivalFrame(kLast, 4), 3);
    EXPECT_EQ(ArrivalFrame({TArrivalKind::FrameOfScan, 2}, 4), 2);
    // The scan searched anew may hold fewer frames than before.
    EXPECT_EQ(ArrivalFrame({TArrivalKind::FrameOfScan, 5}, 4), 3);
    // With no frames the last one is index 0, not -1.
    EXPECT_EQ(ArrivalFrame(kLast, 0), 0);
}

// The answer is the index in the strip, counted from 0. A crop at x 190-269 shares 20 columns with
// the second frame and 50 with the third, so it gives 2. Where the shared areas are equal the
// lowest index wins, as for the whole scan, which covers each frame fully.
TEST(ScanFramesNumber, ACropTakesTheNumberOfTheFrameItOverlapsMost)
{
    struct TCase {
        const char* Name;
        std::int32_t Left, Top, Width, Height;
        // Empty when no area is shared. Touching is not enough: a crop over rows 0-19 ends just
        // above frames that begin at row 20.
        std::optional<int> Most;
    };
    const TCase cases[] = {
        {"inside the second", 120, 30, 80, 40, 1},
        {"across a gap, mostly the third", 190, 30, 80, 40, 2},
        {"equal halves: the first of them", 180, 30, 60, 40, 1},
        {"in the gap only", 101, 0, 8, 100, std::nullopt},
        {"above the strip, edges touching", 0, 0, 320, 20, std::nullopt},
        {"the whole scan: equal, the first", 0, 0, 400, 100, 0},
        {"beyond 32 bits of area", -2000000000, -2000000000, 2100000000, 2100000000, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MostOverlappedFrame(kStrip, c.Left, c.Top, c.Width, c.Height), c.Most) << c.Name;
}

// CropNumber counts from 1, so the frame at index 1 gives 2. An empty result means the crop gets
// no number of its own.
TEST(ScanFramesNumber, OnlyAShownScanOfSeveralFramesNumbersItsCrops)
{
    TScanFrames frames;
    EXPECT_EQ(frames.CropNumber(120, 30, 80, 40), std::nullopt) << "none found";
    frames.Found({kStrip.front()}, kFirst);
    EXPECT_EQ(frames.CropNumber(10, 30, 80, 40), std::nullopt) << "one frame keeps the scan's name";

    frames.Found(kStrip, kFirst);
    EXPECT_EQ(frames.CropNumber(120, 30, 80, 40), 2);
    EXPECT_EQ(frames.CropNumber(101, 0, 8, 100), std::nullopt) << "outside every frame keeps the scan's name";

    // The frames are not dropped here, they only stop numbering crops while the saved crop is on
    // view.
    frames.SavedCropShown();
    EXPECT_EQ(frames.CropNumber(120, 30, 80, 40), std::nullopt) << "the saved crop is not the scan";
}

TEST(ScanFramesCurrent, TheCurrentFrameFollowsTheCropFrameOnTheShownScanOnly)
{
    TScanFrames frames;
    // Found also sets the current frame from the arrival: the last of three is index 2.
    frames.Found(kStrip, kLast);
    EXPECT_EQ(frames.Current(), 2);

    // Columns 105-144 share 35 with the second frame and none with the first, which ends at 99.
    frames.FollowCropFrame(105, 30, 40, 40);  // moved by hand onto the second
    EXPECT_EQ(frames.Current(), 1);
    frames.FollowCropFrame(101, 30, 8, 40);  // into the gap: stays
    EXPECT_EQ(frames.Current(), 1);

    frames.SavedCropShown();
    // On the shown scan this rectangle would have picked frame 0, so staying at 1 proves the call
    // was ignored.
    frames.FollowCropFrame(0, 0, 50, 50);  // a frame on the saved crop says nothing of the scan
    EXPECT_EQ(frames.Current(), 1);
    EXPECT_EQ(frames.Place(), TFramesPlace::BehindSavedCrop);

    // An index outside 0-2 is ignored, not fitted to the last frame as ArrivalFrame does.
    frames.SetCurrent(7);
    EXPECT_EQ(frames.Current(), 1) << "no such frame";
    // Clear also takes the place back to Shown, so the next scan does not start behind a saved
    // crop.
    frames.Clear();
    EXPECT_EQ(frames.Count(), 0);
    EXPECT_EQ(frames.Place(), TFramesPlace::Shown);
}
