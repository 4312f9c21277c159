#include "ScanSource.h"

#include <utility>

#include "CropSaveWork.h"

TScanSource::TScanSource(const std::string& fileName, const std::vector<TTransformType>& transforms)
    : FFile(std::in_place, fileName)
{
    FWidth = FFile->Width();
    FHeight = FFile->Height();
    FSamples = FFile->SamplesPerPixel();
    FPhotometric = FFile->Photometric();
    FWords = FFile->SamplesInPlace();
    // Rows that lie in place are cut from where they lie, and those of strips
    // or tiles decoded a band at a time as each cut needs them. Files whose
    // pages go with the cut and turned scans are decoded once and cut like
    // the window's own.
    if (transforms.empty() && !FFile->HasPages() && (FFile->RowsLieInPlace() || FFile->CutsInBands()))
        return;
    FScan = DecodeOpenScan(*FFile);
    for (const TTransformType transform : transforms)
        FScan = TransformedScan(FScan, transform);
    FWidth = FScan.Width;
    FHeight = FScan.Height;
    FWords = FScan.Words->span();
}

TScanSource::TScanSource(TOpenScan scan) : FScan(std::move(scan))
{
    FWidth = FScan.Width;
    FHeight = FScan.Height;
    FSamples = FScan.Samples;
    FPhotometric = FScan.Photometric;
    if (FScan.IsOpen())
        FWords = FScan.Words->span();
}

TScanSource::~TScanSource() = default;

std::span<const std::uint16_t> TScanSource::Words() const
{
    if (!FWords.empty() || !FFile || FScan.IsOpen())
        return FWords;
    return DecodedScan().Words->span();
}

const TOpenScan& TScanSource::DecodedScan() const
{
    std::call_once(FDecodeOnce, [this] {
        FDecoded = DecodeOpenScan(*FFile);
        FDecodedReady = true;
    });
    return FDecoded;
}

TFilmFrames TScanSource::FindFrames(const TFilmFrameSearch& search) const
{
    return SearchFilmFrames(search, Words(), FWidth, FHeight, FSamples, FPhotometric);
}

void TScanSource::SaveCut(const std::string& path, const TCropRect& rect, const TCutOptions& options) const
{
    if (FScan.IsOpen()) {
        CropAndSave(CutRequest(FScan, path, rect, options.NoTags, options.Uncompressed));
        return;
    }
    // In place means plain 16-bit strips without pages: the plain save keeps that packing.
    if (FFile->RowsLieInPlace()) {
        CropAndSaveInPlace(*FFile, path, rect, options.NoTags);
        return;
    }
    // Once the finder has decoded the scan, its cuts come from memory.
    if (!FDecodedReady) {
        CropAndSaveInBands(*FFile, path, rect, options.NoTags, options.Uncompressed);
        return;
    }
    CropAndSave(CutRequest(DecodedScan(), path, rect, options.NoTags, options.Uncompressed));
}
