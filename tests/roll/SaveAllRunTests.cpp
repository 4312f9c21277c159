// "Save all" as the window drives it: which scans are opened and searched,
// which cuts are written, the overview's saved marks and the summary.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FilmFramePlacement.h"
#include "OutOfMemoryText.h"
#include "Overview.h"
#include "SaveAllRun.h"

namespace {

// A 400 x 100 strip of three frames 100 x 80, and the same strip standing up.
const std::vector<TScanFrame> kStrip{{10, 10, 100, 80}, {150, 10, 100, 80}, {290, 10, 100, 80}};
const std::vector<TScanFrame> kStanding{{10, 10, 80, 100}, {10, 150, 80, 100}, {10, 290, 80, 100}};
constexpr TPoint kFrame{90, 60};
constexpr TPoint kStandingFrame{60, 90};

// The batch: one scan of each kind the run treats its own way.
enum : int {
    kFound,          // three frames, the first saved: cut without a search
    kDeclinedOther,  // declined with another frame: searched again
    kPending,        // not read yet: searched
    kDeclinedSame,   // declined with this frame: not opened, only named
    kHand,           // declined, the frame placed by hand: cut there under its own name
    kUnreadable,     // skipped
    kAllSaved,       // skipped
};

TOverview Batch()
{
    TOverview overview;
    overview.SetBatch({"/roll/01.tif", "/roll/02.tif", "/roll/03.tif", "/roll/04.tif", "/roll/05.tif", "/roll/06.tif",
                       "/roll/07.tif"});
    overview.ScanRead(kFound, 400, 100, kStrip, kFrame);
    overview.Saved(kFound, 1);
    overview.ScanRead(kDeclinedOther, 400, 100, std::vector<TScanFrame>{}, {80, 50});
    overview.ScanRead(kDeclinedSame, 400, 100, std::vector<TScanFrame>{}, kFrame);
    overview.ScanRead(kHand, 400, 100, std::vector<TScanFrame>{}, kFrame);
    overview.PlacedByHand(kHand, {7, 8, 90, 60});
    overview.ScanUnreadable(kUnreadable);
    overview.ScanRead(kAllSaved, 400, 100, std::vector<TScanFrame>{kStrip[0]}, kFrame);
    overview.Saved(kAllSaved, std::nullopt);
    return overview;
}

TSaveAllCut OnFilm(int number, int count, const TScanFrame& found, TPoint size, std::int32_t width, std::int32_t height)
{
    const TFramePlace place =
        FramePlaceOnFilmFrame(found.Left, found.Top, found.Width, found.Height, size.X, size.Y, width, height);
    return {number, count, {place.Left, place.Top}, size};
}

// What the open job reports for a scan: its size and the frames found (given only when the run
// asks for a search), or a failure.
struct TOpen {
    std::int32_t Width = 400, Height = 100;
    std::vector<TScanFrame> Found;
    bool Turned = false;
    std::optional<TJobFailure> Failure;
};

TOpen Read(std::int32_t width, std::int32_t height, std::vector<TScanFrame> found, bool turned = false)
{
    TOpen open;
    open.Width = width;
    open.Height = height;
    open.Found = std::move(found);
    open.Turned = turned;
    return open;
}

struct TGivenCut {
    int Scan = -1;
    TSaveAllCut Cut;
    friend bool operator==(const TGivenCut&, const TGivenCut&) = default;
};

struct TOpened {
    int Scan = -1;
    bool Searched = false;
    friend bool operator==(const TOpened&, const TOpened&) = default;
};

std::string CutPath(const TOverview& overview, int scan, const TSaveAllCut& cut)
{
    return "/out/" + overview.Scan(scan).File.substr(6, 2) + "_" + std::to_string(cut.Number) + ".tif";
}

// Each scan's size, its frames' saved marks and "*" when saved under its own name.
std::vector<std::string> Marks(const TOverview& overview)
{
    std::vector<std::string> marks;
    for (const TOverviewScan& scan : overview.Scans()) {
        std::string mark = std::to_string(scan.Width) + "x" + std::to_string(scan.Height) + " ";
        for (const TOverviewFrame& frame : scan.Frames)
            mark += frame.Saved ? '1' : '0';
        marks.push_back(mark + (scan.SavedWhole ? "*" : ""));
    }
    return marks;
}

struct TCase {
    std::string Name;
    std::map<int, TOpen> Opens;
    std::map<std::string, TJobFailure> CutFailures;  // by output path
    std::optional<int> StopWhileOpening;
    std::optional<std::string> StopWhileWriting;

