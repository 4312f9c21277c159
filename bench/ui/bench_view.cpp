// Dragging the frame repaints the view on every mouse move: a 9000 x 6000
// scan in a 1600 x 1000 view, painted offscreen. The loupe beside the moving
// corner is drawn on each of those moves and must cost no more than the
// view's own frame.
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

#include "../BenchMain.h"
#include "Dialogs.h"
#include "OffscreenApplication.h"
#include "Startup.h"
#include "Unit1.h"
#include "ViewPicture.h"

namespace {

TSharedBitmap MakeScan(int width, int height)
{
    auto bitmap = std::make_shared<TDisplayBitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = std::uint8_t((x / 3 + y) & 0xFF);
    }
    return bitmap;
}

// Samples whose every pixel differs from its neighbours, so that no zoom
// renders a flat run.
TSharedSamples MakeSamples(int width, int height)
{
    auto words = std::make_shared<TSampleArray>(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        std::uint16_t* row = words->data() + std::size_t(y) * width * 3;
        for (int i = 0; i < width * 3; ++i)
            row[i] = std::uint16_t((i * 97 + y * 131) * 61);
    }
    return words;
}

class TSilentDialogs : public TDialogs {
public:
    void ShowMessage(QWidget*, const QString&) override {}
    QStringList OpenFiles(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
    std::optional<QColor> ChooseColour(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<int> ShowSummaryWithFiles(QWidget*, const QString&, const QStringList&) override
    {
        return std::nullopt;
    }
};

struct TScene {
    QTemporaryDir Folder;
    std::unique_ptr<TForm1> Form;
    TSharedBitmap Bitmap;

    TScene()
    {
        TForm1Options options;
        options.SettingsFolder = Folder.path();
        options.Dialogs = std::make_shared<TSilentDialogs>();
        Form = std::make_unique<TForm1>(options);
        Form->resize(1800, 1100);
        Form->ImageViewer->setFixedSize(1600, 1000);
        Form->show();
        Bitmap = MakeScan(9000, 6000);
        TLoadResult image;
        image.Scan.Width = 9000;
        image.Scan.Height = 6000;
        image.Scan.Samples = 3;
        image.Scan.Photometric = 2;
        image.Bitmap = Bitmap;
        image.Scan.Words = MakeSamples(9000, 6000);
        Form->InstallLoadedImage(std::move(image), QStringLiteral("scan.tif"));
    }
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

// The view's own frame (loupe off) against the same frame with the loupe.
void BM_DragRepaint(benchmark::State& state)
{
    TScene& scene = Scene();
    TForm1& form = *scene.Form;
    const bool loupe = state.range(0) != 0;
    form.chkLoupe->setChecked(loupe);
    form.Loupe->Dismiss();
    form.ImageViewer->repaint();
    // The reduced copy is made on a pool thread once per bitmap and view size.
    const TViewPicture* picture = form.findChild<TViewPicture*>();
    while (!picture->HasReduced(scene.Bitmap, QSize(1500, 1000)))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    form.FDragging = true;
    form.FDragOffset = {0, 0};
    int x = 100;
    for (auto _ : state) {
        x = x >= 1400 ? 100 : x + 3;
        form.DragFrameTo(x, 300);
        form.ImageViewer->repaint();
    }
    form.FDragging = false;
    if (loupe && !form.Loupe->isVisible())
        state.SkipWithError("the loupe did not show");
    form.Loupe->Dismiss();
    state.SetLabel(loupe ? "view and loupe" : "the view alone");
}
BENCHMARK(BM_DragRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The loupe alone, per move: its window rendered from the samples and painted.
void BM_LoupeFollowAndPaint(benchmark::State& state)
{
    TForm1& form = *Scene().Form;
    form.chkLoupe->setChecked(true);
    form.ImageViewer->repaint();  // the corner's place comes from the last paint's scale
    const int zoom = int(state.range(0));
    while (form.Loupe->Zoom() != zoom)
        form.Loupe->ZoomBy(zoom > form.Loupe->Zoom() ? +1 : -1);
    form.FFramePosInPixels = {900, 600};
    const TFrameCorner corner{TFrameSideX::Right, TFrameSideY::Bottom};
    for (auto _ : state) {
        form.FFramePosInPixels.X = form.FFramePosInPixels.X >= 2000 ? 900 : form.FFramePosInPixels.X + 1;
        form.ShowLoupe(corner, TLoupeHold::UntilDelay);
        form.Loupe->repaint();
    }
    if (!form.Loupe->isVisible())
        state.SkipWithError("the loupe did not show");
    form.Loupe->Dismiss();
    state.SetLabel(std::to_string(zoom * 100) + " %");
}
BENCHMARK(BM_LoupeFollowAndPaint)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// A held arrow key: each repeat moves the frame one pixel and repaints the
// view with the loupe; the X server repeats 25 to 30 times a second, so a
// repeat must cost well under 33 ms.
void BM_HeldArrowRepaint(benchmark::State& state)
{
    TForm1& form = *Scene().Form;
    form.chkLoupe->setChecked(true);
    form.FocusImageView();
    form.ImageViewer->repaint();
    form.FFramePosInPixels = {900, 600};
    for (auto _ : state) {
        if (form.FFramePosInPixels.X >= 2000)
            form.FFramePosInPixels.X = 900;
        form.ArrowExecute(form.Right);
        form.ImageViewer->repaint();
    }
    if (!form.Loupe->isVisible())
        state.SkipWithError("the loupe did not show");
    form.Loupe->Dismiss();
}
BENCHMARK(BM_HeldArrowRepaint)->Unit(benchmark::kMillisecond);

void BM_ReduceForView(benchmark::State& state)
{
    const TSharedBitmap bitmap = Scene().Bitmap;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReduceBitmap(*bitmap, QSize(1500, 1000)));
}
BENCHMARK(BM_ReduceForView)->Unit(benchmark::kMillisecond);

void BM_PaintBeforeTheReducedCopy(benchmark::State& state)
{
    // What a paint costs before the reduced copy is ready: the sampled
    // stand-in, against Qt scaling the whole bitmap in the paint.
    const TSharedBitmap bitmap = Scene().Bitmap;
    QImage target(1600, 1000, QImage::Format_RGB32);
    const bool sampled = state.range(0) != 0;
    for (auto _ : state) {
        QPainter painter(&target);
        if (sampled)
            painter.drawImage(QPoint(50, 0), SampleBitmap(*bitmap, QSize(1500, 1000)));
        else
            painter.drawImage(QRect(50, 0, 1500, 1000), WrapBitmap(*bitmap));
    }
    state.SetLabel(sampled ? "sampled stand-in" : "whole bitmap scaled by Qt");
}
BENCHMARK(BM_PaintBeforeTheReducedCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunInOffscreenApplication<QApplication>(argc, argv, InitialiseApplication, RunBenchmarks);
}
