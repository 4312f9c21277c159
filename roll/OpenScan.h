#pragma once
// One scan as the program holds it from its load to its save: the samples
// and everything a saved cut needs of the source, turned with it. The window,
// save all and vellora-trim all cut from this one value.
#include <cstdint>
#include <string>
#include <vector>

#include "CropTIFFUnit.h"
#include "ImageTransform.h"
#include "SampleArray.h"

struct TOpenScan {
    TSharedSamples Words;
    std::int32_t Width = 0, Height = 0, Samples = 0;
    std::uint16_t Photometric = 0;
    bool IsBigEndian = false;        // the source's byte order, kept by the save
    TTIFFTagList Tags;               // the source's flat tag list
    TTIFFTagList ExifInteropTags;    // the Interoperability directory under its EXIF, which the list does not show
    TSaveFormat Format;              // the source's packing, kept by the save
    std::vector<TTIFFPage> Pages;    // the source's pages of the image's size, turned with it
    TImageTransformState Transform;  // how far the samples stand from the file's

    bool IsOpen() const { return Words != nullptr; }
};

// Decodes a file whole. Throws what the reader throws.
TOpenScan LoadOpenScan(const std::string& fileName);
// The same from a file already mapped.
TOpenScan DecodeOpenScan(const TMappedTIFF& file);

// The scan turned, mirrored or inverted, its pages with it. Throws what
// TransformWords throws ("Result too large").
TOpenScan TransformedScan(const TOpenScan& scan, TTransformType transform);