    std::vector<TOpened> Opened;
    std::vector<TGivenCut> Cuts;
    std::vector<int> Progress;
    std::vector<std::string> Marks;
    std::vector<int> NotFound;
    std::vector<std::string> NotFoundNames;
    int Saved = 0;
    std::string Status, Dialog;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

const TJobFailure kDiskFull{false, "EOSError", "Нет места на диске"};
const TJobFailure kBroken{false, "ETIFFError", "Файл повреждён"};
const TJobFailure kNoMemory{true, {}, {}};

// The scans as every case but the turned one opens them.
std::map<int, TOpen> Opens()
{
    return {{kFound, {}}, {kDeclinedOther, {}}, {kPending, Read(100, 400, {kStanding[0], kStanding[1]})}, {kHand, {}}};
}

std::vector<TCase> Cases()
{
    const TOpened found{kFound, false}, declinedOther{kDeclinedOther, true}, pending{kPending, true},
        hand{kHand, false};
    const TGivenCut second{kFound, OnFilm(2, 3, kStrip[1], kFrame, 400, 100)};
    const TGivenCut third{kFound, OnFilm(3, 3, kStrip[2], kFrame, 400, 100)};
    // The frame is turned to the standing scan.
    const TGivenCut standing1{kPending, OnFilm(1, 2, kStanding[0], kStandingFrame, 100, 400)};
    const TGivenCut standing2{kPending, OnFilm(2, 2, kStanding[1], kStandingFrame, 100, 400)};
    const TGivenCut byHand{kHand, {1, 1, {7, 8}, {90, 60}}};

    std::vector<TCase> cases;
    {
        TCase c;
        c.Name = "EveryCutWritten";
        c.Opens = Opens();
        c.Opened = {found, declinedOther, pending, hand};
        c.Cuts = {second, third, standing1, standing2, byHand};
        c.Progress = {0, 1, 2, 3, 4};
        c.Marks = {"400x100 111", "400x100 ", "100x400 11", "400x100 ", "400x100 1*", "0x0 ", "400x100 1*"};
        // The scan found empty again is met first but named in batch order.
        c.NotFound = {kDeclinedOther, kDeclinedSame};
        c.NotFoundNames = {"02.tif", "04.tif"};
        c.Saved = 5;
        c.Status = c.Dialog = "Сохранено 5 кадров; не найдено в 2 файлах: 02.tif, 04.tif";
        cases.push_back(c);
    }
    {
        TCase c;
        c.Name = "FailuresListedInTheDialogOnly";
        c.Opens = Opens();
        c.CutFailures = {{"/out/01_3.tif", kDiskFull}};
        c.Opens[kPending].Failure = kBroken;
        c.Opened = {found, declinedOther, pending, hand};
        c.Cuts = {second, third, byHand};
        c.Progress = {0, 1, 2, 3, 4};
        c.Marks = {"400x100 110", "400x100 ", "0x0 ", "400x100 ", "400x100 1*", "0x0 ", "400x100 1*"};
        c.NotFound = {kDeclinedOther, kDeclinedSame};
        c.NotFoundNames = {"02.tif", "04.tif"};
        c.Saved = 2;
        c.Status = "Сохранено 2 кадра; не найдено в 2 файлах: 02.tif, 04.tif";
        c.Dialog = c.Status + "\r\nНе записаны:\r\n/out/01_3.tif: Нет места на диске\r\n03.tif: Файл повреждён";
        cases.push_back(c);
    }
    {
        // The frame being written when Esc comes is still counted.
        TCase c;
        c.Name = "StoppedWhileWriting";
        c.Opens = Opens();
        c.StopWhileWriting = "/out/01_2.tif";
        c.Opened = {found};
        c.Cuts = {second};
        c.Progress = {0, 1};
        c.Marks = {"400x100 110", "400x100 ", "0x0 ", "400x100 ", "400x100 0", "0x0 ", "400x100 1*"};
        c.NotFound = {kDeclinedSame};
        c.NotFoundNames = {"04.tif"};
        c.Saved = 1;
        c.Status = c.Dialog = "Сохранён 1 кадр; не найдено в 1 файле: 04.tif; остановлено";
        cases.push_back(c);
    }
    {
        TCase c;
        c.Name = "StoppedWhileWritingACutThatFails";
        c.Opens = Opens();
        c.CutFailures = {{"/out/01_2.tif", kNoMemory}};
        c.StopWhileWriting = "/out/01_2.tif";
        c.Opened = {found};
        c.Cuts = {second};
        c.Progress = {0, 1};
        c.Marks = {"400x100 100", "400x100 ", "0x0 ", "400x100 ", "400x100 0", "0x0 ", "400x100 1*"};
        c.NotFound = {kDeclinedSame};
        c.NotFoundNames = {"04.tif"};
        c.Status = "Сохранено 0 кадров; не найдено в 1 файле: 04.tif; остановлено";
        c.Dialog = c.Status + "\r\nНе записаны:\r\n/out/01_2.tif: " + OutOfMemoryText();
        cases.push_back(c);
    }
    {
        // The scan being read when Esc comes still goes into the overview and the summary.
        TCase c;
        c.Name = "StoppedWhileOpening";
        c.Opens = Opens();
        c.StopWhileOpening = kPending;
        c.Opened = {found, declinedOther, pending};
        c.Cuts = {second, third};
        c.Progress = {0, 1, 2, 3};
        c.Marks = {"400x100 111", "400x100 ", "100x400 00", "400x100 ", "400x100 0", "0x0 ", "400x100 1*"};
        c.NotFound = {kDeclinedOther, kDeclinedSame};
        c.NotFoundNames = {"02.tif", "04.tif"};
        c.Saved = 2;
        c.Status = c.Dialog = "Сохранено 2 кадра; не найдено в 2 файлах: 02.tif, 04.tif; остановлено";
        cases.push_back(c);
    }
    {
        TCase c;
        c.Name = "StoppedWhileOpeningAScanThatFails";
        c.Opens = Opens();
        c.Opens[kPending].Failure = kBroken;
        c.StopWhileOpening = kPending;
        c.Opened = {found, declinedOther, pending};
        c.Cuts = {second, third};
        c.Progress = {0, 1, 2, 3};
        c.Marks = {"400x100 111", "400x100 ", "0x0 ", "400x100 ", "400x100 0", "0x0 ", "400x100 1*"};
        c.NotFound = {kDeclinedOther, kDeclinedSame};
        c.NotFoundNames = {"02.tif", "04.tif"};
        c.Saved = 2;
        c.Status = "Сохранено 2 кадра; не найдено в 2 файлах: 02.tif, 04.tif; остановлено";
        c.Dialog = c.Status + "\r\nНе записаны:\r\n03.tif: Файл повреждён";
        cases.push_back(c);
    }
    {
        // The shown scan turned: searched on the turned image although its frames are known, every
        // frame found there cut, and the overview keeps the file's frames and size.
        TCase c;
        c.Name = "ShownScanTurned";
        c.Opens = Opens();
        c.Opens[kFound] = Read(100, 400, kStanding, true);
        c.Opened = {{kFound, true}, declinedOther, pending, hand};
        c.Cuts = {{kFound, OnFilm(1, 3, kStanding[0], kStandingFrame, 100, 400)},
                  {kFound, OnFilm(2, 3, kStanding[1], kStandingFrame, 100, 400)},
                  {kFound, OnFilm(3, 3, kStanding[2], kStandingFrame, 100, 400)},
                  standing1,
                  standing2,
                  byHand};
        c.Progress = {0, 1, 2, 3, 4};
        c.Marks = {"400x100 111", "400x100 ", "100x400 11", "400x100 ", "400x100 1*", "0x0 ", "400x100 1*"};
        c.NotFound = {kDeclinedOther, kDeclinedSame};
        c.NotFoundNames = {"02.tif", "04.tif"};
        c.Saved = 6;
        c.Status = c.Dialog = "Сохранено 6 кадров; не найдено в 2 файлах: 02.tif, 04.tif";
        cases.push_back(c);
    }
    {
        // Nothing found on the turned image: the overview still holds the file's frames, so the
        // scan is not named.
        TCase c;
        c.Name = "ShownScanTurnedFindsNothing";
        c.Opens = Opens();
        c.Opens[kFound] = Read(100, 400, {}, true);
        c.Opened = {{kFound, true}, declinedOther, pending, hand};
        c.Cuts = {standing1, standing2, byHand};
        c.Progress = {0, 1, 2, 3, 4};
        c.Marks = {"400x100 100", "400x100 ", "100x400 11", "400x100 ", "400x100 1*", "0x0 ", "400x100 1*"};
        c.NotFound = {kDeclinedOther, kDeclinedSame};
        c.NotFoundNames = {"02.tif", "04.tif"};
        c.Saved = 3;
        c.Status = c.Dialog = "Сохранено 3 кадра; не найдено в 2 файлах: 02.tif, 04.tif";
        cases.push_back(c);
    }
    return cases;
}

class SaveAllRunCases : public testing::TestWithParam<TCase> {};

// Drives the run as the window does, one job at a time.
TEST_P(SaveAllRunCases, WholeRun)
{
    const TCase& c = GetParam();
    TOverview overview = Batch();
    TSaveAllRun run(overview, kFrame);
    EXPECT_EQ(run.ScanCount(), 4);

    std::vector<TOpened> opened;
    std::vector<TGivenCut> cuts;
    std::vector<int> progress;
    for (;;) {
        const std::optional<int> scan = run.NextScan(kFrame);
        progress.push_back(run.ScansDone());
        if (!scan)
            break;
        ASSERT_EQ(run.Scan(), *scan);
        ASSERT_TRUE(c.Opens.count(*scan)) << "scan " << *scan << " opened";
        const TOpen& open = c.Opens.at(*scan);
        const bool searched = run.NeedsSearch(overview, open.Turned);
        opened.push_back({*scan, searched});
        if (c.StopWhileOpening == *scan) {
            EXPECT_TRUE(run.Stop());
        }
        if (open.Failure) {
            run.ScanFailed(overview, *open.Failure);
            continue;
        }
        run.ScanOpened(overview, open.Width, open.Height,
                       searched ? std::optional<std::vector<TScanFrame>>(open.Found) : std::nullopt, open.Turned);
        while (const std::optional<TSaveAllCut> cut = run.NextCut()) {
            cuts.push_back({*scan, *cut});
            const std::string path = CutPath(overview, *scan, *cut);
            if (c.StopWhileWriting == path) {
                EXPECT_TRUE(run.Stop());
            }
            if (const auto failure = c.CutFailures.find(path); failure != c.CutFailures.end())
                run.CutFailed(path, failure->second);
            else
                run.CutSaved(overview);
        }
    }
    EXPECT_EQ(opened, c.Opened);
    EXPECT_EQ(cuts, c.Cuts);
    EXPECT_EQ(progress, c.Progress);
    EXPECT_EQ(Marks(overview), c.Marks);

    const TSaveAllRun::TSummary summary = run.Summary(overview);
    EXPECT_EQ(summary.NotFoundScans, c.NotFound);
    EXPECT_EQ(summary.NotFoundNames, c.NotFoundNames);
    EXPECT_EQ(summary.Saved, c.Saved);
    EXPECT_EQ(summary.StatusText, c.Status);
    EXPECT_EQ(summary.DialogText, c.Dialog);
}

INSTANTIATE_TEST_SUITE_P(SaveAllRun, SaveAllRunCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.Name; });

TEST(SaveAllRun, NothingToOpenStillNamesTheDeclinedScans)
{
    TOverview overview;
    overview.SetBatch({"/roll/a.tif", "/roll/b.tif", "/roll/c.tif"});
    overview.ScanRead(0, 400, 100, std::vector<TScanFrame>{}, kFrame);
    overview.ScanUnreadable(1);
    overview.ScanRead(2, 400, 100, std::vector<TScanFrame>{}, kFrame);
    TSaveAllRun run(overview, kFrame);
    EXPECT_EQ(run.ScanCount(), 0);
    EXPECT_FALSE(run.NextScan(kFrame));
    EXPECT_EQ(run.ScansDone(), 0);
    const TSaveAllRun::TSummary summary = run.Summary(overview);
    EXPECT_EQ(summary.StatusText, "Сохранено 0 кадров; не найдено в 2 файлах: a.tif, c.tif");
    EXPECT_EQ(summary.DialogText, summary.StatusText);
    EXPECT_EQ(summary.NotFoundScans, (std::vector<int>{0, 2}));
}

// The size fields stay open during the run: a scan is searched and cut with the frame they
// hold when it is opened, while the scans to open were chosen with the frame at the start.
TEST(SaveAllRun, EachScanTakesTheFrameTheFieldsHoldWhenItOpens)
{
    TOverview overview = Batch();
    TSaveAllRun run(overview, kFrame);
    constexpr TPoint changed{80, 50};
    ASSERT_EQ(run.NextScan(changed), kFound);
    ASSERT_TRUE(run.NeedsSearch(overview, false));
    run.ScanOpened(overview, 400, 100, kStrip, false);
    EXPECT_EQ(overview.Scan(kFound).SearchedWith, changed);
    // Searched again, the found frames keep their saved marks.
    EXPECT_EQ(run.NextCut(), OnFilm(2, 3, kStrip[1], changed, 400, 100));
    run.CutSaved(overview);
    EXPECT_EQ(run.NextCut(), OnFilm(3, 3, kStrip[2], changed, 400, 100));
    run.CutSaved(overview);
    EXPECT_FALSE(run.NextCut());
    // Declined with the frame the fields hold now: opened, as chosen at the start, but not searched.
    ASSERT_EQ(run.NextScan(changed), kDeclinedOther);
    EXPECT_FALSE(run.NeedsSearch(overview, false));
    run.ScanOpened(overview, 400, 100, std::nullopt, false);
    EXPECT_FALSE(run.NextCut());
    EXPECT_EQ(run.Summary(overview).NotFoundScans, (std::vector<int>{kDeclinedOther, kDeclinedSame}));
}

// A result the run is not waiting for, a late job's after the run moved on, changes nothing.
TEST(SaveAllRun, ResultsOutOfTurnAreIgnored)
{
    TOverview overview = Batch();
    TSaveAllRun run(overview, kFrame);
    run.CutSaved(overview);
    run.ScanOpened(overview, 400, 100, std::vector<TScanFrame>{}, false);
    EXPECT_FALSE(run.NextCut());

    ASSERT_EQ(run.NextScan(kFrame), kFound);
    EXPECT_FALSE(run.NextCut());  // not read yet
    run.ScanOpened(overview, 400, 100, std::nullopt, false);
    run.ScanFailed(overview, kBroken);
    ASSERT_TRUE(run.NextCut());
    run.CutSaved(overview);
    run.CutSaved(overview);
    run.CutFailed("/out/01_2.tif", kDiskFull);

    EXPECT_TRUE(run.Stop());
    EXPECT_FALSE(run.Stop());
    EXPECT_FALSE(run.NextCut());
    EXPECT_FALSE(run.NextScan(kFrame));
    EXPECT_EQ(Marks(overview)[kFound], "400x100 110");
    const TSaveAllRun::TSummary summary = run.Summary(overview);
    EXPECT_EQ(summary.Saved, 1);
    EXPECT_EQ(summary.DialogText, "Сохранён 1 кадр; не найдено в 1 файле: 04.tif; остановлено");
}

}  // namespace
