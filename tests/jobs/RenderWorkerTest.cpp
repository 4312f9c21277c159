/*
 * Tests how a render worker orders its renders, drops overtaken results and shuts down. A fake
 * render runs in place of the real one and can be held at its start, so a test decides what
 * happens while a render is under way. Requests go to the worker from the test's thread, the fake
 * notes each start, and a bitmap that is still current reaches the install callback when the event
 * loop is pumped. The brightness serves as the mark that ties a bitmap to its request.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "RenderWorker.h"

namespace {

// A render that can be held at its start and that marks each bitmap with the
// brightness it was made for.
class TFakeRender {
public:
    // Records the start before it waits, so that WaitForStarts returns while the render is still
    // held. Waiting on the condition releases the mutex, which lets Hold, Release and Started get
    // in meanwhile.
    TSharedBitmap operator()(const TRenderImage& image, const TAdjustments& adjustments)
    {
        std::unique_lock lock(FMutex);
        FStarted.push_back(adjustments.Brightness);
        // Kept as a weak pointer, so the fake does not itself keep the samples alive and a test
        // can see when they are freed.
        FSeenSamples = image.Words;
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return FOpen; });
        if (FFail)
            throw std::runtime_error("render failed");
        auto bitmap = std::make_shared<TDisplayBitmap>(1, 1);
        bitmap->Bits()[0] = std::uint8_t(adjustments.Brightness);
        return bitmap;
    }

    void Hold()
    {
        std::lock_guard lock(FMutex);
        FOpen = false;
    }
    void Release()
    {
        std::lock_guard lock(FMutex);
        FOpen = true;
        FChanged.notify_all();
    }
    void FailFromNowOn()
    {
        std::lock_guard lock(FMutex);
        FFail = true;
    }
    // Blocks without pumping events, so no result is installed on the test's thread meanwhile. The
    // count covers starts since the fixture was built.
    void WaitForStarts(std::size_t count)
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [&] { return FStarted.size() >= count; });
    }
    std::vector<int> Started()
    {
        std::lock_guard lock(FMutex);
        return FStarted;
    }
    std::weak_ptr<const TSampleArray> SeenSamples()
    {
        std::lock_guard lock(FMutex);
        return FSeenSamples;
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FOpen = true;
    bool FFail = false;
    std::vector<int> FStarted;
    std::weak_ptr<const TSampleArray> FSeenSamples;
};

class RenderWorker : public ::testing::Test {
protected:
    // The worker gets three callbacks: one supplies the current image, one records the brightness
    // byte of an installed bitmap, one passes the render on to the fake.
    RenderWorker()
        : FWorker([this] { return FImage; }, [this](TSharedBitmap bitmap) { FInstalled.push_back(bitmap->Bits()[0]); },
                  [this](const TRenderImage& image, const TAdjustments& adjustments) {
                      return FRender(image, adjustments);
                  })
    {
        FImage = {std::make_shared<const TSampleArray>(TSampleArray(1)), 1, 1, 1, 1};
    }

    static TAdjustments Brightness(int value) { return {value, 0.0, 1.0}; }
    bool WaitUntilIdle()
    {
        return ProcessEventsUntil([this] { return !FWorker.IsBusy(); });
    }

    TRenderImage FImage;  // the "window's" image
    std::vector<int> FInstalled;
    TFakeRender FRender;
    // Declared last, so it is destroyed first: its callbacks use the members above.
    TRenderWorker FWorker;
};

TEST_F(RenderWorker, NoImageNoRender)
{
    FImage = {};
    FWorker.RequestRender(Brightness(5));
    EXPECT_FALSE(FWorker.IsBusy());
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(FRender.Started().empty());
}

TEST_F(RenderWorker, RendersAndInstallsOnTheUiThreadAndReleasesTheFinishedThread)
{
    FWorker.RequestRender(Brightness(9));
    ASSERT_TRUE(ProcessEventsUntil([this] { return !FInstalled.empty(); }));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(FInstalled, std::vector<int>{9});
    EXPECT_TRUE(ProcessEventsUntil([this] { return !FWorker.HoldsThread(); })) << "a finished thread is kept";
}

TEST_F(RenderWorker, ChangesDuringARenderLeadToExactlyOneMoreWithTheLastValues)
{
    FRender.Hold();
    FWorker.RequestRender(Brightness(1));
    FRender.WaitForStarts(1);
    FWorker.RequestRender(Brightness(2));
    FWorker.RequestRender(Brightness(3));
    FWorker.RequestRender(Brightness(4));
    // Request 1 is running; 2 and 3 are replaced by 4 before they can start. The starts are
    // therefore 1 and 4, and the bitmap of 1 is dropped as overtaken.
    FRender.Release();

    ASSERT_TRUE(ProcessEventsUntil([this] { return !FInstalled.empty() && !FWorker.IsBusy(); }));
    EXPECT_EQ(FRender.Started(), (std::vector<int>{1, 4}));
    EXPECT_EQ(FInstalled, std::vector<int>{4}) << "the overtaken bitmap was shown";
}

TEST_F(RenderWorker, AChangeWhileTheResultWaitsForTheUiThreadDropsIt)
{
    FWorker.RequestRender(Brightness(1));
    FRender.WaitForStarts(1);
    LetOtherThreadsRun();  // the finished bitmap now waits for this thread
    // Made before any event is processed, so the finished bitmap of request 1 is already stale
    // when its turn comes.
    FWorker.RequestRender(Brightness(2));

    ASSERT_TRUE(ProcessEventsUntil([this] { return !FInstalled.empty() && !FWorker.IsBusy(); }));
    EXPECT_EQ(FRender.Started(), (std::vector<int>{1, 2}));
    EXPECT_EQ(FInstalled, std::vector<int>{2});
}

TEST_F(RenderWorker, ANewImageMakesARenderOfTheOldOneStaleAndItsSamplesLiveOnUntilItEnds)
{
    FRender.Hold();
    FWorker.RequestRender(Brightness(1));
    FRender.WaitForStarts(1);
    const std::weak_ptr<const TSampleArray> oldSamples = FRender.SeenSamples();

    // What a load's success step does: invalidate, then release the old image.
    FWorker.InvalidateRenders();
    // The fixture gives up its reference to the old samples here; from now on only the held render
    // can keep them alive.
    FImage = {std::make_shared<const TSampleArray>(TSampleArray(4)), 2, 2, 1, 1};
    EXPECT_FALSE(oldSamples.expired()) << "samples freed under a running render";

    FRender.Release();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(FInstalled.empty());
    // Checked once the worker is idle, when the render has to have let go of its image.
    EXPECT_TRUE(oldSamples.expired()) << "the finished render kept the old samples";
}

TEST_F(RenderWorker, AFailedRenderIsDroppedSilently)
{
    FRender.FailFromNowOn();
    FWorker.RequestRender(Brightness(1));
    FRender.WaitForStarts(1);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(FInstalled.empty());
}

TEST_F(RenderWorker, ShutDownDuringARenderWaitsForItAndShowsNothing)
{
    FRender.Hold();
    FWorker.RequestRender(Brightness(1));
    FRender.WaitForStarts(1);
    FWorker.RequestRender(Brightness(2));  // pending: must not start after shut-down
    // ShutDown blocks this thread until the render ends, so another thread has to release the
    // fake.
    std::thread releaser([this] {
        LetOtherThreadsRun();
        FRender.Release();
    });
    FWorker.ShutDown();
    releaser.join();
    // Gives a result still queued for this thread the chance to arrive, so that the empty list
    // below means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(FInstalled.empty());
    EXPECT_EQ(FRender.Started(), std::vector<int>{1});
}

TEST_F(RenderWorker, ShutDownWhileTheResultWaitsForTheUiThreadDoesNotHang)
{
    FWorker.RequestRender(Brightness(1));
    FRender.WaitForStarts(1);
    LetOtherThreadsRun();  // the run now waits in its hand-over
    FWorker.ShutDown();    // would hang if that hand-over still waited
    QCoreApplication::processEvents();
    EXPECT_TRUE(FInstalled.empty());
    FWorker.RequestRender(Brightness(2));
    EXPECT_FALSE(FWorker.IsBusy()) << "a render started after shut-down";
}

}  // namespace
