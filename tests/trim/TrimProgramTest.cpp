// vellora-trim run as a user runs it: what it writes is what the window's
// crop job writes for the same request, and what it says follows its rules.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "CropPlan.h"
#include "CropSaveWork.h"
#include "CropTIFFUnit.h"
#include "ImageTransform.h"
#include "JsonValue.h"
#include "LibTiffOracle.h"
#include "OutputPath.h"
#include "TempFolder.h"
#include "TrimProgram.h"

namespace fs = std::filesystem;

namespace {

// Description, software, resolution and Exif give the crop some tags to carry over. Tests change
// further fields, such as byte order or strip size, before writing.
oracle::TOracleImageRequest Scan(std::uint32_t width, std::uint32_t height, std::uint16_t samples)
{
    oracle::TOracleImageRequest request;
    request.Width = width;
    request.Height = height;
    request.SamplesPerPixel = samples;
    request.Description = "Roll 12";
    request.Software = "Scanner 2.1";
    request.XResolution = request.YResolution = 4000;
    request.WithExif = true;
    return request;
}

std::string WriteScan(const std::string& path, const oracle::TOracleImageRequest& request)
{
    oracle::WriteWithLibTiff(path, request);
    return path;
}

// The window's crop job for the same request: load, the transforms, the
// plan of the crop, the save.
std::string WindowCrop(const std::string& source, const std::vector<TTransformType>& transforms, TCropRect frame,
                       bool noTags, const std::string& outputFolder, const std::string& into)
{
    // The crop is planned for `outputFolder` but saved in `into`, so that the program's file and
    // this one can lie side by side under the same name. The result is the line the program should
    // print.
    TCropTIFF reader;
    int width = 0, height = 0, samples = 0;
    std::uint16_t photometric = 0;
    bool bigEndian = false;
    TSampleArray words;
    reader.LoadTIFFAsWords(source, width, height, samples, photometric, bigEndian, words);
    TImageTransformState state;
    // The order matters: each step works on the words and the size left by the one before. After a
    // quarter turn a 31 by 17 scan is 17 by 31.
    for (const TTransformType transform : transforms) {
        TSampleArray turned;
        TransformWords(words.span(), width, height, samples, transform, turned, width, height);
        words = std::move(turned);
        state.Apply(transform);
    }
    // Filled in after the transforms, because the frame is given in coordinates of the turned
    // image and must be fitted to its new size.
    TCropPlanInput input;
    input.FramePos = {frame.X, frame.Y};
    input.FrameSize = {frame.Width, frame.Height};
    input.ImageWidth = width;
    input.ImageHeight = height;
    input.InputFile = source;
    input.OutputFolder = outputFolder;
    const TCropPlan plan = PlanCrop(input);

    TCropSaveRequest request;
    // Only the file name is taken from the plan; the folder is replaced.
    request.CroppedFile = WithTrailingSeparator(into) + fs::path(plan.CroppedFile).filename().string();
    // The words are moved into shared storage here, so `words` must not be read after this line.
    request.Words = std::make_shared<const TSampleArray>(std::move(words));
    request.ImageWidth = width;
    request.ImageHeight = height;
    request.Samples = samples;
    // The planned rectangle, not the requested frame: the two differ when the frame sticks out of
    // the image.
    request.Rect = plan.Rect;
    request.IsBigEndian = IsBigEndianFile(source);
    request.RemainingPercent = plan.RemainingPercent;
    request.NoTags = noTags;
    request.OriginalOrientation = state.IsOriginalOrientation();
    request.Tags = reader.GetAllTags();
    request.ExifInteropTags = reader.GetExifInteropTags();
    CropAndSave(request);
    const TCropRect& r = plan.Rect;
    // Names the planned path, not the one saved to, since the program prints the path in its own
    // output folder. The form is path, tab, then "x,y,width,height".
    return plan.CroppedFile + "\t" + std::to_string(r.X) + "," + std::to_string(r.Y) + "," + std::to_string(r.Width) +
           "," + std::to_string(r.Height);
}

// The processing note states the moment of the save: that alone may differ.
std::vector<std::uint8_t> WithoutNoteTime(std::vector<std::uint8_t> bytes)
{
    // The 23 characters after the mark are overwritten and not removed, so lengths and offsets
    // still take part in the comparison. Bytes without the mark come back unchanged. At least 23
    // bytes must follow the mark.
    const std::string mark = "% at ";
    const auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
    if (at != bytes.end())
        std::fill_n(at + std::ptrdiff_t(mark.size()), 23, std::uint8_t('X'));
    return bytes;
}

std::vector<std::string> SortedNames(const std::string& folder)
{
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared. Hidden files are listed too, which lets a leftover temporary file show up.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each line of a report, read back; a line that is no JSON object fails.
std::vector<TJsonValue> ReportLines(const std::string& report)
{
    std::vector<TJsonValue> lines;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        // A line that does not parse fails the test and is left out, but reading goes on, so the
        // remaining lines are still checked.
        auto json = ParseJson(line);
        EXPECT_TRUE(json && json->Kind == TJsonValue::TKind::Object) << line;
        if (json)
            lines.push_back(std::move(*json));
    }
    return lines;
}

TEST(TrimProgram, WritesWhatTheWindowsCropJobWrites)
{
    // Transforms and WindowTransforms must name the same steps in the same order, once as
    // arguments and once for WindowCrop. Name is used just to label a failure.
    struct TCase {
        const char* Name;
        std::uint16_t Samples, Planar;
        bool BigEndian;
        std::uint32_t RowsPerStrip;
        std::vector<std::string> Transforms;
        std::vector<TTransformType> WindowTransforms;
        TCropRect Frame;
        bool NoTags;
    };
    const TCase cases[] = {
        {"in place, strips of rows", 3, 1, false, 3, {}, {}, {5, 4, 20, 9}, false},
        {"in place, big-endian", 3, 1, true, 0, {}, {}, {0, 0, 31, 17}, false},
        {"in place, grey, without tags", 1, 1, false, 5, {}, {}, {7, 2, 3, 3}, true},
        {"planes", 3, 2, false, 4, {}, {}, {1, 2, 12, 11}, false},
        {"mirrored and turned", 3, 1, false, 0, {"--mirror", "--turn", "cw"}, {ttFlipH, tt90CW}, {2, 3, 10, 20}, false},
        {"big-endian turned and inverted",
         1,
         1,
         true,
         2,
         {"--turn", "180", "--invert"},
         {tt180, ttInvert},
         {4, 4, 9, 6},
         true},
        {"a frame sticking out is pushed back inside", 3, 1, false, 0, {}, {}, {25, 10, 20, 30}, false},
    };
    // Every case gets its own folder, so no result of an earlier case can be mistaken for this
    // one's.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTempFolder temp;
        fs::create_directories(temp.Path() / "out");
        fs::create_directories(temp.Path() / "window");
        // With unequal sides a mixed-up width and height shows. The frame 2,3,10,20 of the turned
        // case needs 23 rows: too many for the 17 of the scan, but it fits the 31 rows after the
        // turn.
        oracle::TOracleImageRequest request = Scan(31, 17, c.Samples);
        request.Planar = c.Planar;
        request.BigEndian = c.BigEndian;
        request.RowsPerStrip = c.RowsPerStrip;
        const std::string source = WriteScan(temp / "scan 1.tif", request);

        std::vector<std::string> args = {"--rect",
                                         std::to_string(c.Frame.X) + "," + std::to_string(c.Frame.Y) + "," +
                                             std::to_string(c.Frame.Width) + "," + std::to_string(c.Frame.Height),
                                         "--out", temp / "out"};
        args.insert(args.end(), c.Transforms.begin(), c.Transforms.end());
        if (c.NoTags)
            args.push_back("--no-tags");
        args.push_back(source);
        const TProgramRun run = RunTrimProgram(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");

        // Both the printed line and the file are checked against the window's job, so a wrong
        // rectangle is caught even if the pixels happen to agree.
        const std::string line =
            WindowCrop(source, c.WindowTransforms, c.Frame, c.NoTags, temp / "out", temp / "window");
        EXPECT_EQ(run.OutLines(), std::vector<std::string>{line});
        const std::vector<std::uint8_t> written = ReadFileBytes(temp / "out/scan 1.tif");
        const std::vector<std::uint8_t> window = ReadFileBytes(temp / "window/scan 1.tif");
        // Without this, two empty files would compare equal and the case would pass.
        ASSERT_FALSE(window.empty());
        // With tags the note holds the time of the save and has to be masked on both sides.
        // Without tags the files must match byte for byte as they are.
        if (c.NoTags)
            EXPECT_EQ(written, window);
        else
            EXPECT_EQ(WithoutNoteTime(written), WithoutNoteTime(window));
    }
}

TEST(TrimProgram, AFolderWithARefusedFileAmongGoodOnes)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "roll");
    WriteScan(temp / "roll/frame10.tif", Scan(40, 30, 3));
    temp.WriteFile("roll/frame2.tif", "II*\0 not really a scan");
    oracle::TOracleImageRequest bigEndian = Scan(30, 40, 1);
    bigEndian.BigEndian = true;
    // The source ends in .tiff, yet its result is expected as .tif.
    WriteScan(temp / "roll/frame1.tiff", bigEndian);
    temp.WriteFile("roll/notes.txt", "no scan");

    const TProgramRun run =
        RunTrimProgram({"--rect", "2,3,20,10", "--prefix", "[] ", "--postfix", "", "--jobs", "2", temp / "roll"});
    // One refused file makes the status 1 even though the other two were written.
    EXPECT_EQ(run.Status, 1);
    // In the folder's order whichever finished first: stdout for the written, stderr for the refused.
    EXPECT_EQ(run.OutLines(), (std::vector<std::string>{temp / "roll/[] frame1.tif\t2,3,20,10",
                                                        temp / "roll/[] frame10.tif\t2,3,20,10"}));
    EXPECT_EQ(run.Err.rfind("vellora-trim: " + (temp / "roll/frame2.tif") + ": отклонён: ", 0), 0u) << run.Err;
    // A single line on standard error: the refused scan gets one, and the text file is passed over
    // in silence.
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1);
    EXPECT_EQ(SortedNames(temp / "roll"), (std::vector<std::string>{"[] frame1.tif", "[] frame10.tif", "frame1.tiff",
                                                                    "frame10.tif", "frame2.tif", "notes.txt"}));

    // A second run leaves the first run's results alone.
    const TProgramRun again =
        RunTrimProgram({"--rect", "2,3,20,10", "--prefix", "[] ", "--postfix", "", "--dry-run", temp / "roll"});
    // The results now lie in the same folder as the sources. Were they taken as sources, the dry
    // run would list lines for them as well.
    EXPECT_EQ(again.OutLines(), run.OutLines());
}

