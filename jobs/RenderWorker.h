#pragma once
// Re-renders the display bitmap off the user-interface thread while an
// adjustment moves. Requests are coalesced: at most one render runs and at
// most one waits. A result overtaken by a newer request, or by a new image,
// is dropped twice over: on the render thread right after rendering, and on
// the user-interface thread just before it would be installed.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Adjustments.h"
#include "DisplayBitmap.h"
#include "SampleArray.h"
#include "UiHandOver.h"

// The image a render reads; it holds its own reference to the samples, so
// the window may release its reference meanwhile.
struct TRenderImage {
    TSharedSamples Words;  // null: no image
    std::int32_t Width = 0, Height = 0, Samples = 0;
    std::uint16_t Photometric = 0;
};

using TRenderFunction = std::function<TSharedBitmap(const TRenderImage&, const TAdjustments&)>;

// RenderToBitmap of the image.
TSharedBitmap RenderImage(const TRenderImage& image, const TAdjustments& adjustments);

class TRenderWorker;

// The thread of one render run; it starts at once, and once its run has
// ended the worker joins and frees it on the user-interface thread. A run
// never waits for its own thread.
class TBitmapUpdateThread {
public:
    explicit TBitmapUpdateThread(TRenderWorker* owner);
    ~TBitmapUpdateThread();  // joins
    TBitmapUpdateThread(const TBitmapUpdateThread&) = delete;
    TBitmapUpdateThread& operator=(const TBitmapUpdateThread&) = delete;

private:
    void Execute();
    TRenderWorker* const FOwner;
    std::thread FThread;
};

class TRenderWorker : public QObject {
public:
    using TImageProvider = std::function<TRenderImage()>;         // the shown image
    using TBitmapInstaller = std::function<void(TSharedBitmap)>;  // replaces the shown bitmap

    // Everything below runs on the thread that creates the worker (the
    // user-interface thread), and so do both callbacks.
    TRenderWorker(TImageProvider currentImage, TBitmapInstaller installBitmap, TRenderFunction render = RenderImage,
                  QObject* parent = nullptr);
    ~TRenderWorker() override;

    // After an adjustment changed; does nothing while no image is shown.
    void RequestRender(const TAdjustments& adjustments);

    // Before the shown image is replaced or released: a render of it that is
    // under way is then dropped.
    void InvalidateRenders();

    // Stops for good: a render under way is waited for and its result dropped.
    void ShutDown();

    std::int32_t Version() const;
    bool IsBusy() const;
    // True while a thread object is kept: a run under way, or one that has
    // just ended and is not yet released.
    bool HoldsThread() const { return FWorkerThread != nullptr; }

private:
    friend class TBitmapUpdateThread;
    void WorkerProc();
    void StartRun(const TRenderImage& image);
    void RestartPending();
    void FinishRun();
    void ReleaseFinishedThread();
    void InstallIfCurrent(std::int32_t localVersion, const TSharedBitmap& bitmap);

    const TImageProvider FCurrentImage;
    const TBitmapInstaller FInstallBitmap;
    const TRenderFunction FRender;
    std::shared_ptr<TUiHandOver> FHandOver;
    std::unique_ptr<TBitmapUpdateThread> FWorkerThread;  // the last one started

    // The worker's states, as the flags below hold them:
    //
    //   idle               !FWorkerBusy
    //   running            FWorkerBusy, !FPendingUpdate
    //   running, pending   FWorkerBusy, FPendingUpdate
    //   shut down          FShutDown and FWorkerTerminate, for good
    //
    //          RequestRender              RequestRender
    //   idle -----------------> running -----------------> running, pending
    //    ^      StartRun:       |  ^                         |  |   ^
    //    |      a new thread    |  |        FinishRun, then  |  |   |
    //    +----- FinishRun ------+  +------ RestartPending ---+  +---+
    //           (the thread is          (the latest values)   RequestRender
    //           joined later)
    //
    // A thread that cannot be made, or a restart that finds no image, goes
    // straight back to idle. ShutDown leaves any state for shut down: the
    // run under way is waited for and its hand-over dropped; requests are
    // ignored from then on. Apart from the states, FWorkerVersion counts
    // requests and InvalidateRenders: a run that no longer holds the latest
    // number is stale, whatever the state, and its bitmap is dropped.
    //
    // FCriticalSection guards everything below.
    mutable std::mutex FCriticalSection;
    std::int32_t FWorkerVersion = 0;
    TAdjustments FWorkerAdjustments;
    TRenderImage FWorkerImage;
    bool FWorkerTerminate = false;
    bool FWorkerBusy = false;
    bool FPendingUpdate = false;
    bool FShutDown = false;
};
