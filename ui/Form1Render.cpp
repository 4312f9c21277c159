// The display adjustments: the track bars set them, and the render worker
// re-renders the shown image with them off the user-interface thread.
#include <QSlider>

#include "DisplayRender.h"
#include "Unit1.h"

void TForm1::RequestRender()
{
    if (!FScan.Words || FScan.Words->empty())
        return;
    FRenderWorker->RequestRender(CurrentAdjustments());
}

// Each position is published even with no image shown, so the next load
// renders with it.
void TForm1::TrackBar1Change()
{
    FBrightness = TrackBar1->value();
    PublishAdjustments();
    RequestRender();
}

void TForm1::TrackBar2Change()
{
    FSContrast = TrackBar2->value() / 100.0;
    PublishAdjustments();
    RequestRender();
}

void TForm1::TrackBar3Change()
{
    FGamma = GammaFromTrackBar(TrackBar3->value());
    PublishAdjustments();
    RequestRender();
}

std::int32_t TForm1::WorkerVersion() const { return FRenderWorker->Version(); }

bool TForm1::WorkerBusy() const { return FRenderWorker->IsBusy(); }