TEST(TrimProgram, ExitStatusesAndWhatGoesWhere)
{
    const TTempFolder temp;
    const std::string source = WriteScan(temp / "a.tif", Scan(20, 10, 3));
    const std::vector<std::uint8_t> sourceBytes = ReadFileBytes(source);
    // Status 2 means that the request itself could not be carried out, and nothing is printed for
    // any file; 1 means that some file was not done. The cases share one folder, so the fourth
    // writes c_a.tif over the result of the first.
    const struct {
        std::vector<std::string> Args;
        int Status;
        bool Output;
        const char* ErrorStart;
    } cases[] = {
        {{"--rect", "0,0,5,5", "--prefix", "c_", source}, 0, true, ""},
        {{"--rect", "0,0,5,5", "--bogus", source},
         2,
         false,
         "vellora-trim: неизвестный параметр «--bogus»\n"
         "Справка: vellora-trim --help\n"},
        {{"--rect", "0,0,5,5", "--out", temp / "nowhere", source}, 2, false, "vellora-trim: папки «"},
        {{"--rect", "0,0,5,5", "--prefix", "c_", temp / "missing.tif", source}, 1, true, "vellora-trim: "},
        // Empty prefix and postfix would put the result over its own source.
        {{"--rect", "0,0,5,5", "--prefix", "", "--postfix", "", source}, 1, false, "vellora-trim: "},
    };
    for (const auto& c : cases) {
        const TProgramRun run = RunTrimProgram(c.Args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        // An empty ErrorStart matches any text, so for the first case this line checks nothing and
        // the status and output decide.
        EXPECT_EQ(run.Err.rfind(c.ErrorStart, 0), 0u) << run.Err;
        EXPECT_EQ(run.OutLines(),
                  c.Output ? std::vector<std::string>{temp / "c_a.tif\t0,0,5,5"} : std::vector<std::string>{});
    }
    // Checked after all the cases, so it covers the one whose result would have had the source's
    // own name.
    EXPECT_EQ(ReadFileBytes(source), sourceBytes);

    const TProgramRun help = RunTrimProgram({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind("Использование: vellora-trim", 0), 0u);
    EXPECT_EQ(RunTrimProgram({"--version"}).Out.rfind("vellora-trim ", 0), 0u);
}

TEST(TrimProgram, ADryRunSaysWhatItWouldWriteAndWritesNothing)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "roll");
    fs::create_directories(temp.Path() / "out");
    WriteScan(temp / "roll/a.tif", Scan(20, 10, 3));
    WriteScan(temp / "roll/b.tif", Scan(10, 20, 1));
    const std::vector<std::string> before = SortedNames(temp / "roll");

    // The turn swaps the sides, to 10 by 20 and 20 by 10. The 8 by 8 frame at 1,1 ends at 9 and so
    // fits in both.
    const std::vector<std::string> args = {"--rect", "1,1,8,8", "--turn", "cw", "--out", temp / "out", temp / "roll"};
    std::vector<std::string> dry = args;
    dry.insert(dry.begin(), "--dry-run");
    // The dry run has to come first, while the output folder is still empty; otherwise a file
    // written by it could not be told from a result of the real run.
    const TProgramRun dryRun = RunTrimProgram(dry);
    EXPECT_EQ(dryRun.Status, 0) << dryRun.Err;
    EXPECT_EQ(SortedNames(temp / "roll"), before);
    EXPECT_TRUE(SortedNames(temp / "out").empty());

    const TProgramRun run = RunTrimProgram(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(dryRun.OutLines(), run.OutLines());
    // Two runs that printed nothing would also agree, so the number of lines is checked too.
    EXPECT_EQ(run.OutLines().size(), 2u);
    EXPECT_EQ(SortedNames(temp / "out"), (std::vector<std::string>{"a.tif", "b.tif"}));
}

TEST(TrimProgram, AKilledRunLeavesNoPartialFile)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "roll");
    fs::create_directories(temp.Path() / "whole");
    fs::create_directories(temp.Path() / "out");
    for (const char* name : {"a.tif", "b.tif", "c.tif"})
        WriteScan(temp / (std::string("roll/") + name), Scan(2400, 1600, 3));
    // Large scans make the work long enough to be interrupted, and one job keeps the files in
    // sequence. Without tags there is no save time in the files, so they can be compared byte for
    // byte with an undisturbed run.
    const std::vector<std::string> cut = {"--rect", "10,10,2300,1500", "--no-tags", "--jobs", "1", temp / "roll"};
    std::vector<std::string> whole = cut;
    whole.insert(whole.end(), {"--out", temp / "whole"});
    ASSERT_EQ(RunTrimProgram(whole).Status, 0);

    std::vector<std::string> interrupted = cut;
    interrupted.insert(interrupted.end(), {"--out", temp / "out"});
    // Ten runs, killed after 0, 20 and so on up to 180 ms, so that the signal lands at different
    // stages of the work.
    for (int delay = 0; delay <= 180; delay += 20) {
        SCOPED_TRACE(delay);
        fs::remove_all(temp.Path() / "out");
        fs::create_directories(temp.Path() / "out");
        const pid_t pid = StartTrimProgram(interrupted);
        // SIGKILL cannot be caught, so the program gets no chance to clean up. If it has already
        // finished, its process id stays reserved until the wait below, and the signal can hit no
        // other process.
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid, SIGKILL);
        // Waiting first makes sure that the process is gone and the folder no longer changes while
        // it is read.
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Whatever is there is whole; nothing else, hidden or not.
        for (const std::string& name : SortedNames(temp / "out"))
            EXPECT_EQ(ReadFileBytes(temp / ("out/" + name)), ReadFileBytes(temp / ("whole/" + name))) << name;
    }
}

