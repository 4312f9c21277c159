#pragma once
// The background part of loading a file: samples, tags and the first
// display bitmap, as one value that the window installs whole.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Adjustments.h"
#include "CropTIFFUnit.h"
#include "DisplayBitmap.h"
#include "FilmFrameSearch.h"
#include "OpenScan.h"
#include "SampleArray.h"
#include "TagListRows.h"

struct TLoadResult {
    TOpenScan Scan;                    // what every later crop of the file cuts
    std::vector<TTagListRow> TagRows;  // the tag panel's rows, header first
    TAdjustments Adjustments;          // what the bitmap was rendered with
    TSharedBitmap Bitmap;
    std::optional<TFilmFrames> FilmFrames;  // only when a search was wanted
};

// Reads the file, then takes the adjustments as they are at that moment and
// renders; then looks for the film frame when asked. Throws what the reader,
// the renderer or the finder throws.
TLoadResult LoadImageFile(const std::string& fileName, const TPublishedAdjustments& adjustments,
                          const TFilmFrameSearch& search = {});
