// The settings files mapped to the window's controls: read once at creation,
// written once at destruction.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <exception>

#include "ColorBox.h"
#include "Dialogs.h"
#include "FrameTemplates.h"
#include "Hints.h"
#include "PlatformPaths.h"
#include "SettingsFiles.h"
#include "SpinEdit.h"
#include "UpDown.h"
#include "Unit1.h"

namespace {

// Carries the settings between the settings files and the window, in both directions. LoadSettings
// puts the values into the controls and into the fields that mirror them; SaveSettings gathers
// them into a fresh TSettings and writes it with the templates. The plain check boxes go through
// one table, so loading and saving pair the same field with the same box. Loading depends on its
// order: the templates fill the list before one is selected, and the size fields are set while the
// ratio coupling is suspended.
QColor ToQColor(TColour colour) { return QColor(ColourRed(colour), ColourGreen(colour), ColourBlue(colour)); }

// QColor gives each channel as 0 to 255, so the narrowing loses nothing; the alpha channel is not
// kept.
TColour ToColour(const QColor& colour)
{
    return MakeColour(std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue()));
}

// toStdString yields UTF-8, while a path built straight from a narrow string would be read in the
// system code page on Windows.
std::filesystem::path FolderPath(const QString& folder) { return platform::PathFromUtf8(folder.toStdString()); }

QString GetDocumentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// The check boxes whose state is a setting as it stands.
struct TCheckBoxSetting {
    // Pointers to members, not to objects, let the table be constexpr; LoadSettings and
    // SaveSettings apply them to their own TSettings and to this window.
    bool TSettings::*Field;
    QCheckBox* TForm1::*Box;
};

// clang-format off
constexpr TCheckBoxSetting kCheckBoxSettings[] = {
    {&TSettings::NoTags, &TForm1::chkNoTags},
    {&TSettings::FindFilmFrame, &TForm1::chkFindFrame},
    {&TSettings::LoupeOnMove, &TForm1::chkLoupe},
    {&TSettings::SaveUncompressed, &TForm1::chkUncompressed},
    {&TSettings::TrimSpace, &TForm1::Chk_Space},
    {&TSettings::TrimCtrlEnter, &TForm1::Chk_CtrlEnter},
    {&TSettings::TrimAltC, &TForm1::Chk_AltC},
    {&TSettings::NextTab, &TForm1::ChkTabNext},
    {&TSettings::NextPg, &TForm1::ChkPgNext},
    {&TSettings::NextAD, &TForm1::ChADNext},
    {&TSettings::NoModif, &TForm1::Chk_NoModif},
};
// clang-format on

}  // namespace

