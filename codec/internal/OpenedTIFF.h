#pragma once
// A TIFF file mapped read-only with its structure parsed and its strips
// checked: what the pixel loader and the in-place cut both start from.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PlatformFiles.h"
#include "TIFFReader.h"

// "Файл не найден: <name>" for a missing file or a folder.
void RefuseMissingFile(const std::string& fileName);

// The packing of a parsed image or page, as a save keeps it.
TSaveFormat SourceFormatOf(const TFileStructure& structure);

class TOpenedTIFF {
public:
    // Maps and parses an existing file (see RefuseMissingFile).
    // `originalHadRowsPerStrip` as ParseFileStructure sets it.
    TOpenedTIFF(const std::string& fileName, bool& originalHadRowsPerStrip);
    ~TOpenedTIFF();
    TOpenedTIFF(const TOpenedTIFF&) = delete;
    TOpenedTIFF& operator=(const TOpenedTIFF&) = delete;

    platform::TFileHandle Handle() const { return FHandle; }
    const platform::TMappedView& View() const { return FView; }
    std::span<const std::uint8_t> Bytes() const { return {FView.Data(), std::size_t(FSize)}; }
    TFileStructure& Structure() { return FStructure; }
    const TFileStructure& Structure() const { return FStructure; }
    std::uint64_t SampleCount() const { return FSampleCount; }
    // The refusals that come after the parse: too many samples, strips that
    // do not make up the image. Nothing of the samples is read before.
    void CheckSamples() const;
    // Leaves out the pages whose segments do not make up their image or
    // whose samples would take the image and the pages kept before them
    // beyond the cap on samples. Nothing of their samples is read before.
    void CheckPages();
    // The pages checked above, decoded; one whose data turns out damaged is
    // left out.
    std::vector<TTIFFPage> LoadPages() const;

private:
    void Close() noexcept;
    [[noreturn]] void RaiseSystemError(int error);

    platform::TFileHandle FHandle = platform::kNoFile;
    platform::TMappedView FView;
    std::uint64_t FSize = 0;
    TFileStructure FStructure;
    std::uint64_t FSampleCount = 0;
};
