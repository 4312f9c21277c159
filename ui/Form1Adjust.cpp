// The reset menu of the three display track bars: reset the one the menu was
// opened on, or all three.
#include <QMenu>
#include <QSlider>

#include "Unit1.h"

void TForm1::SetUpResetMenu()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N3 = PopupMenu2->addAction(QStringLiteral("Сбросить"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = PopupMenu2->addAction(QStringLiteral("Сбросить всё"));
    N4->setObjectName(QStringLiteral("N4"));
    connect(N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    for (QSlider* trackBar : {TrackBar1, TrackBar2, TrackBar3}) {
        trackBar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(trackBar, &QWidget::customContextMenuRequested, this, [this, trackBar](const QPoint& at) {
            PopupMenu2Popup(trackBar);
            PopupMenu2->popup(trackBar->mapToGlobal(at));
        });
    }
}

void TForm1::PopupMenu2Popup(QWidget* PopupComponent)
{
    FResetMenuTrackBar = PopupComponent;
    const QString name = PopupComponent ? PopupComponent->objectName() : QString();
    if (name == QLatin1String("TrackBar1"))
        N3->setText(QStringLiteral("Сбросить яркость"));
    else if (name == QLatin1String("TrackBar2"))
        N3->setText(QStringLiteral("Сбросить S-контраст"));
    else if (name == QLatin1String("TrackBar3"))
        N3->setText(QStringLiteral("Сбросить гамму"));
}

// A position already at 0 stays, and so its change handler does not run.
void TForm1::N3Click()
{
    for (QSlider* trackBar : {TrackBar1, TrackBar2, TrackBar3})
        if (trackBar == FResetMenuTrackBar)
            trackBar->setValue(0);
}

void TForm1::N4Click()
{
    TrackBar1->setValue(0);
    TrackBar2->setValue(0);
    TrackBar3->setValue(0);
}
