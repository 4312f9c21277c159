#pragma once
// What a finished load hands to the window: the samples, their geometry, the
// display bitmap and the tags, all taken over whole without a copy.
#include <QString>
#include <cstdint>
#include <vector>

#include "CropTIFFUnit.h"
#include "DisplayBitmap.h"
#include "SampleArray.h"
#include "TagListRows.h"

struct TLoadedImage {
    TSharedSamples Words;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Samples = 0;
    std::uint16_t Photometric = 0;
    bool IsBigEndian = false;
    TSharedBitmap Bitmap;
    TTIFFTagList Tags;
    TTIFFTagList ExifInteropTags;
    std::vector<TTagListRow> TagRows;  // the tag list's rows, header first
    QString FileName;    // full path
    QString DistFolder;  // title label in front of the name; empty for a source file
};
