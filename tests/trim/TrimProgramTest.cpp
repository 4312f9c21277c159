// vellora-trim run as a user runs it: what it writes is what the window's
// crop job writes for the same request, and what it says follows its rules.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "CropPlan.h"
#include "CropSaveWork.h"
#include "CropTIFFUnit.h"
#include "ImageTransform.h"
#include "LibTiffOracle.h"
#include "OutputPath.h"
#include "TempFolder.h"
#include "TrimProgram.h"

namespace fs = std::filesystem;

namespace {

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
    TCropTIFF reader;
    int width = 0, height = 0, samples = 0;
    std::uint16_t photometric = 0;
    bool bigEndian = false;
    TSampleArray words;
    reader.LoadTIFFAsWords(source, width, height, samples, photometric, bigEndian, words);
    TImageTransformState state;
    for (const TTransformType transform : transforms) {
        TSampleArray turned;
        TransformWords(words.span(), width, height, samples, transform, turned, width, height);
        words = std::move(turned);
        state.Apply(transform);
    }
    TCropPlanInput input;
    input.FramePos = {frame.X, frame.Y};
    input.FrameSize = {frame.Width, frame.Height};
    input.ImageWidth = width;
    input.ImageHeight = height;
    input.InputFile = source;
    input.OutputFolder = outputFolder;
    const TCropPlan plan = PlanCrop(input);

    TCropSaveRequest request;
    request.CroppedFile = WithTrailingSeparator(into) + fs::path(plan.CroppedFile).filename().string();
    request.Words = std::make_shared<const TSampleArray>(std::move(words));
    request.ImageWidth = width;
    request.ImageHeight = height;
    request.Samples = samples;
    request.Rect = plan.Rect;
    request.IsBigEndian = IsBigEndianFile(source);
    request.RemainingPercent = plan.RemainingPercent;
    request.NoTags = noTags;
    request.OriginalOrientation = state.IsOriginalOrientation();
    request.Tags = reader.GetAllTags();
    request.ExifInteropTags = reader.GetExifInteropTags();
    CropAndSave(request);
    const TCropRect& r = plan.Rect;
    return plan.CroppedFile + "\t" + std::to_string(r.X) + "," + std::to_string(r.Y) + "," + std::to_string(r.Width) +
           "," + std::to_string(r.Height);
}

// The processing note states the moment of the save: that alone may differ.
std::vector<std::uint8_t> WithoutNoteTime(std::vector<std::uint8_t> bytes)
{
    const std::string mark = "% at ";
    const auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
    if (at != bytes.end())
        std::fill_n(at + std::ptrdiff_t(mark.size()), 23, std::uint8_t('X'));
    return bytes;
}

std::vector<std::string> SortedNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TrimProgram, WritesWhatTheWindowsCropJobWrites)
{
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
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTempFolder temp;
        fs::create_directories(temp.Path() / "out");
        fs::create_directories(temp.Path() / "window");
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

        const std::string line =
            WindowCrop(source, c.WindowTransforms, c.Frame, c.NoTags, temp / "out", temp / "window");
        EXPECT_EQ(run.OutLines(), std::vector<std::string>{line});
        const std::vector<std::uint8_t> written = ReadFileBytes(temp / "out/scan 1.tif");
        const std::vector<std::uint8_t> window = ReadFileBytes(temp / "window/scan 1.tif");
        ASSERT_FALSE(window.empty());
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
    WriteScan(temp / "roll/frame1.tiff", bigEndian);
    temp.WriteFile("roll/notes.txt", "no scan");

    const TProgramRun run =
        RunTrimProgram({"--rect", "2,3,20,10", "--prefix", "[] ", "--postfix", "", "--jobs", "2", temp / "roll"});
    EXPECT_EQ(run.Status, 1);
    // In the folder's order whichever finished first: stdout for the written, stderr for the refused.
    EXPECT_EQ(run.OutLines(), (std::vector<std::string>{temp / "roll/[] frame1.tif\t2,3,20,10",
                                                        temp / "roll/[] frame10.tif\t2,3,20,10"}));
    EXPECT_EQ(run.Err.rfind("vellora-trim: " + (temp / "roll/frame2.tif") + ": отклонён: ", 0), 0u) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1);
    EXPECT_EQ(SortedNames(temp / "roll"), (std::vector<std::string>{"[] frame1.tif", "[] frame10.tif", "frame1.tiff",
                                                                    "frame10.tif", "frame2.tif", "notes.txt"}));

    // A second run leaves the first run's results alone.
    const TProgramRun again =
        RunTrimProgram({"--rect", "2,3,20,10", "--prefix", "[] ", "--postfix", "", "--dry-run", temp / "roll"});
    EXPECT_EQ(again.OutLines(), run.OutLines());
}

