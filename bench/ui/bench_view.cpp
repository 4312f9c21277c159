// Dragging the frame repaints the view on every mouse move: a 9000 x 6000
// scan in a 1600 x 1000 view, painted offscreen.
#include <QApplication>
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

class TSilentDialogs : public TDialogs {
public:
    void ShowMessage(QWidget*, const QString&) override {}
    QStringList OpenFiles(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
    std::optional<QColor> ChooseColour(QWidget*, const QColor&) override { return std::nullopt; }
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
        image.Width = 9000;
        image.Height = 6000;
        image.Samples = 3;
        image.Photometric = 2;
        image.Bitmap = Bitmap;
        Form->InstallLoadedImage(std::move(image), QStringLiteral("scan.tif"));
    }
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

void BM_DragRepaint(benchmark::State& state)
{
    TScene& scene = Scene();
    TForm1& form = *scene.Form;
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
}
BENCHMARK(BM_DragRepaint)->Unit(benchmark::kMillisecond);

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
