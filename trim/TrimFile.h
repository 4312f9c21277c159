#pragma once
// One source file of a run: read it, find where to cut, write each cut.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CropPlan.h"
#include "FilmFrames.h"
#include "ImageTransform.h"
#include "Point.h"

// What every file of a run shares.
struct TTrimJob {
    std::optional<TCropRect> Rect;  // none: the frame goes on each film frame found
    TPoint FrameSize;
    bool Centre = false;                     // a scan without a film frame gets the frame centred
    std::vector<TTransformType> Transforms;  // applied in this order before cutting
    std::string OutputFolder;                // empty: the source's own folder
    std::string Prefix, Postfix;
    bool NoTags = false;
    bool Uncompressed = false;  // saved without compression whatever the source's
    bool DryRun = false;
    bool SkipExisting = false;  // an output already there is complete: it is kept, not written again
    TFramesFinder Finder;       // null: FindFrames
};

struct TTrimmed {
    std::string Path;
    TCropRect Rect;           // in the source after the transforms
    std::uint64_t Bytes = 0;  // 0 in a dry run
    bool Existed = false;     // kept from an earlier run
};

enum class TTrimStatus { Written, Skipped, NoFrame, Refused, Failed };

struct TFileOutcome {
    TTrimStatus Status = TTrimStatus::Written;
    std::vector<TTrimmed> Written;      // in a dry run: what would be written
    std::vector<std::string> Problems;  // Russian, one line each
    double Seconds = 0;
};

// Whether an output may be written: "" when it may, else the Russian reason.
using TOutputClaim = std::function<std::string(const std::string& outputPath)>;

// Never throws: every failure becomes a problem of the outcome.
TFileOutcome TrimFile(const std::string& source, const TTrimJob& job, const TOutputClaim& claim);