TEST(TrimProgram, ShardsOfAListTakeEverySourceOnce)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "roll");
    fs::create_directories(temp.Path() / "out");
    std::string list, nulList;
    // The names hold a space, so a list must be split at its separators and not at blanks.
    for (int i = 1; i <= 7; ++i) {
        const std::string source = WriteScan(temp / ("roll/frame " + std::to_string(i) + ".tif"), Scan(12, 10, 1));
        list += source + "\n";
        nulList += source + '\0';
    }
    // The eighth source does not exist, and its entry has no separator after it: the last entry of
    // a list must count even when it is not terminated.
    list += temp / "roll/missing.tif";
    nulList += temp / "roll/missing.tif";
    temp.WriteFile("list", list);

    for (const bool fromInput : {false, true}) {
        SCOPED_TRACE(fromInput);
        fs::remove_all(temp.Path() / "out");
        fs::create_directories(temp.Path() / "out");
        // The three shard runs share this report, so each has to add its lines and keep those of
        // the runs before. The folder is emptied between the two forms of the list, which starts
        // the report afresh.
        const std::string report = temp / "out/report.jsonl";
        std::map<std::string, int> written;
        for (int shard = 1; shard <= 3; ++shard) {
            std::vector<std::string> args = {"--rect",   "1,1,4,4", "--out",   temp / "out",
                                             "--report", report,    "--shard", std::to_string(shard) + "/3"};
            if (fromInput)
                args.insert(args.end(), {"--files-from", "-", "-0"});
            else
                args.insert(args.end(), {"--files-from", temp / "list"});
            // The list with zero bytes goes in through standard input; for the list file the input
            // stays empty.
            const TProgramRun run = RunTrimProgram(args, {}, fromInput ? nulList : std::string());
            // The missing source lies in one shard alone.
            EXPECT_EQ(run.Status, run.Err.empty() ? 0 : 1) << run.Err;
            for (const std::string& line : run.OutLines())
                ++written[line.substr(0, line.find('\t'))];
        }
        // The map counts output paths over all three shards. Seven keys, with a count of one each,
        // mean that no scan was left out and none was cut twice.
        EXPECT_EQ(written.size(), 7u);
        for (const auto& [path, times] : written)
            EXPECT_EQ(times, 1) << path;
        std::map<std::string, std::string> reported;
        // emplace reports false for a path already present, so a source reported by two shards
        // fails here.
        for (const TJsonValue& line : ReportLines(report))
            EXPECT_TRUE(reported.emplace(line["path"].String, line["status"].String).second) << line["path"].String;
        // Seven written scans and the missing one: refused sources are reported as well.
        EXPECT_EQ(reported.size(), 8u);
        EXPECT_EQ(reported[temp / "roll/missing.tif"], "refused");
        EXPECT_EQ(reported[temp / "roll/frame 3.tif"], "written");
    }

    // A list that cannot be opened gives status 2, as a wrong option does, and not the 1 of a
    // single failed file.
    const TProgramRun noList = RunTrimProgram({"--rect", "1,1,4,4", "--files-from", temp / "nowhere"});
    EXPECT_EQ(noList.Status, 2);
    EXPECT_EQ(noList.Err.rfind("vellora-trim: список «" + (temp / "nowhere") + "» не открывается", 0), 0u)
        << noList.Err;
}

