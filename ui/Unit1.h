#pragma once
// The map of the code: docs/ARCHITECTURE.md.
// The main window: it owns every piece of the running program's state; its
// members live in one source file per concern (Form1*.cpp).
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "ArrowStep.h"
#include "CropTIFFUnit.h"
#include "DisplayBitmap.h"
#include "FilmFrameSearch.h"
#include "HelpViewer.h"
#include "ImageTransform.h"
#include "KeyCommands.h"
#include "KeyRegime.h"
#include "LoadWork.h"
#include "OpenScan.h"
#include "Loupe.h"
#include "Overview.h"
#include "Point.h"
#include "RatioLock.h"
#include "RenderWorker.h"
#include "SampleArray.h"
#include "RollSession.h"
#include "ScanFrames.h"
#include "ViewGeometry.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPainter;
class QProgressBar;
class QPushButton;
class QSlider;
class QSplitter;
class QTabWidget;
class QWheelEvent;
class QTreeWidget;
class TActivityIndicator;
class TColorBox;
class TDialogs;
class TOverviewStrip;
class TSaveAllRun;
class TScanSource;
class TSpinEdit;
class TStatusBar;
class TUpDown;
class TViewPicture;
class TUiHandOver;
struct TJobFailure;
struct TTransformResult;

// The image view: paints itself entirely through OnPaintContent and can take
// the keyboard focus without being a tab stop. Qt holds the mouse for it
// while a button is down, so a drag follows the mouse outside the view.
class TImageBox : public QWidget {
    Q_OBJECT
public:
    using TPaintEvent = std::function<void(QPainter&)>;
    using TMouseEvent = std::function<void(QMouseEvent&)>;

    explicit TImageBox(QWidget* AOwner);

