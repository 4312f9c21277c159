#include "ScanSource.h"

#include <utility>

#include "CropSaveWork.h"

TScanSource::TScanSource(const std::string& fileName) : FFile(std::in_place, fileName)
{
    FWidth = FFile->Width();
    FHeight = FFile->Height();
    FSamples = FFile->SamplesPerPixel();
    FPhotometric = FFile->Photometric();
    FWords = FFile->SamplesInPlace();
    // Rows that cannot be cut in place, and files whose pages go with the
    // cut, are decoded once and cut like the window's own.
    if (FWords.empty() || !FFile->RowsLieInPlace() || FFile->HasPages()) {
        FShown.Words = std::make_shared<const TSampleArray>(FFile->LoadWords());
        FShown.Width = FWidth;
        FShown.Height = FHeight;
        FShown.Samples = FSamples;
        FShown.Photometric = FPhotometric;
        FShown.IsBigEndian = FFile->IsBigEndian();
        FShown.Tags = FFile->GetAllTags();
        FShown.ExifInteropTags = FFile->GetExifInteropTags();
        FShown.Format = FFile->SourceFormat();
        FShown.Pages = FFile->LoadPages();
        FWords = FShown.Words->span();
    }
}

TScanSource::TScanSource(TShownScan shown) : FShown(std::move(shown))
{
    FWidth = FShown.Width;
    FHeight = FShown.Height;
    FSamples = FShown.Samples;
    FPhotometric = FShown.Photometric;
    if (FShown.Words)
        FWords = FShown.Words->span();
}

TScanSource::~TScanSource() = default;

TFilmFrames TScanSource::FindFrames(const TFilmFrameSearch& search) const
{
    return SearchFilmFrames(search, FWords, FWidth, FHeight, FSamples, FPhotometric);
}

void TScanSource::SaveCut(const std::string& path, const TCropRect& rect, bool noTags, bool uncompressed) const
{
    // In place means plain 16-bit strips without pages: the plain save keeps that packing.
    if (!FShown.Words) {
        CropAndSaveInPlace(*FFile, path, rect, noTags);
        return;
    }
    TCropSaveRequest request;
    request.CroppedFile = path;
    request.Words = FShown.Words;
    request.ImageWidth = FWidth;
    request.ImageHeight = FHeight;
    request.Samples = FSamples;
    request.Rect = rect;
    request.IsBigEndian = FShown.IsBigEndian;
    request.RemainingPercent = RemainingPercent(rect.Width, rect.Height, FWidth, FHeight);
    request.NoTags = noTags;
    request.OriginalOrientation = FShown.OriginalOrientation;
    request.Tags = FShown.Tags;
    request.ExifInteropTags = FShown.ExifInteropTags;
    request.Format = FShown.Format;
    request.Pages = FShown.Pages;
    request.Uncompressed = uncompressed;
    CropAndSave(request);
}