TEST(TrimProgram, TheReportNamesEachStatus)
{
    const TTempFolder temp;
    const std::string good = WriteScan(temp / "good.tif", Scan(20, 10, 3));
    // The explicit length keeps the zero byte and what follows; a string built from the bare
    // literal would end before it.
    const std::string bad = temp.WriteFile("bad.tif", std::string("II*\0 not really a scan", 23));
    oracle::TOracleImageRequest flatScan = Scan(101, 61, 1);
    // One value for all 101 by 61 samples leaves no edge for the frame search to find.
    flatScan.Samples.assign(101 * 61, 30000);
    flatScan.RowsPerStrip = 61;
    const std::string flat = WriteScan(temp / "flat.tif", flatScan);
    const std::string report = temp / "report.jsonl";
    // All the runs below add to one report, and one job at a time keeps its lines in the order of
    // the sources, which the comparison by index relies on.
    const std::vector<std::string> cut = {"--rect",   "1,2,10,5", "--prefix",       "c_", "--jobs", "1",
                                          "--report", report,     "--skip-existing"};
    // Takes the arguments by value, so `cut` itself stays unchanged for the next run.
    const auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };

    const TProgramRun first = RunTrimProgram(with(cut, {good, bad}));
    EXPECT_EQ(first.Status, 1);
    EXPECT_EQ(first.OutLines(), std::vector<std::string>{temp / "c_good.tif\t1,2,10,5"});
    // The result of the first run is already there. Skipping it counts as success, and nothing is
    // printed because nothing was written.
    const TProgramRun again = RunTrimProgram(with(cut, {good}));
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_TRUE(again.OutLines().empty());
    // This run and the next leave out --skip-existing, so they reach the frame search and the save
    // instead of stopping at an existing file.
    EXPECT_EQ(RunTrimProgram({"--frame", "40x30", "--prefix", "c_", "--report", report, flat}).Status, 1);
    // Empty prefix and postfix name the source itself.
    EXPECT_EQ(RunTrimProgram({"--rect", "1,2,10,5", "--prefix", "", "--postfix", "", "--report", report, good}).Status,
              1);

    const std::vector<TJsonValue> lines = ReportLines(report);
    // In the order of the runs: two lines from the first, then one from each of the other three.
    // An empty MessageStart means that the line must have no message at all.
    const struct {
        std::string Path, Status, MessageStart;
        bool Output, Existed;
    } expected[] = {
        {good, "written", "", true, false},
        {bad, "refused", "отклонён: ", false, false},
        {good, "skipped", "", true, true},
        {flat, "no-frame", "кадр не найден", false, false},
        {good, "failed", "не записан " + good + ": это исходный файл", false, false},
    };
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TJsonValue& line = lines[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.Status);
        EXPECT_EQ(line["path"].String, e.Path);
        EXPECT_EQ(line["status"].String, e.Status);
        EXPECT_GE(line["seconds"].Number, 0);
        EXPECT_EQ(line.Has("message"), !e.MessageStart.empty());
        if (line.Has("message"))
            EXPECT_EQ(line["message"].String.rfind(e.MessageStart, 0), 0u) << line["message"].String;
        const auto& outputs = line["outputs"].Array;
        // A skipped source still names its output, so a reader of the report finds the file
        // whichever run wrote it.
        ASSERT_EQ(outputs.size(), e.Output ? 1u : 0u);
        if (!e.Output)
            continue;
        EXPECT_EQ(outputs[0]["path"].String, temp / "c_good.tif");
        // The size can be compared with the file as it is now, because no later run wrote
        // c_good.tif again.
        EXPECT_EQ(outputs[0]["bytes"].Number, double(fs::file_size(temp / "c_good.tif")));
        std::vector<double> rect;
        for (const TJsonValue& number : outputs[0]["rect"].Array)
            rect.push_back(number.Number);
        EXPECT_EQ(rect, (std::vector<double>{1, 2, 10, 5}));
        // The key is looked for, not its value: it is present for the skipped file and absent for
        // the written one.
        EXPECT_EQ(outputs[0].Has("existed"), e.Existed);
    }
}