    TPaintEvent OnPaintContent;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The enabled state of the ten buttons that the busy state disables, saved
// when it begins.
struct TButtonEnabledState {
    bool BtnOpen = false;
    bool BtnSaveFolder = false;
    bool BtnRotLeft = false;
    bool BtnRotRight = false;
    bool BtnRotate = false;
    bool BtnFlip = false;
    bool BtnSave = false;
    bool BtnPrevious = false;
    bool BtnNext = false;
    bool BtnInvert = false;
};

// How the window is set up; the defaults are the program's.
struct TForm1Options {
    // Where "Vellora.ini" and "VelloraFrames.txt" live; empty: ProgramSettingsFolder().
    QString SettingsFolder;
    // Answers every modal dialog; null: the Qt dialogs.
    std::shared_ptr<TDialogs> Dialogs;
    // What the render worker renders with; null: RenderImage.
    TRenderFunction Render;
    // Looks for the film frames; null: FindFilmFramesOrDecline.
    TFilmFrameFinder FindFrame;
    // Reads the next scan ahead; null: ReadAheadInBackground.
    std::function<void(const std::string& fileName)> ReadAhead;
};

// Which of the two frame-size fields changed.
enum class TFrameSide { Width, Height };

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(TForm1Options options = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- Busy state and buttons (Form1Busy.cpp)
    void SetBusyState(bool busy);
    void UpdateButtons();
    bool IsBusy() const { return FBusy; }
    void DrawHintRules();
    void StatusBar1Click();
    QString StatusText() const;
    void SetStatusText(const QString& text);

    // ---- Installing and releasing images (Form1Image.cpp)
    // What a load's success step does to the window. fileName is the full
    // path; distFolder the title's label in front of the name, empty for a
    // source file.
    void InstallLoadedImage(TLoadResult&& image, const QString& fileName, const QString& distFolder = {});
    void ReleaseImage(bool releaseTags);
    // The size labels in front of the frame-size fields.
    void ShowImageSize(std::int32_t width, std::int32_t height);

    // ---- The view (Form1View.cpp)
    void ImageViewerPaintContent(QPainter& canvas);
    static void DrawDashedRect(QPainter& canvas, const TViewRect& rect, const QColor& colour1, const QColor& colour2,
                               std::int32_t dashLength, std::int32_t gapLength);
    static void DrawFrameOutline(QPainter& canvas, const TViewRect& rect, const QColor& colour);
    void UpdateStatusText();

    // ---- Frame positioning (Form1Frame.cpp)
    void ArrowExecute(QAction* action);
    void ImageViewerMouseDown(Qt::MouseButton button, int X, int Y);
    void ImageViewerMouseMove(int X, int Y);
    void ImageViewerMouseUp(Qt::MouseButton button);
    void DragFrameTo(int X, int Y);
    // Focuses the image as a left click on the view does, without starting a drag.
    void FocusImageView();

    // ---- The loupe over the view while the frame moves (Form1Loupe.cpp)
    void ShowLoupe(TFrameCorner corner, TLoupeHold hold);
    // Zooms up (positive steps) or down and shows the loupe at its corner.
    void ZoomLoupe(int steps);
    // A wheel turn without modifiers over the shown loupe zooms it; true when taken.
    bool LoupeWheel(QWheelEvent& event);

    // ---- Modifier keys and key forwarding (Form1Keys.cpp)
    std::int32_t ArrowStep() const;
    void ForwardKeyToActiveControl(int key);
    // True when the key was consumed.
    bool FormKeyDown(QKeyEvent& event);
    void FormKeyUp(QKeyEvent& event);
    void ActiveControlChanged(QWidget* previous, QWidget* now);

    // ---- Frame size controls (Form1Sizes.cpp)
    // One handler behind both fields: the frame grows about its centre, and a
    // locked ratio sets the field across.
    void SizeFieldChange(TFrameSide side);
    void BtnLockRatioClick();
    void SetRatioLock(TRatioLock lock);
    void BitBtn2Click();
    void ComboBox1Change();
    void SyncTemplateSelection();
    void FitFrameToImage();
    void ShowAspectRatio();

    // ---- The film frame and the next scan (Form1FilmFrame.cpp)
    void BtnFindFrameClick();
    // Declined on load, the frame stays centred; declined on demand, it stays where the user put it.
    // Several frames found: the one the arrival names, the first on demand.
    void PlaceFrameOnFilmFrame(const TFilmFrames& found, const TFrameArrival& arrival = {});
    // Puts the crop frame on that frame of the shown scan and tells it in the status bar.
    void PlaceOnScanFrame(int index);
    // Where next or previous go from here: a frame of this scan or another file.
    TBatchStep StepFromHere(TStepDirection direction) const;
    void TakeStep(const TBatchStep& step);
    void ShowFilmFrameNote(const std::string& note);
    void ReadAheadNextScan();

    // ---- The overview strip of the batch's scans (Form1Overview.cpp)
    void OverviewExecute();
    bool OverviewShown() const;
    void SetOverviewHeight(int height);
    // A new batch: every scan pending, read one at a time after the first is shown.
    void StartOverview();
    void ReadNextForOverview();
    void OverviewScanClicked(int scan, int frame);
    // The crop frame moved by the user on the shown scan of the batch.
    void FrameMovedByHand();
    void ShowCurrentInOverview();

    // ---- Saving every frame of the batch (Form1SaveAll.cpp)
    void SaveAllExecute();
    bool SaveAllRunning() const { return FRoll.SaveAllRunning(); }
    // Esc: the file being written is finished, then the run ends with its summary.
    void StopSaveAll();

    // ---- The frame's colours, dash and gap (Form1FrameLook.cpp)
    void ColorBox1Change();
    void UpDnDashChangingEx(int newValue);
    void UpDnBlankChangingEx(int newValue);

    // ---- Settings (Form1Settings.cpp)
    void LoadSettings();
    void SaveSettings();

    // ---- Jobs (Form1Load.cpp, Form1Crop.cpp, Form1Transform.cpp, Form1Render.cpp)
    // arrival: which of the frames found on a batch scan the crop frame goes to.
    void DisplayTIFFAsync(const QString& FileName, const QString& DistFolder = QString(),
                          const TFrameArrival& arrival = {});
    void CropByFrame(bool DoCrop);
    // Where the crop key and save all put their files and how they name them, as the settings page says.
    TCutNaming CutNaming() const;
    void PerformImageTransform(TTransformType Transform);
    void RequestRender();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    // The render worker's latest request number, and whether a run is under way.
    std::int32_t WorkerVersion() const;
    bool WorkerBusy() const;
    TAdjustments CurrentAdjustments() const { return {FBrightness, FSContrast, FGamma}; }

    // ---- File list and navigation (Form1Files.cpp)
    void BtnOpenClick();
    void BtnSaveFolderClick();
    void btnNextClick();
    void BtnPreviousClick();
    void GoToFile(int Index, const TFrameArrival& arrival = {});
    void UpdateNavigationCaptions(int Index);
    void OpenFileList(const QStringList& files);
    // The direct-jump menu of btnNext and BtnPrevious, rebuilt for the button it opens on.
    void PopupMenu3Popup(QWidget* PopupComponent);
    void JumpMenuItemClick(QAction* Item);

    // ---- Help browser (Form1Help.cpp)
    void ShowHelp();
    void HideHelp();
    void HelpExecute();

    // ---- Commands and their keys (Form1Commands.cpp, Form1KeyBindings.cpp)
    void TagsExecute();
    void OnlySaveExecute();
    void EscapeExecute();
    void ReloadExecute();
    // Sender null: a shortcut's click; otherwise the button itself.
    void BtnSaveClick(QObject* Sender);
    // The button whose command this is, if any: the command runs only while it is enabled.
    QPushButton* CommandButton(TCommand command) const;
    QAction* CommandAction(TCommand command) const;
    THotkeySwitches HotkeySwitches() const;

    // ---- Tag panel (Form1Tags.cpp)
    void btnTagsClick();
    int TagListHeight() const;
    void ListView1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& at);
    void ListView1MouseMove(Qt::MouseButtons buttons, const QPoint& at);
    void ListView1MouseUp(Qt::MouseButton button);
    void CopyAllTags();
    void CopySelectedTags();
    void N1Click();
    void N2Click();

