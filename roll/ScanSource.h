#pragma once
// A scan opened to be cut: mapped once, its rectangles written from the rows
// where they lie when the file's layout allows and nothing turns it, or from
// its strips or tiles decoded a band at a time, else from its decoded
// samples; or the window's open scan, turned as the user turned it. The crop key, save all and vellora-trim all cut
// through here.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CropPlan.h"
#include "CropTIFFUnit.h"
#include "FilmFrameSearch.h"
#include "OpenScan.h"

// How a cut is written, as the settings are when it starts.
struct TCutOptions {
    bool NoTags = false;        // "Обрезать лишние теги"
    bool Uncompressed = false;  // "Сохранять без сжатия"
};

class TScanSource {
public:
    // The file, turned as asked, in this order. Throws what opening, mapping
    // and reading the file throw.
    explicit TScanSource(const std::string& fileName, const std::vector<TTransformType>& transforms = {});
    explicit TScanSource(TOpenScan scan);
    ~TScanSource();
    TScanSource(const TScanSource&) = delete;
    TScanSource& operator=(const TScanSource&) = delete;

    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    std::int32_t Samples() const { return FSamples; }
    std::uint16_t Photometric() const { return FPhotometric; }
    // Rows that lie in place but not as this machine reads them, and strips
    // or tiles cut a band at a time, are decoded here, once, and only when the
    // samples are asked for (the finder): a cut rarely needs them.
    std::span<const std::uint16_t> Words() const;

    // The finder on the samples, the user's frame turned to the scan first.
    TFilmFrames FindFrames(const TFilmFrameSearch& search) const;
    // One rectangle into a new file by the crop-and-save rules: the same tags, the same atomic write.
    void SaveCut(const std::string& path, const TCropRect& rect, const TCutOptions& options) const;

private:
    // The file decoded whole, once, when first asked for.
    const TOpenScan& DecodedScan() const;

    std::optional<TMappedTIFF> FFile;
    TOpenScan FScan;  // decoded or the window's; empty while the rows are cut from the file
    std::span<const std::uint16_t> FWords;
    mutable std::once_flag FDecodeOnce;
    mutable TOpenScan FDecoded;
    mutable std::atomic<bool> FDecodedReady{false};
    std::int32_t FWidth = 0, FHeight = 0, FSamples = 0;
    std::uint16_t FPhotometric = 0;
};

// A scan opened for "save all", and its frames when they had to be searched.
struct TOpenedScan {
    std::shared_ptr<const TScanSource> Source;
    std::optional<TFilmFrames> Frames;
};