TEST(TrimProgram, AStoppedOrKilledRunStartedAgainDoesOnlyTheRest)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "roll");
    fs::create_directories(temp.Path() / "whole");
    // Four large files and one job, so that work remains when the first result appears.
    const std::vector<std::string> names = {"a.tif", "b.tif", "c.tif", "d.tif"};
    for (const std::string& name : names)
        WriteScan(temp / ("roll/" + name), Scan(2400, 1600, 3));
    const std::vector<std::string> cut = {"--rect", "10,10,2300,1500", "--no-tags", "--jobs", "1", temp / "roll"};
    std::vector<std::string> whole = cut;
    whole.insert(whole.end(), {"--out", temp / "whole"});
    ASSERT_EQ(RunTrimProgram(whole).Status, 0);

    // The same arguments serve for the interrupted run and for the one that resumes it. The report
    // lies in the output folder and is therefore removed with it before the next signal is tried.
    std::vector<std::string> resumable = cut;
    resumable.insert(resumable.end(),
                     {"--out", temp / "out", "--skip-existing", "--report", temp / "out/report.jsonl"});
    // SIGTERM can be handled, so the program is expected to end by itself with its own status.
    // SIGKILL cannot, so the resumed run must manage with whatever was on disk.
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        fs::remove_all(temp.Path() / "out");
        fs::create_directories(temp.Path() / "out");
        const pid_t pid = StartTrimProgram(resumable);
        // Stopped while the second file is being cut.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls until the first result appears instead of guessing a delay. The limit of 60
        // seconds keeps a program that writes nothing from hanging the test; the check for a.tif
        // below then fails.
        while (!fs::exists(temp.Path() / "out/a.tif") && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (signal == SIGTERM)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status));

        // Remembers when each finished file was last written. The report is passed over, because
        // the second run is expected to change it.
        std::map<std::string, fs::file_time_type> before;
        for (const std::string& name : SortedNames(temp / "out")) {
            if (name == "report.jsonl")
                continue;
            EXPECT_EQ(ReadFileBytes(temp / ("out/" + name)), ReadFileBytes(temp / ("whole/" + name))) << name;
            before[name] = fs::last_write_time(temp / ("out/" + name));
        }
        EXPECT_TRUE(before.count("a.tif"));
        // At least one file must be done and at least one still open, or the second run would
        // prove nothing about resuming.
        EXPECT_LT(before.size(), names.size());

        const TProgramRun rest = RunTrimProgram(resumable);
        EXPECT_EQ(rest.Status, 0) << rest.Err;
        // Skipped files print no line. With a.tif and b.tif on disk, for example, 4 - 2 = 2 lines
        // are expected.
        EXPECT_EQ(rest.OutLines().size(), names.size() - before.size());
        std::vector<std::string> expectedNames = names;
        expectedNames.push_back("report.jsonl");
        // The exact list of names also shows that nothing left by the interrupted run remains
        // beside the results.
        EXPECT_EQ(SortedNames(temp / "out"), expectedNames);
        for (const std::string& name : names)
            EXPECT_EQ(ReadFileBytes(temp / ("out/" + name)), ReadFileBytes(temp / ("whole/" + name))) << name;
        // Equal bytes would not reveal a file that was cut again with the same result; an
        // unchanged time does.
        for (const auto& [name, written] : before)
            EXPECT_EQ(fs::last_write_time(temp / ("out/" + name)), written) << name;
        // Across both runs no source is written twice; the first run's files
        // show up again only as skipped. (A file done in the moment of the
        // signal may be on disk without its line: then it is only skipped.)
        std::map<std::string, int> writtenTimes;
        // Adding 0 still creates the entry, so the map holds each source that the report names,
        // including one that was just skipped.
        for (const TJsonValue& line : ReportLines(temp / "out/report.jsonl"))
            writtenTimes[line["path"].String] += line["status"].String == "written" ? 1 : 0;
        EXPECT_EQ(writtenTimes.size(), names.size());
        for (const auto& [path, times] : writtenTimes)
            EXPECT_LE(times, 1) << path;
        // The last source in the folder's order cannot have been finished before the signal when
        // not all four were, so the second run has to write it.
        EXPECT_EQ(writtenTimes[temp / "roll/d.tif"], 1);
    }
}

