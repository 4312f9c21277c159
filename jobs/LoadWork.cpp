/*
 * Turns a file name into one finished result: the opened scan feeds the bitmap, the tag rows and,
 * if wanted, the frame search.
 */
#include "LoadWork.h"

#include "DisplayRender.h"

TLoadResult LoadImageFile(const std::string& fileName, const TPublishedAdjustments& adjustments,
                          const TFilmFrameSearch& search)
{
    TLoadResult result;
    result.Scan = LoadOpenScan(fileName);
    const TOpenScan& scan = result.Scan;
    // Read once, so the stored values match the bitmap even if new ones are published during the
    // render.
    result.Adjustments = adjustments.Read();
    result.Bitmap =
        RenderToBitmap(scan.Words->span(), scan.Width, scan.Height, scan.Samples, scan.Photometric,
                       result.Adjustments.Brightness, result.Adjustments.SContrast, result.Adjustments.Gamma);
    result.TagRows = BuildTagListRows(scan.Tags, scan.IsBigEndian, scan.Pages);
    if (search.Wanted)
        result.FilmFrames =
            SearchFilmFrames(search, *scan.Words, scan.Width, scan.Height, scan.Samples, scan.Photometric);
    return result;
}
