#pragma once
// Everything the window keeps from one run to the next in "Vellora.ini". The
// initial values below are the defaults; the keys and the ranges applied on
// reading are one table in Settings.cpp. The window maps fields to controls.
#include <cstdint>
#include <string>

#include "ColourText.h"
#include "RatioLock.h"

class TIniDocument;

inline constexpr std::int32_t kOverviewMinHeight = 60;
inline constexpr std::int32_t kOverviewMaxHeight = 600;
inline constexpr std::int32_t kOverviewDefaultHeight = 150;

struct TSettings {
    // [Window]
    std::int32_t WindowWidth = 900;  // outer size; never below the window's minimum
    std::int32_t WindowHeight = 600;
    bool WindowMaximized = false;       // when saved maximized, Width and Height are not written
    std::int32_t ListViewHeight = 200;  // height of the tag list when opened
    bool FlagShowHelp = true;           // read only: always written as 0
    // [Folders]
    std::string OpenDir;  // open dialog's start; filled with a fallback on reading
    std::string SaveDir;  // FOutputFolder, may be empty
    // [UI]
    TRatioLock LockRatio = TRatioLock::Locked;  // stored as 0 locked, 1 free
    std::int32_t ComboBoxIndex = 0;             // -1 none; see ResolveTemplateSelection
    std::int32_t FrameWidth = 1650;             // SpEdWidth
    std::int32_t FrameHeight = 1100;            // SpEdHeight
    bool NoTags = false;                        // chkNoTags
    bool FindFilmFrame = false;                 // chkFindFrame: a scan from the batch gets the frame on its film frame
    bool LoupeOnMove = true;                    // chkLoupe: the loupe shows the true pixels while the frame moves
    bool OverviewShown = true;                  // the overview strip under the view, for a batch of several scans
    std::int32_t OverviewHeight = kOverviewDefaultHeight;
    bool SaveUncompressed = false;  // chkUncompressed: saved files are written without compression
    TColour FrameColor1 = MakeColour(255, 255, 0);
    TColour FrameColor2 = MakeColour(0, 0, 0);
    std::int32_t FrameDash = 36;   // UpDnDash
    std::int32_t FrameBlank = 18;  // UpDnBlank
    // [Output], unquoted
    std::string Prefix = "[] ";
    std::string Postfix;
    // [HotKey]
    bool TrimSpace = true;      // Chk_Space
    bool TrimCtrlEnter = true;  // Chk_CtrlEnter
    bool TrimAltC = false;      // Chk_AltC
    bool NextTab = true;        // ChkTabNext
    bool NextPg = true;         // ChkPgNext
    bool NextAD = false;        // ChADNext
    bool NoModif = false;       // Chk_NoModif
    // [DisplaySettings], track-bar positions
    std::int32_t Brightness = 0;  // TrackBar1
    std::int32_t SContrast = 0;   // TrackBar2
    std::int32_t Gamma = 0;       // TrackBar3

    friend bool operator==(const TSettings&, const TSettings&) = default;
};

inline constexpr std::int32_t kMinWindowWidth = 900;
inline constexpr std::int32_t kMinWindowHeight = 600;
// The tag list counts as closed below this height.
inline constexpr std::int32_t kTagListOpenHeight = 30;

// Reads every key, applying defaults and ranges. An empty OpenDir falls back to the
// documents folder, then to the executable's folder.
TSettings ReadSettings(const TIniDocument& ini, const std::string& documentsFolder,
                       const std::string& executableFolder);
// Writes every key in the order a new file shows them; other keys stay as they are.
void WriteSettings(TIniDocument& ini, const TSettings& settings);

// The height to store: the list's present one when open, else the remembered one.
std::int32_t ListViewHeightToSave(std::int32_t presentHeight, std::int32_t rememberedHeight);
