#include "LoadWork.h"

#include "DisplayRender.h"

TLoadResult LoadImageFile(const std::string& fileName, const TPublishedAdjustments& adjustments,
                          const TFilmFrameSearch& search)
{
    TLoadResult result;
    {
        TSampleArray words;
        TCropTIFF reader;
        reader.LoadTIFFAsWords(fileName, result.Width, result.Height, result.Samples, result.Photometric,
                               result.IsBigEndian, words);
        result.Tags = reader.GetAllTags();
        result.ExifInteropTags = reader.GetExifInteropTags();
        result.Format = reader.GetSourceFormat();
        result.Pages = reader.TakePages();
        result.Words = std::make_shared<const TSampleArray>(std::move(words));
    }
    result.Adjustments = adjustments.Read();
    result.Bitmap =
        RenderToBitmap(result.Words->span(), result.Width, result.Height, result.Samples, result.Photometric,
                       result.Adjustments.Brightness, result.Adjustments.SContrast, result.Adjustments.Gamma);
    result.TagRows = BuildTagListRows(result.Tags, result.IsBigEndian, result.Pages);
    if (search.Wanted)
        result.FilmFrames =
            SearchFilmFrames(search, *result.Words, result.Width, result.Height, result.Samples, result.Photometric);
    return result;
}
