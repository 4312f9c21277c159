#include "RenderWorker.h"

#include <QMetaObject>

#include "DisplayRender.h"

TSharedBitmap RenderImage(const TRenderImage& image, const TAdjustments& adjustments)
{
    return RenderToBitmap(image.Words->span(), image.Width, image.Height, image.Samples, image.Photometric,
                          adjustments.Brightness, adjustments.SContrast, adjustments.Gamma);
}

TBitmapUpdateThread::TBitmapUpdateThread(TRenderWorker* owner) : FOwner(owner), FThread([this] { Execute(); }) {}

TBitmapUpdateThread::~TBitmapUpdateThread() { FThread.join(); }

void TBitmapUpdateThread::Execute() { FOwner->WorkerProc(); }

TRenderWorker::TRenderWorker(TImageProvider currentImage, TBitmapInstaller installBitmap, TRenderFunction render,
                             QObject* parent)
    : QObject(parent), FCurrentImage(std::move(currentImage)), FInstallBitmap(std::move(installBitmap)),
      FRender(std::move(render)), FHandOver(TUiHandOver::Create(this))
{
}

TRenderWorker::~TRenderWorker() { ShutDown(); }

void TRenderWorker::RequestRender(const TAdjustments& adjustments)
{
    const TRenderImage image = FCurrentImage();
    if (!image.Words || image.Words->empty())
        return;
    {
        std::lock_guard lock(FCriticalSection);
        if (FShutDown)
            return;
        ++FWorkerVersion;
        FWorkerAdjustments = adjustments;
        FWorkerTerminate = false;
        if (FWorkerBusy) {
            FPendingUpdate = true;
            return;
        }
        FWorkerBusy = true;
    }
    StartRun(image);
}

void TRenderWorker::InvalidateRenders()
{
    std::lock_guard lock(FCriticalSection);
    ++FWorkerVersion;
}

// With FWorkerBusy set by the caller.
void TRenderWorker::StartRun(const TRenderImage& image)
{
    // The previous run has passed its end (it was no longer busy): its thread
    // is finishing or gone, so this wait is short and cannot block.
    FWorkerThread.reset();
    {
        std::lock_guard lock(FCriticalSection);
        FWorkerImage = image;
    }
    try {
        FWorkerThread = std::make_unique<TBitmapUpdateThread>(this);
    } catch (...) {
        std::lock_guard lock(FCriticalSection);
        FWorkerBusy = false;
        FPendingUpdate = false;
        FWorkerImage = {};
    }
}

// A request came while the last run was busy: render again with the
// adjustments published last and the image shown now.
void TRenderWorker::RestartPending()
{
    const TRenderImage image = FCurrentImage();
    {
        std::lock_guard lock(FCriticalSection);
        if (FShutDown || FWorkerTerminate || !image.Words || image.Words->empty()) {
            FWorkerBusy = false;
            return;
        }
    }
    StartRun(image);
}

void TRenderWorker::WorkerProc()
{
    std::int32_t localVersion = 0;
    TAdjustments adjustments;
    TRenderImage image;
    bool terminate = false;
    {
        std::lock_guard lock(FCriticalSection);
        localVersion = FWorkerVersion;
        adjustments = FWorkerAdjustments;
        image = std::exchange(FWorkerImage, {});
        terminate = FWorkerTerminate;
    }
    if (!terminate && image.Words) {
        TSharedBitmap bitmap;
        try {
            bitmap = FRender(image, adjustments);
        } catch (...) {
            // The old bitmap simply stays on show.
        }
        image = {};
        bool stale = true;
        {
            std::lock_guard lock(FCriticalSection);
            stale = FWorkerTerminate || localVersion != FWorkerVersion;
        }
        if (bitmap && !stale) {
            try {
                FHandOver->RunAndWait([this, localVersion, bitmap] { InstallIfCurrent(localVersion, bitmap); });
            } catch (...) {
                // An installer that fails leaves the old bitmap.
            }
        }
    }
    FinishRun();
}

void TRenderWorker::InstallIfCurrent(std::int32_t localVersion, const TSharedBitmap& bitmap)
{
    {
        std::lock_guard lock(FCriticalSection);
        if (localVersion != FWorkerVersion || FWorkerTerminate)
            return;
    }
    FInstallBitmap(bitmap);
}

void TRenderWorker::FinishRun()
{
    bool restart = false;
    {
        std::lock_guard lock(FCriticalSection);
        restart = FPendingUpdate && !FWorkerTerminate;
        FPendingUpdate = false;
        // A restart keeps the worker busy until it has started, so requests
        // meanwhile only add to it.
        FWorkerBusy = restart;
    }
    // The worker outlives this run: its destruction waits for this thread.
    if (restart)
        QMetaObject::invokeMethod(
            this, [this] { RestartPending(); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(
            this, [this] { ReleaseFinishedThread(); }, Qt::QueuedConnection);
}

// The run has passed its end, so the join only waits for the thread to return.
void TRenderWorker::ReleaseFinishedThread()
{
    if (!IsBusy())
        FWorkerThread.reset();
}

void TRenderWorker::ShutDown()
{
    {
        std::lock_guard lock(FCriticalSection);
        FShutDown = true;
        FWorkerTerminate = true;
    }
    // Drops a hand-over that waits for this thread, so the wait below ends.
    FHandOver->Detach();
    FWorkerThread.reset();
}

std::int32_t TRenderWorker::Version() const
{
    std::lock_guard lock(FCriticalSection);
    return FWorkerVersion;
}

bool TRenderWorker::IsBusy() const
{
    std::lock_guard lock(FCriticalSection);
    return FWorkerBusy;
}