    // ---- Reset menu of the display adjustments (Form1Adjust.cpp)
    void PopupMenu2Popup(QWidget* PopupComponent);
    void N3Click();
    void N4Click();

    // ---- The colour lists' first drop-down (Form1FrameLook.cpp)
    void ColorBox1DropDown(TColorBox* box);
    int RenameCustomColorItem(TColorBox* box);

    // ---- Controls: status bar, pages, left panel
    TStatusBar* StatusBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;  // "Обрезка"
    QWidget* TabSheet2 = nullptr;  // "Настройки"
    QWidget* Panel1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QWidget* ViewArea = nullptr;
    TImageBox* ImageViewer = nullptr;
    TLoupe* Loupe = nullptr;
    THelpViewer* WebBrowser1 = nullptr;
    TOverviewStrip* OverviewStrip = nullptr;
    QProgressBar* SaveAllProgress = nullptr;

    // ---- Page "Обрезка"
    QPushButton* BtnOpen = nullptr;
    QPushButton* btnTags = nullptr;
    QPushButton* BtnSaveFolder = nullptr;
    QPushButton* BtnRotLeft = nullptr;
    QPushButton* BtnRotRight = nullptr;
    QPushButton* BtnRotate = nullptr;
    QPushButton* BtnFlip = nullptr;
    QPushButton* BtnInvert = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* lblWidth = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BtnLockRatio = nullptr;
    TSpinEdit* SpEdWidth = nullptr;
    QLabel* lblHeight = nullptr;
    TSpinEdit* SpEdHeight = nullptr;
    QPushButton* BtnFindFrame = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* lblApproximate = nullptr;
    QLabel* lblAspectRatio = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnPrevious = nullptr;
    QPushButton* btnNext = nullptr;
    TActivityIndicator* ActivityIndicator1 = nullptr;
    QWidget* BottomStack = nullptr;
    QLabel* Label14 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label4 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QLabel* Label16 = nullptr;
    QSlider* TrackBar3 = nullptr;