TEST(TrimProgram, ExitStatusesAndWhatGoesWhere)
{
    const TTempFolder temp;
    const std::string source = WriteScan(temp / "a.tif", Scan(20, 10, 3));
    const std::vector<std::uint8_t> sourceBytes = ReadFileBytes(source);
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
        EXPECT_EQ(run.Err.rfind(c.ErrorStart, 0), 0u) << run.Err;
        EXPECT_EQ(run.OutLines(),
                  c.Output ? std::vector<std::string>{temp / "c_a.tif\t0,0,5,5"} : std::vector<std::string>{});
    }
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

    const std::vector<std::string> args = {"--rect", "1,1,8,8", "--turn", "cw", "--out", temp / "out", temp / "roll"};
    std::vector<std::string> dry = args;
    dry.insert(dry.begin(), "--dry-run");
    const TProgramRun dryRun = RunTrimProgram(dry);
    EXPECT_EQ(dryRun.Status, 0) << dryRun.Err;
    EXPECT_EQ(SortedNames(temp / "roll"), before);
    EXPECT_TRUE(SortedNames(temp / "out").empty());

    const TProgramRun run = RunTrimProgram(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(dryRun.OutLines(), run.OutLines());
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
    const std::vector<std::string> cut = {"--rect", "10,10,2300,1500", "--no-tags", "--jobs", "1", temp / "roll"};
    std::vector<std::string> whole = cut;
    whole.insert(whole.end(), {"--out", temp / "whole"});
    ASSERT_EQ(RunTrimProgram(whole).Status, 0);

    std::vector<std::string> interrupted = cut;
    interrupted.insert(interrupted.end(), {"--out", temp / "out"});
    for (int delay = 0; delay <= 180; delay += 20) {
        SCOPED_TRACE(delay);
        fs::remove_all(temp.Path() / "out");
        fs::create_directories(temp.Path() / "out");
        const pid_t pid = StartTrimProgram(interrupted);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Whatever is there is whole; nothing else, hidden or not.
        for (const std::string& name : SortedNames(temp / "out"))
            EXPECT_EQ(ReadFileBytes(temp / ("out/" + name)), ReadFileBytes(temp / ("whole/" + name))) << name;
    }
}

TEST(TrimProgram, ReadsTheWindowsSettingsBesideAPortableCopyAndNeverWritesThem)
{
    const TTempFolder temp;
    fs::create_directories(temp.Path() / "bin");
    fs::copy_file(VELLORA_TRIM_PROGRAM, temp.Path() / "bin/vellora-trim");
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
    EXPECT_EQ(run.OutLines(), std::vector<std::string>{temp / "p_flat_s.tif\t30,15,40,30"});
    EXPECT_EQ(ReadFileBytes(temp / "bin/Vellora.ini"), std::vector<std::uint8_t>(ini.begin(), ini.end()));

    const TProgramRun declined = RunTrimProgram({"--frame", "40x30", source}, temp / "bin/vellora-trim");
    EXPECT_EQ(declined.Status, 1);
    EXPECT_TRUE(declined.OutLines().empty());
    EXPECT_EQ(declined.Err.rfind("vellora-trim: " + source + ": кадр не найден", 0), 0u) << declined.Err;
}

}  // namespace
