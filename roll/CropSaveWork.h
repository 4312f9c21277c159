#pragma once
// The background part of crop-and-save: check the rectangle, make the new
// file's tag set and write the rectangle's rows straight into the file.
#include <cstdint>
#include <string>
#include <vector>

#include "CropPlan.h"
#include "CropTIFFUnit.h"
#include "OpenScan.h"
#include "SampleArray.h"

// Everything the worker needs, taken on the user-interface thread when the
// job starts, so the worker reads nothing of the window.
struct TCropSaveRequest {
    std::string CroppedFile;
    TSharedSamples Words;
    std::int32_t ImageWidth = 0, ImageHeight = 0, Samples = 0;
    TCropRect Rect;
    bool IsBigEndian = false;
    double RemainingPercent = 100.0;
    bool NoTags = false;              // "Обрезать лишние теги" as it was at the start
    bool OriginalOrientation = true;  // not rotated, mirrored an even number of times
    TTIFFTagList Tags;                // the source's flat tag list
    TTIFFTagList ExifInteropTags;     // the Interoperability directory under its EXIF
    TSaveFormat Format;               // the source's packing, or plain 16-bit when asked for none
    std::vector<TTIFFPage> Pages;     // the source's pages of the image's size, transformed with it
    bool Uncompressed = false;  // "Сохранять без сжатия": Format and the pages' without compression
    // The user's, taken where the request is made, on the user-interface thread.
    std::string TimeSeparator = GetRegionalSettings().TimeSeparator;
};

// The one request for a rectangle of an open scan, whichever thread cuts it:
// the time separator is the one the program set from the user's at its start.
TCropSaveRequest CutRequest(const TOpenScan& scan, const std::string& croppedFile, const TCropRect& rect, bool noTags,
                            bool uncompressed);

// Returns the path written. Throws what the frame check, the tag
// preparation and the writer throw; on failure the target file is as it was.
std::string CropAndSave(const TCropSaveRequest& request);

// The same file cut straight from a source whose rows lie in place
// (TMappedTIFF::RowsLieInPlace: plain 16-bit strips, nothing to transform).
void CropAndSaveInPlace(const TMappedTIFF& source, const std::string& croppedFile, const TCropRect& rect, bool noTags);

// The same file cut from a source decoded a band at a time
// (TMappedTIFF::CutsInBands), never held whole.
void CropAndSaveInBands(const TMappedTIFF& source, const std::string& croppedFile, const TCropRect& rect, bool noTags,
                        bool uncompressed);