TEST(TrimProgram, ReadsTheWindowsSettingsBesideAPortableCopyAndNeverWritesThem)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "bin");
    // The program is copied because it looks for its settings beside itself; in a folder of its
    // own it finds the file made here.
    fs::copy_file(VELLORA_TRIM_PROGRAM, temp.Path() / "bin/vellora-trim");
    // Sets a frame of 40 by 30 and both name parts, so none of them has to come from the command
    // line. The quotes are not part of the values: p_ and _s appear bare in the result's name.
    const std::string ini = "[UI]\r\nWidth=40\r\nHeight=30\r\n[Output]\r\nPrefix=\"p_\"\r\nPostfix=\"_s\"\r\n";
    temp.WriteFile("bin/Vellora.ini", ini);
    // A flat grey scan has no film frame: the settings' frame goes to the centre.
    oracle::TOracleImageRequest flat = Scan(101, 61, 1);
    flat.Samples.assign(101 * 61, 30000);
    flat.RowsPerStrip = 61;
    flat.WithExif = false;
    const std::string source = WriteScan(temp / "flat.tif", flat);

    const TProgramRun run = RunTrimProgram({"--centre", source}, temp / "bin/vellora-trim");
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The frame is centred with whole-number division: (101 - 40) / 2 = 30 and (61 - 30) / 2 = 15.
    EXPECT_EQ(run.OutLines(), std::vector<std::string>{temp / "p_flat_s.tif\t30,15,40,30"});
    // Compared as bytes, so that even a rewrite with other line ends or quotes would be noticed.
    EXPECT_EQ(ReadFileBytes(temp / "bin/Vellora.ini"), std::vector<std::uint8_t>(ini.begin(), ini.end()));

    // The same size without --centre: when the search finds no frame, the program declines the
    // file and does not fall back to the middle by itself.
    const TProgramRun declined = RunTrimProgram({"--frame", "40x30", source}, temp / "bin/vellora-trim");
    EXPECT_EQ(declined.Status, 1);
    EXPECT_TRUE(declined.OutLines().empty());
    EXPECT_EQ(declined.Err.rfind("vellora-trim: " + source + ": кадр не найден", 0), 0u) << declined.Err;
}

}  // namespace
