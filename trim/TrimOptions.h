#pragma once
// What vellora-trim is asked to do by its arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CropPlan.h"
#include "ImageTransform.h"
#include "Point.h"

// The Index-th (from 1) of Count parts of the sorted sources.
struct TShard {
    std::int32_t Index = 1, Count = 1;
    bool operator==(const TShard&) const = default;
};

struct TTrimOptions {
    std::optional<TCropRect> Rect;    // --rect, in the image after the turn
    std::optional<TPoint> FrameSize;  // --frame; with neither, the settings' frame is put on the film frames
    bool Centre = false;
    std::optional<TTransformType> Turn;  // tt90CW, tt90CCW or tt180
    bool Mirror = false;
    bool Invert = false;
    std::string OutputFolder;  // empty: each source's own folder
    std::optional<std::string> Prefix, Postfix;
    bool NoTags = false;
    bool Uncompressed = false;
    int Jobs = 0;  // 0: one per core
    bool DryRun = false;
    std::vector<std::string> Paths;        // files and folders, in the order given
    std::optional<std::string> FilesFrom;  // a list of more paths; "-": standard input
    bool NulSeparated = false;             // -0: the list's paths end with NUL, not a line break
    std::optional<TShard> Shard;
    std::string ReportFile;  // empty: no report
    bool SkipExisting = false;
};

enum class TTrimAction { Run, ShowHelp, ShowVersion, Refuse };

struct TTrimCommand {
    TTrimAction Action = TTrimAction::Run;
    TTrimOptions Options;
    std::string Error;  // a Russian line, for Refuse
};

// The arguments after the program's name. Options take their value as the
// next argument or after "=". Everything after "--", and a lone "-", is a path.
TTrimCommand ParseTrimCommandLine(const std::vector<std::string>& arguments);

std::string TrimHelpText();
std::string TrimVersionText(const std::string& versionText);
// What goes to standard error before the program ends with status 2.
std::string TrimUsageErrorText(const std::string& error);

// The status of a run stopped by SIGTERM.
constexpr int kTrimStoppedStatus = 3;