    // ---- Page "Настройки"
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* EdPrefix = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EdPostfix = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* chkNoTags = nullptr;
    QCheckBox* chkFindFrame = nullptr;     // "Ставить рамку на кадр плёнки"
    QCheckBox* chkLoupe = nullptr;         // "Лупа при сдвиге рамки"
    QCheckBox* chkUncompressed = nullptr;  // "Сохранять без сжатия"
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label5 = nullptr;
    TColorBox* ColorBox1 = nullptr;
    TColorBox* ColorBox2 = nullptr;
    QLabel* lblUpDnDash = nullptr;
    TUpDown* UpDnDash = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblUpDnBlank = nullptr;
    TUpDown* UpDnBlank = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label7 = nullptr;
    QCheckBox* Chk_CtrlEnter = nullptr;
    QCheckBox* Chk_Space = nullptr;
    QCheckBox* Chk_AltC = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label8 = nullptr;
    QCheckBox* ChkPgNext = nullptr;
    QCheckBox* ChkTabNext = nullptr;
    QCheckBox* ChADNext = nullptr;
    QFrame* Bevel2 = nullptr;
    QCheckBox* Chk_NoModif = nullptr;
    QFrame* InfoPanel = nullptr;
    TActivityIndicator* ActivityIndicator2 = nullptr;

    // ---- Actions: the frame's arrow commands
    QAction* Left = nullptr;
    QAction* Right = nullptr;
    QAction* Up = nullptr;
    QAction* Down = nullptr;

    // ---- Context menus of the tag list and of the track bars
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;  // "Скопировать всё"
    QAction* N2 = nullptr;  // "Скопировать выделенное"
    QMenu* PopupMenu2 = nullptr;
    QAction* N3 = nullptr;  // "Сбросить ..."
    QAction* N4 = nullptr;  // "Сбросить всё"

    // ---- The direct-jump menu
    QMenu* PopupMenu3 = nullptr;

    // ---- State
    QString FInputFile;
    QString FCroppedFile;
    // The batch, the current scan and its frames, every scan's frames for the overview, save all.
    TRollSession FRoll;
    // A scan of the batch as the window names files; empty outside the batch.
    QString BatchFile(int index) const { return QString::fromStdString(FRoll.File(index)); }
    QStringList BatchFiles() const;
    bool FImageHasFocus = false;
    TButtonEnabledState ButtonEnabledState;

    // The adjustments as the track bars set them; the render worker keeps
    // its own lock, request number and flags.
    int FBrightness = 0;
    double FSContrast = 0.0;
    double FGamma = 1.0;

    TSharedBitmap FCachedBitmap;
    // The shown image, from its load to its save: samples, byte order, tags,
    // packing, pages and how far it is turned.
    TOpenScan FScan;

    TPoint FFrameSizeInPixels;
    TPoint FFramePosInPixels;
    // What the last film-frame search did; the status bar tells it while the
    // frame stays where that search left it.
    QString FFilmFrameNote;
    TPoint FFilmFrameNotePos, FFilmFrameNoteSize;
    bool FOverviewShownForBatches = true;  // the setting
    bool FOverviewShownForOne = false;     // shown by the user for this batch of one
    int FOverviewHeight = 150;
    double FCurrentScale = 0;
    bool FDragging = false;
    TPoint FDragOffset;

    long double FAspectRatio = 1.5L;
    TRatioLock RatioLock = TRatioLock::Locked;
    std::int32_t TemplateWidth = 0;
    std::int32_t TemplateHeight = 0;

    TShiftState LastShiftState = 0;
    int ColorboxItemWidth = 0;
    QColor FColorBox1Selected;
    QColor FColorBox2Selected;

    int ListViewHeight = 200;
    bool FlagShowHelp = true;

    // Drag selection in the tag list.
    bool FSelecting = false;
    int FSelectionAnchor = -1;
    int FSelectionLast = -1;
    QString FOpenDir;  // where the open dialog starts
    QString FOutputFolder;
    QString FSaveFolderStart;  // where the folder dialog starts

