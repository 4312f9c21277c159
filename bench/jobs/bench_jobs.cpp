// The window's four jobs on a 9000 x 6000 RGB 16-bit scan, each timed from
// the command to its result on show, next to the codec and imaging work the
// job calls; the difference is what the jobs add (threads, hand-over,
// copies, installation in the window).
//
// Input: scan-le.tif in $VELLORA_BENCH_DIR (default /var/tmp/vellora-bench),
// made by scripts/make-bench-inputs.sh. Each case runs nine times and the
// aggregates are reported: writing 285 MB a time meets the disk's
// write-back, so single runs vary widely.
//
// For an outside yardstick the crop is also run as `vips crop` of the same
// region of the same file, when the vips command (libvips-tools) is on the
// PATH; that case is skipped otherwise.
#include <QApplication>
#include <QDir>
#include <QSlider>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "../BenchMain.h"
#include "CropSaveWork.h"
#include "Dialogs.h"
#include "OffscreenApplication.h"
#include "DisplayRender.h"
#include "ImageTransform.h"
#include "Startup.h"
#include "Unit1.h"

namespace {

constexpr TCropRect kFrame{250, 200, 8500, 5600};
constexpr int kGammaPosition = -10;
const TAdjustments kAdjusted{20, 1.5, GammaFromTrackBar(kGammaPosition)};

std::string InputFile()
{
    const char* folder = std::getenv("VELLORA_BENCH_DIR");
    return (std::filesystem::path(folder && *folder ? folder : "/var/tmp/vellora-bench") / "scan-le.tif").string();
}

class TSilentDialogs : public TDialogs {
public:
    void ShowMessage(QWidget*, const QString& text) override { Last = text; }
    QStringList OpenFiles(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
    std::optional<QColor> ChooseColour(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<int> ShowSummaryWithFiles(QWidget*, const QString&, const QStringList&) override
    {
        return std::nullopt;
    }
    QString Last;
};

// The source as the jobs' baselines read it.
struct TSource {
    TSharedSamples Words;
    int Width = 0, Height = 0, Samples = 0;
    std::uint16_t Photometric = 0;
    bool IsBigEndian = false;
    TTIFFTagList Tags;
};

TSource LoadSource(const std::string& file)
{
    TSource source;
    TSampleArray words;
    TCropTIFF reader;
    reader.LoadTIFFAsWords(file, source.Width, source.Height, source.Samples, source.Photometric, source.IsBigEndian,
                           words);
    source.Tags = reader.GetAllTags();
    source.Words = std::make_shared<const TSampleArray>(std::move(words));
    return source;
}

std::unique_ptr<TDisplayBitmap> Render(const TSampleArray& words, int width, int height, const TSource& source)
{
    return RenderToBitmap(words.span(), width, height, source.Samples, source.Photometric, kAdjusted.Brightness,
                          kAdjusted.SContrast, kAdjusted.Gamma);
}

// The real window, shown offscreen, with the scan loaded.
class TScene {
public:
    TScene() : FDialogs(std::make_shared<TSilentDialogs>())
    {
        TForm1Options options;
        options.SettingsFolder = FSettings.path();
        options.Dialogs = FDialogs;
        Form = std::make_unique<TForm1>(options);
        Form->resize(1600, 1000);
        Form->show();
        Form->TrackBar1->setValue(kAdjusted.Brightness);
        Form->TrackBar2->setValue(int(kAdjusted.SContrast * 100));
        Form->TrackBar3->setValue(kGammaPosition);
        Form->FOutputFolder = FOutput.path() + QLatin1Char('/');
    }

    bool Valid() const { return FSettings.isValid() && FOutput.isValid(); }
    QString Error() const { return FDialogs->Last; }

    // Serves events until the window is idle; the view's reduction of the
    // new bitmap (a pool thread) is let finish too, outside any timing.
    void WaitUntilIdle()
    {
        while (Form->IsBusy() || Form->WorkerBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The paint that starts the reduction may itself still be queued, so
    // events and the pool are served in turn until both are quiet, as they
    // are long before a user has placed the frame.
    void Settle()
    {
        WaitUntilIdle();
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QThreadPool::globalInstance()->waitForDone();
        }
    }

    void ShowSource(const QString& file)
    {
        Form->FInputFile = file;
        Form->DisplayTIFFAsync(file);
        Settle();
    }

    // Each crop writes a new file, as in a batch: replacing the last one
    // would add the flush that guards a replaced file, timed apart.
    void ClearOutput()
    {
        QDir output(FOutput.path());
        for (const QString& name : output.entryList(QDir::Files | QDir::Hidden))
            output.remove(name);
    }

    std::unique_ptr<TForm1> Form;

private:
    QTemporaryDir FSettings;
    QTemporaryDir FOutput{QString::fromStdString(
        (std::filesystem::path(InputFile()).parent_path() / "vellora-bench-out-XXXXXX").string())};
    std::shared_ptr<TSilentDialogs> FDialogs;
};

std::unique_ptr<TScene>& SceneHolder()
{
    static std::unique_ptr<TScene> scene;
    return scene;
}

TScene& Scene()
{
    if (!SceneHolder())
        SceneHolder() = std::make_unique<TScene>();
    return *SceneHolder();
}

template <class TStep>
void TimeOnce(benchmark::State& state, TStep step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

bool HaveInput(benchmark::State& state)
{
    if (std::filesystem::exists(InputFile()))
        return true;
    state.SkipWithError(("no " + InputFile() + ": run scripts/make-bench-inputs.sh").c_str());
    return false;
}

// ---- Open: read, render, show.

void BM_Open_Work(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    for (auto _ : state)
        TimeOnce(state, [] {
            const TSource source = LoadSource(InputFile());
            benchmark::DoNotOptimize(Render(*source.Words, source.Width, source.Height, source).get());
        });
}

void BM_Open_ToShown(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    TScene& scene = Scene();
    const QString file = QString::fromStdString(InputFile());
    for (auto _ : state) {
        TimeOnce(state, [&] {
            scene.Form->DisplayTIFFAsync(file);
            scene.WaitUntilIdle();
        });
        scene.Settle();
    }
    if (scene.Form->FScan.Width != 9000)
        state.SkipWithError(("not shown: " + scene.Error().toStdString()).c_str());
}

// ---- Crop and save: cut, write, then read the written file back and show it.

void BM_CropSave_Work(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    const TSource source = LoadSource(InputFile());
    QTemporaryDir out(QString::fromStdString(
        (std::filesystem::path(InputFile()).parent_path() / "vellora-bench-out-XXXXXX").string()));
    TCropSaveRequest request;
    request.CroppedFile = out.filePath(QStringLiteral("[] scan-le.tif")).toStdString();
    request.Words = source.Words;
    request.ImageWidth = source.Width;
    request.ImageHeight = source.Height;
    request.Samples = source.Samples;
    request.Rect = kFrame;
    request.RemainingPercent = 83.5;
    request.Tags = source.Tags;
    for (auto _ : state)
        TimeOnce(state, [&] {
            const TSource result = LoadSource(CropAndSave(request));
            benchmark::DoNotOptimize(Render(*result.Words, result.Width, result.Height, result).get());
        });
}

void BM_CropSave_ToResultShown(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    TScene& scene = Scene();
    TForm1& form = *scene.Form;
    const QString file = QString::fromStdString(InputFile());
    for (auto _ : state) {
        scene.ClearOutput();
        scene.ShowSource(file);
        form.FFrameSizeInPixels = {kFrame.Width, kFrame.Height};
        form.FFramePosInPixels = {kFrame.X, kFrame.Y};
        TimeOnce(state, [&] {
            form.CropByFrame(true);
            scene.WaitUntilIdle();
        });
        scene.Settle();
    }
    if (form.FScan.Width != kFrame.Width)
        state.SkipWithError(("result not shown: " + scene.Error().toStdString()).c_str());
}

// The same region cut by a separate program, started as a command; the
// output is a plain uncompressed TIFF like ours.
bool HaveVips()
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / "vips";
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void BM_CropSave_VipsCommand(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    if (!HaveVips()) {
        state.SkipWithError("vips is not installed (libvips-tools)");
        return;
    }
    QTemporaryDir out(QString::fromStdString(
        (std::filesystem::path(InputFile()).parent_path() / "vellora-bench-out-XXXXXX").string()));
    const std::string target = out.filePath(QStringLiteral("vips.tif")).toStdString();
    const std::string command = "vips crop '" + InputFile() + "' '" + target + "' " + std::to_string(kFrame.X) + " " +
                                std::to_string(kFrame.Y) + " " + std::to_string(kFrame.Width) + " " +
                                std::to_string(kFrame.Height);
    for (auto _ : state)
        TimeOnce(state, [&] {
            if (std::system(command.c_str()) != 0)
                state.SkipWithError("vips crop failed");
        });
}

// ---- A quarter turn: the new array and its bitmap, shown.

void BM_Transform90_Work(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    const TSource source = LoadSource(InputFile());
    for (auto _ : state)
        TimeOnce(state, [&] {
            TSampleArray turned;
            int width = 0, height = 0;
            TransformWords(source.Words->span(), source.Width, source.Height, source.Samples, tt90CW, turned, width,
                           height);
            benchmark::DoNotOptimize(Render(turned, width, height, source).get());
        });
}

void BM_Transform90_ToShown(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    TScene& scene = Scene();
    scene.ShowSource(QString::fromStdString(InputFile()));
    for (auto _ : state) {
        TimeOnce(state, [&] {
            scene.Form->PerformImageTransform(tt90CW);
            scene.WaitUntilIdle();
        });
        scene.Settle();
    }
    if (!scene.Error().isEmpty())
        state.SkipWithError(scene.Error().toStdString().c_str());
}

// ---- An adjustment moved: a new bitmap rendered and installed.

void BM_Adjustment_Work(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    const TSource source = LoadSource(InputFile());
    for (auto _ : state)
        TimeOnce(state,
                 [&] { benchmark::DoNotOptimize(Render(*source.Words, source.Width, source.Height, source).get()); });
}

void BM_Adjustment_ToInstalled(benchmark::State& state)
{
    if (!HaveInput(state))
        return;
    TScene& scene = Scene();
    TForm1& form = *scene.Form;
    scene.ShowSource(QString::fromStdString(InputFile()));
    for (auto _ : state) {
        const TSharedBitmap before = form.FCachedBitmap;
        // Each repetition enters anew, so the step is taken from the bar
        // itself: an unchanged value would render nothing and wait for ever.
        const int next =
            form.TrackBar1->value() == kAdjusted.Brightness ? kAdjusted.Brightness + 1 : kAdjusted.Brightness;
        TimeOnce(state, [&] {
            form.TrackBar1->setValue(next);
            while (form.FCachedBitmap == before || form.WorkerBusy())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        scene.Settle();
    }
}

void Configure(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
    // The least time shows the cost itself; the write-back only ever adds.
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_Open_Work)->Apply(Configure);
BENCHMARK(BM_Open_ToShown)->Apply(Configure);
BENCHMARK(BM_CropSave_Work)->Apply(Configure);
BENCHMARK(BM_CropSave_ToResultShown)->Apply(Configure);
BENCHMARK(BM_CropSave_VipsCommand)->Apply(Configure);
BENCHMARK(BM_Transform90_Work)->Apply(Configure);
BENCHMARK(BM_Transform90_ToShown)->Apply(Configure);
BENCHMARK(BM_Adjustment_Work)->Apply(Configure);
BENCHMARK(BM_Adjustment_ToInstalled)->Apply(Configure);

}  // namespace

int main(int argc, char** argv)
{
    return RunInOffscreenApplication<QApplication>(argc, argv, InitialiseApplication, [](int& count, char** arguments) {
        RunBenchmarks(count, arguments);
        SceneHolder().reset();  // the window goes before the application
        return 0;
    });
}
