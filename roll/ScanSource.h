#pragma once
// A scan of the batch opened for the overview or for "save all": mapped once,
// its samples read where they lie when the file's layout allows, else decoded
// once; or the window's own image of the shown scan, turned as the user turned it.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CropPlan.h"
#include "CropTIFFUnit.h"
#include "FilmFrameSearch.h"
#include "SampleArray.h"

// The shown scan as the window holds it.
struct TShownScan {
    TSharedSamples Words;
    std::int32_t Width = 0, Height = 0, Samples = 0;
    std::uint16_t Photometric = 0;
    bool IsBigEndian = false;
    bool OriginalOrientation = true;
    TTIFFTagList Tags, ExifInteropTags;
    TSaveFormat Format;            // the source's packing, kept by the save
    std::vector<TTIFFPage> Pages;  // the source's pages of the image's size, turned with it
};

class TScanSource {
public:
    // Throws what opening, mapping and reading the file throw.
    explicit TScanSource(const std::string& fileName);
    explicit TScanSource(TShownScan shown);
    ~TScanSource();
    TScanSource(const TScanSource&) = delete;
    TScanSource& operator=(const TScanSource&) = delete;

    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    std::int32_t Samples() const { return FSamples; }
    std::uint16_t Photometric() const { return FPhotometric; }
    std::span<const std::uint16_t> Words() const { return FWords; }

    // The finder on the samples, the user's frame turned to the scan first.
    TFilmFrames FindFrames(const TFilmFrameSearch& search) const;
    // One rectangle into a new file by the crop-and-save rules: the same tags, the same atomic write.
    // `uncompressed`: "Сохранять без сжатия" as it is when the cut starts.
    void SaveCut(const std::string& path, const TCropRect& rect, bool noTags, bool uncompressed) const;

private:
    std::optional<TMappedTIFF> FFile;
    TShownScan FShown;  // decoded or the window's: the samples and what a save needs of the source
    std::span<const std::uint16_t> FWords;
    std::int32_t FWidth = 0, FHeight = 0, FSamples = 0;
    std::uint16_t FPhotometric = 0;
};

// A scan opened for "save all", and its frames when they had to be searched.
struct TOpenedScan {
    std::shared_ptr<const TScanSource> Source;
    std::optional<TFilmFrames> Frames;
};
