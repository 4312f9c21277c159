// The window's frame: status bar along the bottom, the page control on the
// right, and on the left the tag list over the image view (or the help).
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ColorBox.h"
#include "Dialogs.h"
#include "OverviewStrip.h"
#include "SpinEdit.h"
#include "StatusBar.h"
#include "UpDown.h"
#include "Unit1.h"

namespace {

// Creates the form's widgets, nests them in layouts without margins and ties their signals to the
// form's handlers. BuildLayout makes the outer frame and two empty tab sheets, then calls the page
// builders that fill the sheets, and last BuildActions for the keyboard. The pointers are kept in
// members of TForm1, while Qt's parent links own the widgets. ConnectHandlers works on those
// members, so it has to run after BuildLayout; starting values set during building therefore reach
// none of the handlers it connects.
constexpr int kPageControlWidth = 180;
constexpr int kSplitterHeight = 3;
const QColor kViewGrey(128, 128, 128);

}  // namespace

void TForm1::BuildLayout()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Stretch 1 against 0 for the status row: extra window height goes to the body, and the status
    // row keeps its own height.
    root->addLayout(body, 1);

    auto* statusRow = new QHBoxLayout();
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(0);
    root->addLayout(statusRow);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setText(QStringLiteral("Готов к работе"));
    statusRow->addWidget(StatusBar1, 1);
    // Shown only while every frame of the batch is being saved.
    SaveAllProgress = new QProgressBar(this);
    SaveAllProgress->setObjectName(QStringLiteral("SaveAllProgress"));
    // No wider than the page control, so the bar stays within that column. While hidden it takes
    // no room and the status text has the full width.
    SaveAllProgress->setMaximumWidth(kPageControlWidth);
    SaveAllProgress->hide();
    statusRow->addWidget(SaveAllProgress);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    // Panel1 takes whatever the fixed page control leaves: in a form 1000 pixels wide it gets 1000
    // - 180 = 820.
    body->addWidget(Panel1, 1);

    Splitter1 = new QSplitter(Qt::Vertical, Panel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // The splitter is vertical, so the "width" of its handle is measured from top to bottom.
    Splitter1->setHandleWidth(kSplitterHeight);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(true);
    panelLayout->addWidget(Splitter1);

    ListView1 = new QTreeWidget(Splitter1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    Splitter1->addWidget(ListView1);  // its columns and handlers: Form1Tags.cpp

    ViewArea = new QWidget(Splitter1);
    ViewArea->setObjectName(QStringLiteral("ViewArea"));
    auto* areaLayout = new QVBoxLayout(ViewArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    Splitter1->addWidget(ViewArea);
    // Makes an exception to setChildrenCollapsible for index 1, the view area: the tag list can be
    // dragged shut, the image cannot. Indexes follow the order of insertion, so both widgets must
    // be in the splitter before this call.
    Splitter1->setCollapsible(1, false);
    Splitter1->setStretchFactor(0, 0);
    // With factors 0 and 1 the view area takes the extra height when the window grows, and the tag
    // list keeps its own.
    Splitter1->setStretchFactor(1, 1);

    ImageViewer = new TImageBox(ViewArea);
    ImageViewer->setObjectName(QStringLiteral("ImageViewer"));
    QPalette grey = ImageViewer->palette();
    grey.setColor(QPalette::Window, kViewGrey);
    // Set on the viewer and not on ViewArea, because children inherit their parent's palette and
    // the help would turn grey as well. Starting from a copy keeps the viewer's other colour
    // roles.
    ImageViewer->setPalette(grey);
    areaLayout->addWidget(ImageViewer);

    // Hidden until the help is asked for; it keeps the pages' own colours.
    WebBrowser1 = new THelpViewer(ViewArea);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    areaLayout->addWidget(WebBrowser1);

    // Hidden until a batch of several scans is opened (Form1Overview.cpp).
    OverviewStrip = new TOverviewStrip(FRoll.Overview(), ViewArea);
    OverviewStrip->hide();
    areaLayout->addWidget(OverviewStrip);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(kPageControlWidth);
    PageControl1->setUsesScrollButtons(false);
    body->addWidget(PageControl1);

    TabSheet1 = new QWidget();
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // addTab makes the sheet a child of the page control, so it can be created without a parent.
    PageControl1->addTab(TabSheet1, QStringLiteral("Обрезка"));
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Настройки"));
    PageControl1->setCurrentIndex(0);

    // Both sheets must exist by now: the builders use them as parents for their controls.
    BuildCropPage();
    BuildSettingsPage();
    BuildActions();
}

// Makes four arrow actions with eight shortcuts each, 32 in all, then goes on to BuildCommands.
void TForm1::BuildActions()
{
    // Every arrow with every combination of Ctrl, Shift and Alt, the plain key first.
    const Qt::KeyboardModifiers combinations[] = {
        Qt::NoModifier,
        Qt::ControlModifier,
        Qt::ShiftModifier,
        Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier,
        Qt::ControlModifier | Qt::AltModifier,
        Qt::ShiftModifier | Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
    };
    auto makeArrow = [&](const char* name, Qt::Key key) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        QList<QKeySequence> shortcuts;
        for (Qt::KeyboardModifiers modifiers : combinations)
            shortcuts.append(QKeySequence(QKeyCombination(modifiers, key)));
        // The first entry becomes the primary shortcut, the one QAction::shortcut() returns, which
        // is why the plain key leads the list.
        action->setShortcuts(shortcuts);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(true);
        // A shortcut works only once its action is attached to a widget; having the form as parent
        // is not enough.
        addAction(action);
        // The action is captured by value because the connection outlives makeArrow. The signal
        // does not tell which of the eight shortcuts fired, so ArrowExecute learns from its
        // argument only the direction.
        connect(action, &QAction::triggered, this, [this, action] { ArrowExecute(action); });
        return action;
    };
    Left = makeArrow("Left", Qt::Key_Left);
    Right = makeArrow("Right", Qt::Key_Right);
    Up = makeArrow("Up", Qt::Key_Up);
    Down = makeArrow("Down", Qt::Key_Down);
    BuildCommands();
}

void TForm1::ConnectHandlers()
{
    connect(StatusBar1, &TStatusBar::Click, this, &TForm1::StatusBar1Click);
    // The lambda names the side, so both fields can share SizeFieldChange.
    connect(SpEdWidth, &TSpinEdit::Change, this, [this] { SizeFieldChange(TFrameSide::Width); });
    connect(SpEdHeight, &TSpinEdit::Change, this, [this] { SizeFieldChange(TFrameSide::Height); });
    connect(BtnLockRatio, &QPushButton::clicked, this, &TForm1::BtnLockRatioClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    // activated, not currentIndexChanged: only the user's choice applies a template.
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    for (TColorBox* box : {ColorBox1, ColorBox2}) {
        box->ChooseCustomColour = [this](const QColor& current) { return Dialogs().ChooseColour(this, current); };
        connect(box, &TColorBox::Change, this, &TForm1::ColorBox1Change);
        // Both boxes share one handler, so the box itself is passed along. It is captured by
        // value, since the loop variable is gone when the list drops down.
        box->OnDropDown = [this, box] { ColorBox1DropDown(box); };
    }
    // The bool reference is ignored and stays as the up-down passed it; only the coming value
    // reaches the form.
    UpDnDash->OnChangingEx = [this](int coming, bool&) { UpDnDashChangingEx(coming); };
    UpDnBlank->OnChangingEx = [this](int coming, bool&) { UpDnBlankChangingEx(coming); };
    SetUpTagPanel();
    SetUpResetMenu();
    SetUpOverview();
}