    TDialogs& Dialogs() const { return *FDialogs; }
    QString SettingsFolder() const { return FSettingsFolder; }

signals:
    // A command ran by its key or action, past its button's enabled check.
    void CommandRan(TCommand command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dragged from the file manager start a batch (Form1Drop.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool HandleFileDrag(QObject* watched, QEvent* event);

private:
    // Creation and destruction, in the order the window needs them (Form1Create.cpp).
    void FormCreate();
    void FormDestroy();
    // The controls and their places (Form1Layout*.cpp).
    void BuildLayout();
    void BuildCropPage();
    void BuildSettingsPage();
    void BuildActions();
    void ConnectHandlers();
    int MeasureColorListWidth(TColorBox* box, const QString& sample) const;
    // Everything the window sees before the focused control (Form1Keys.cpp).
    bool HandleAppMessage(QObject* watched, QEvent* event);
    bool IsWindowShortcut(const QKeyEvent& event) const;
    void RecordShiftState(const QKeyEvent& event);
    bool HandleKeyDown(QKeyEvent& event);
    bool HandleWheel(QWheelEvent& event);
    void TabKeyDown();
    bool RunCommandKey(const QKeyEvent& event);
    void ApplyPlainKey(TPlainKeyEffect effect);
    // Focuses the image for the frame's look or Tab, bringing the view back from under the help.
    void FocusShownImage();
    // Commands, tag panel, reset menu and colour lists, set up with the controls.
    void BuildCommands();
    void RunCommand(TCommand command);
    // PgUp or PgDn: the button with the image focused, else the focused control's own key.
    void PageKeyExecute(TCommand command, int key);
    void SetUpTagPanel();
    void SetUpOverview();
    void SetUpResetMenu();
    void SetTagListHeight(int height);
    void Splitter1Moved();
    int TagListRowAt(const QPoint& at) const;

    // The jobs' machinery, created with the window and stopped first at its
    // end (Form1Jobs.cpp); the steps that end each job (Form1Load.cpp,
    // Form1Crop.cpp, Form1Transform.cpp).
    void CreateJobs();
    void ConnectJobHandlers();
    void StopJobs();
    void PublishAdjustments();
    void LoadSucceeded(TLoadResult& result, const QString& fileName, const QString& distFolder,
                       const TFrameArrival& arrival);
    void LoadFailed(const TJobFailure& failure);
    void CropSaved(const QString& croppedFile, int savedWidth, int savedHeight);
    void CropFailed(const TJobFailure& failure);
    void TransformSucceeded(TTransformResult& result, TTransformType transform, TPoint frameSize, TPoint framePos);
    void TransformFailed(const TJobFailure& failure);
    void FillTagList(const std::vector<TTagListRow>& rows);
    // Save all's steps: the run says what comes next, these start its jobs.
    void SaveAllNextStep();
    void SaveAllOpenScan(int index);
    void SaveAllWriteCut(const TSaveAllCut& cut);
    void FinishSaveAll();

    std::shared_ptr<TDialogs> FDialogs;
    QString FSettingsFolder;
    TViewPicture* FViewPicture = nullptr;
    bool FBusy = false;
    bool FHooksInstalled = false;
    bool FForwardingKey = false;
    // The commands' actions, one a row of kCommands (CommandAction).
    std::array<QAction*, kCommands.size()> FCommandActions{};
    QWidget* FResetMenuTrackBar = nullptr;  // the track bar the reset menu opened on
    // Where the keyboard was before the help took it.
    QPointer<QWidget> FFocusBeforeHelp;
    bool FImageFocusBeforeHelp = false;

    // ---- Jobs
    std::shared_ptr<TUiHandOver> FJobHandOver;
    std::shared_ptr<TPublishedAdjustments> FPublishedAdjustments;
    std::unique_ptr<TRenderWorker> FRenderWorker;
    TRenderFunction FRender;  // null: RenderImage
    TFilmFrameFinder FFindFilmFrame;
    std::function<void(const std::string&)> FReadAhead;
    bool FSearchingFilmFrame = false;
    // The overview's reading: one scan at a time; a new batch drops the old one's results.
    int FOverviewBatch = 0;
    bool FOverviewReading = false;
    std::shared_ptr<const TScanSource> FSaveAllSource;  // the scan save all cuts now
    // The file whose image is shown; a failed load goes back to it.
    QString FShownFile;
};