void TForm1::LoadSettings()
{
    const std::filesystem::path folder = FolderPath(FSettingsFolder);
    // With no templates loaded the list keeps the items it already has.
    if (const auto templates = LoadFrameTemplates(folder)) {
        ComboBox1->clear();
        for (const std::string& line : *templates)
            ComboBox1->addItem(QString::fromStdString(line));
        // Qt selects the first item added to an empty combo box; -1 undoes that, so no template
        // counts as chosen yet.
        ComboBox1->setCurrentIndex(-1);
    }

    const TSettings settings = LoadSettingsFile(folder, GetDocumentsFolder().toStdString());

    resize(settings.WindowWidth, settings.WindowHeight);
    if (settings.WindowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    ListViewHeight = settings.ListViewHeight;
    FOverviewShownForBatches = settings.OverviewShown;
    // Goes through the setter so that a stored height outside the allowed range is clamped.
    SetOverviewHeight(settings.OverviewHeight);
    FlagShowHelp = settings.FlagShowHelp;

    FOpenDir = QString::fromStdString(settings.OpenDir);
    SetHint(BtnOpen, FOpenDir);

    FOutputFolder = QString::fromStdString(settings.SaveDir);
    if (!FOutputFolder.isEmpty()) {
        FSaveFolderStart = FOutputFolder;
        SetHint(BtnSaveFolder, FOutputFolder);
    }

    // Locking takes the ratio from the fields as they stand, which is before the stored sizes
    // arrive, so the ratio is worked out again below.
    SetRatioLock(settings.LockRatio);
    {
        // Without this, a locked ratio would let the stored width rewrite the height through
        // SizeFieldChange, and the template just selected could be cleared.
        TCouplingSuspended suspended(RatioLock);
        ComboBox1->setCurrentIndex(
            ResolveTemplateSelection(settings.ComboBoxIndex, ComboBox1->count(), ComboBox1->currentIndex()));
        SpEdWidth->SetValue(settings.FrameWidth);
        SpEdHeight->SetValue(settings.FrameHeight);
        // SizeFieldChange leaves the ratio alone while suspended, so it is computed here: 3000 by
        // 2000 gives 1.5.
        FAspectRatio = static_cast<long double>(SpEdWidth->Value()) / SpEdHeight->Value();
        ShowAspectRatio();
    }
    FFrameSizeInPixels = {SpEdWidth->Value(), SpEdHeight->Value()};

    EdPrefix->setText(QString::fromStdString(settings.Prefix));
    EdPostfix->setText(QString::fromStdString(settings.Postfix));

    ColorBox1->SetSelected(ToQColor(settings.FrameColor1));
    ColorBox2->SetSelected(ToQColor(settings.FrameColor2));
    FColorBox1Selected = ColorBox1->Selected();
    FColorBox2Selected = ColorBox2->Selected();

    UpDnDash->SetPosition(settings.FrameDash);
    UpDnBlank->SetPosition(settings.FrameBlank);
    // Read back from the controls rather than from the settings, so the labels show what the
    // controls really hold.
    lblUpDnDash->setText(QString::number(UpDnDash->Position()));
    lblUpDnBlank->setText(QString::number(UpDnBlank->Position()));

    for (const TCheckBoxSetting& setting : kCheckBoxSettings)
        (this->*setting.Box)->setChecked(settings.*setting.Field);

    // Qt keeps a slider's value within its range and signals only a real change, so a stored value
    // equal to the present one triggers no handler.
    TrackBar1->setValue(settings.Brightness);
    TrackBar2->setValue(settings.SContrast);
    TrackBar3->setValue(settings.Gamma);
}

void TForm1::SaveSettings()
{
    const std::filesystem::path folder = FolderPath(FSettingsFolder);

    std::vector<std::string> templates;
    templates.reserve(std::size_t(ComboBox1->count()));
    for (int i = 0; i < ComboBox1->count(); ++i)
        templates.push_back(ComboBox1->itemText(i).toStdString());

    TSettings settings;
    settings.WindowMaximized = isMaximized();
    settings.WindowWidth = width();
    settings.WindowHeight = height();
    // A closed panel has height 0, so the remembered open height is passed along with the present
    // one.
    settings.ListViewHeight = ListViewHeightToSave(Splitter1->sizes().value(0), ListViewHeight);
    // Written as false whatever was loaded, so the flag is off for the next start.
    settings.FlagShowHelp = false;
    // Only the choice for batches is stored; the one for a single scan is reset by StartOverview.
    settings.OverviewShown = FOverviewShownForBatches;
    settings.OverviewHeight = FOverviewHeight;
    settings.OpenDir = FOpenDir.toStdString();
    settings.SaveDir = FOutputFolder.toStdString();
    settings.ComboBoxIndex = ComboBox1->currentIndex();
    settings.FrameWidth = SpEdWidth->Value();
    settings.FrameHeight = SpEdHeight->Value();
    settings.LockRatio = RatioLock;
    settings.Prefix = EdPrefix->text().toStdString();
    settings.Postfix = EdPostfix->text().toStdString();
    settings.FrameColor1 = ToColour(ColorBox1->Selected());
    settings.FrameColor2 = ToColour(ColorBox2->Selected());
    settings.FrameDash = UpDnDash->Position();
    settings.FrameBlank = UpDnBlank->Position();
    for (const TCheckBoxSetting& setting : kCheckBoxSettings)
        settings.*setting.Field = (this->*setting.Box)->isChecked();
    settings.Brightness = TrackBar1->value();
    // The sliders' positions are stored, not the values derived from them: a contrast slider at
    // 120 is saved as 120 while FSContrast holds 1.2.
    settings.SContrast = TrackBar2->value();
    settings.Gamma = TrackBar3->value();

    // A failed write must not pass silently: the next start would lose the changes.
    try {
        // An installed program's folder in the user's configuration appears on first need.
        std::error_code ignored;
        // This overload reports through the error code instead of throwing; a folder that could
        // not be made is left to show up in the writes that follow.
        std::filesystem::create_directories(folder, ignored);
        SaveFrameTemplates(folder, templates);
        SaveSettingsFile(folder, settings);
    } catch (const std::exception& error) {
        Dialogs().ShowMessage(this, QString::fromUtf8(error.what()));
    }
}
