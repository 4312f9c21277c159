// The machinery the jobs share: the hand-over to this thread, the
// adjustments the workers may read, the render worker; and the buttons,
// track bars and menus that start the jobs.
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "DisplayRender.h"
#include "Unit1.h"
#include "UiHandOver.h"

void TForm1::CreateJobs()
{
    FJobHandOver = TUiHandOver::Create(this);
    FPublishedAdjustments = std::make_shared<TPublishedAdjustments>();
    FRenderWorker = std::make_unique<TRenderWorker>(
        [this] {
            return TRenderImage{FScan.Words, FScan.Width, FScan.Height, FScan.Samples, FScan.Photometric};
        },
        [this](TSharedBitmap bitmap) {
            FCachedBitmap = std::move(bitmap);
            ImageViewer->update();
        },
        FRender ? FRender : TRenderFunction(RenderImage));
}

void TForm1::ConnectJobHandlers()
{
    connect(BtnOpen, &QPushButton::clicked, this, &TForm1::BtnOpenClick);
    connect(BtnSaveFolder, &QPushButton::clicked, this, &TForm1::BtnSaveFolderClick);
    connect(btnNext, &QPushButton::clicked, this, &TForm1::btnNextClick);
    connect(BtnPrevious, &QPushButton::clicked, this, &TForm1::BtnPreviousClick);
    connect(BtnFindFrame, &QPushButton::clicked, this, &TForm1::BtnFindFrameClick);
    const std::pair<QPushButton*, TTransformType> transforms[] = {
        {BtnRotRight, tt90CW}, {BtnRotLeft, tt90CCW}, {BtnRotate, tt180}, {BtnFlip, ttFlipH}, {BtnInvert, ttInvert},
    };
    for (const auto& [button, transform] : transforms)
        connect(button, &QPushButton::clicked, this, [this, transform] { PerformImageTransform(transform); });

    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TForm1::TrackBar2Change);
    connect(TrackBar3, &QSlider::valueChanged, this, &TForm1::TrackBar3Change);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    for (QPushButton* button : {btnNext, BtnPrevious}) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint& at) {
            PopupMenu3Popup(button);
            PopupMenu3->popup(button->mapToGlobal(at));
        });
    }
    connect(PopupMenu3, &QMenu::triggered, this, &TForm1::JumpMenuItemClick);
}

void TForm1::StopJobs()
{
    // A job that ends from now on finds nobody to hand its result to and
    // frees it on its own thread.
    FJobHandOver->Detach();
    FRenderWorker->ShutDown();
}

void TForm1::PublishAdjustments() { FPublishedAdjustments->Publish(CurrentAdjustments()); }
