// Creation and destruction of the window, in the order its parts depend on
// each other.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QTextBrowser>

#include "ActivityIndicator.h"
#include "ColorBox.h"
#include "Dialogs.h"
#include "ReadAhead.h"
#include "SpinEdit.h"
#include "Startup.h"
#include "StatusBar.h"
#include "TitleText.h"
#include "SaveAllRun.h"
#include "Unit1.h"
#include "ViewPicture.h"

// Whatever the options leave empty gets the program's own part: Qt's dialogs, the program's
// settings folder, background read-ahead. Render and FindFrame are taken as given, even when
// empty.
TForm1::TForm1(TForm1Options options, QWidget* parent)
    : QWidget(parent),
      FDialogs(options.Dialogs ? std::move(options.Dialogs) : std::shared_ptr<TDialogs>(MakeQtDialogs())),
      FSettingsFolder(options.SettingsFolder.isEmpty() ? ProgramSettingsFolder() : options.SettingsFolder),
      FRender(std::move(options.Render)), FFindFilmFrame(std::move(options.FindFrame)),
      FReadAhead(options.ReadAhead ? std::move(options.ReadAhead)
                                   : [](const std::string& fileName) { ReadAheadInBackground(fileName); })
{
    FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

// Gives 0 for an empty box, otherwise the sample's width in the box's font plus 30 pixels: a
// sample 70 wide gives 100.
int TForm1::MeasureColorListWidth(TColorBox* box, const QString& sample) const
{
    if (box->count() == 0)
        return 0;
    int width = QFontMetrics(box->font()).horizontalAdvance(sample) + 20;
    if (width <= 0)
        width = 0;
    return width + 10;
}

// The order matters throughout: the layout makes the controls, then their handlers and the jobs
// are connected, and only then do the settings move the controls. The state of the buttons and the
// hints come after that, as they depend on what was set up before.
void TForm1::FormCreate()
{
    FInputFile.clear();
    FCroppedFile.clear();
    FCachedBitmap.reset();
    // Qt widgets are double-buffered already.

    FRoll.Clear();
    FImageHasFocus = false;

    resize(884, 562);
    // The minimum is larger than the size just given, so the window grows to 900 by 600 at once.
    setMinimumSize(900, 600);
    BuildLayout();
    FViewPicture = new TViewPicture(this);
    connect(FViewPicture, &TViewPicture::Ready, ImageViewer, qOverload<>(&QWidget::update));
    Loupe = new TLoupe(ImageViewer);
    // The viewer hands its painting and mouse events to the window through these callbacks. They
    // hold `this`, so they may be called only while the window lives.
    ImageViewer->OnPaintContent = [this](QPainter& canvas) { ImageViewerPaintContent(canvas); };
    ImageViewer->OnMouseDown = [this](QMouseEvent& event) {
        const QPoint at = event.position().toPoint();
        ImageViewerMouseDown(event.button(), at.x(), at.y());
    };
    ImageViewer->OnMouseMove = [this](QMouseEvent& event) {
        // A release the view never saw (another window took the mouse) ends the drag too.
        if (FDragging && !(event.buttons() & Qt::LeftButton))
            ImageViewerMouseUp(Qt::LeftButton);
        const QPoint at = event.position().toPoint();
        ImageViewerMouseMove(at.x(), at.y());
    };
    ImageViewer->OnMouseUp = [this](QMouseEvent& event) { ImageViewerMouseUp(event.button()); };
    ConnectHandlers();
    // Before the settings move the track bars, so the adjustments they set are published.
    CreateJobs();
    ConnectJobHandlers();

    FFramePosInPixels = {0, 0};
    FDragging = false;

    // Set directly, because a track bar already at 0 sends no change signal and its handler would
    // not fill them in.
    FBrightness = 0;
    FSContrast = 0.0;
    FGamma = 1.0;
    for (QSlider* trackBar : {TrackBar1, TrackBar2, TrackBar3})
        trackBar->setValue(0);

    // Measured on ColorBox1 alone and used for both lists, so that they open equally wide.
    ColorboxItemWidth = MeasureColorListWidth(ColorBox1, QStringLiteral("Оранжевый"));
    for (TColorBox* box : {ColorBox1, ColorBox2})
        box->view()->setMinimumWidth(ColorboxItemWidth);

    connect(qApp, &QApplication::focusChanged, this, &TForm1::ActiveControlChanged);

    // The first pane starts closed and the second takes all the room.
    Splitter1->setSizes({0, 1});

    LoadSettings();

    // After LoadSettings, so that the boxes show the frame size as it stands once the settings are
    // read.
    SpEdWidth->SetValue(FFrameSizeInPixels.X);
    SpEdHeight->SetValue(FFrameSizeInPixels.Y);

    // While FCachedBitmap is null, the image's buttons and track bars are disabled.
    UpdateButtons();

    for (TActivityIndicator* indicator : {ActivityIndicator1, ActivityIndicator2}) {
        indicator->StopAnimation();
        indicator->hide();
    }

    // A filter on the application sees the events of every object in the user-interface thread,
    // not just this window's. It goes in late, so the events sent while the window is being built
    // do not pass through it.
    qApp->installEventFilter(this);
    FHooksInstalled = true;

    setAcceptDrops(true);

    setWindowTitle(QString::fromStdString(BaseWindowTitle()));

    WebBrowser1->hide();
    if (FlagShowHelp)
        ShowHelp();

    // Last, when the controls have their icons and hints.
    DrawHintRules();
}

void TForm1::FormDestroy()
{
    // Job steps still to come are dropped, and a render under way is waited for.
    StopJobs();
    // Only after StopJobs, when no render is still under way.
    FCachedBitmap.reset();

    if (FHooksInstalled) {
        // The child widgets are destroyed after this method, and focus changes or events sent then
        // must not reach a window already partly gone. FHooksInstalled keeps this from being
        // undone twice.
        qApp->removeEventFilter(this);
        disconnect(qApp, &QApplication::focusChanged, this, &TForm1::ActiveControlChanged);
        FHooksInstalled = false;
    }

    // The controls still exist here, as QWidget deletes its children only after the window's own
    // destructor has run, so their values can still be read.
    SaveSettings();

    FRoll.Clear();
    setAcceptDrops(false);
}
