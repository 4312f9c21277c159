/*
 * Cuts a rectangle out of a scan and writes it as a new TIFF file. For a scan held decoded in
 * memory, CutRequest gathers what the save needs and CropAndSave works from that request alone.
 * For a mapped file, CropAndSaveInPlace and CropAndSaveInBands hand the rectangle to the mapped
 * source, which writes the cut itself. On each route the output tag set is built before the writer
 * is called, so an error in the tags ends the job before any writing is asked for.
 */
#include "CropSaveWork.h"

#include "CropWords.h"

namespace {

// The bit depth stays; only the packing goes.
TSaveFormat WithoutCompression(TSaveFormat format)
{
    // In TIFF a compression of 1 means none and a predictor of 1 means no differencing. Both are
    // reset together, because a predictor describes data prepared for a compressor. The format is
    // passed by value, so the caller's own stays as it was.
    format.Compression = 1;
    format.Predictor = 1;
    return format;
}

}  // namespace

TCropSaveRequest CutRequest(const TOpenScan& scan, const std::string& croppedFile, const TCropRect& rect, bool noTags,
                            bool uncompressed)
{
    // Constructing the request also fills TimeSeparator from the regional settings, on the calling
    // thread; nothing below sets it again.
    TCropSaveRequest request;
    request.CroppedFile = croppedFile;
    // Shares ownership of the samples instead of copying them, so they outlive the scan if it is
    // replaced while the cut still runs.
    request.Words = scan.Words;
    request.ImageWidth = scan.Width;
    request.ImageHeight = scan.Height;
    request.Samples = scan.Samples;
    request.Rect = rect;
    request.IsBigEndian = scan.IsBigEndian;
    // A cut of 3000 x 2000 from a scan of 4000 x 3000 keeps 6 of 12 million pixels, so 50 percent.
    request.RemainingPercent = RemainingPercent(rect.Width, rect.Height, scan.Width, scan.Height);
    request.NoTags = noTags;
    request.Uncompressed = uncompressed;
    request.OriginalOrientation = scan.Transform.IsOriginalOrientation();
    request.Tags = scan.Tags;
    request.ExifInteropTags = scan.ExifInteropTags;
    // The source's packing goes in unchanged even when uncompressed is set; CropAndSave strips the
    // compression when it writes.
    request.Format = scan.Format;
    request.Pages = scan.Pages;
    return request;
}

std::string CropAndSave(const TCropSaveRequest& request)
{
    // Stays empty when the request has no samples, so a null pointer is not dereferenced and the
    // frame check gets the empty span.
    std::span<const std::uint16_t> source;
    if (request.Words)
        source = request.Words->span();
    const TCropRect& rect = request.Rect;
    // The same refusals, in the same order, as cutting the rectangle out;
    // the writer then reads the rows where they lie.
    CheckCropFrame(source, request.ImageWidth, request.ImageHeight, request.Samples, rect.X, rect.Y, rect.Width,
                   rect.Height);
    const TOutputTagSet tagSet = BuildOutputTagSet(request.Tags, request.ExifInteropTags,
                                                   {.NoTags = request.NoTags,
                                                    .FrameWidth = rect.Width,
                                                    .FrameHeight = rect.Height,
                                                    .Samples = request.Samples,
                                                    .IsBigEndian = request.IsBigEndian,
                                                    .OriginalOrientation = request.OriginalOrientation,
                                                    .RemainingPercent = request.RemainingPercent,
                                                    .TimeSeparator = request.TimeSeparator});
    // Only a view of the full image plus the rectangle, with no samples copied. It stays valid
    // during the save because the request holds the samples.
    const TSampleRect rows{source, request.ImageWidth, request.ImageHeight, rect.X, rect.Y, rect.Width, rect.Height};
    TCropTIFF writer;
    if (!request.Uncompressed) {
        writer.SaveRectAsTIFF(request.CroppedFile, rows, request.Samples, request.IsBigEndian, tagSet.ExtraTags,
                              tagSet.NestedIFDs, request.Format, request.Pages);
        return request.CroppedFile;
    }
    // Each page carries its own format, so changing the main image's alone would leave the pages
    // packed. The request is const, hence the copy.
    std::vector<TTIFFPage> pages = request.Pages;
    for (TTIFFPage& page : pages)
        page.Format = WithoutCompression(page.Format);
    writer.SaveRectAsTIFF(request.CroppedFile, rows, request.Samples, request.IsBigEndian, tagSet.ExtraTags,
                          tagSet.NestedIFDs, WithoutCompression(request.Format), pages);
    return request.CroppedFile;
}

namespace {

// Builds the tags for both mapped routes. The orientation counts as original because these cuts
// take the file's samples with no transform applied, unlike CropAndSave, which is told by the
// request.
TOutputTagSet CutTagsOf(const TMappedTIFF& source, const TCropRect& rect, bool noTags)
{
    return BuildOutputTagSet(
        source.GetAllTags(), source.GetExifInteropTags(),
        {.NoTags = noTags,
         .FrameWidth = rect.Width,
         .FrameHeight = rect.Height,
         .Samples = source.SamplesPerPixel(),
         .IsBigEndian = source.IsBigEndian(),
         .OriginalOrientation = true,
         .RemainingPercent = RemainingPercent(rect.Width, rect.Height, source.Width(), source.Height()),
         .TimeSeparator = GetRegionalSettings().TimeSeparator});
}

// The packing a cut is saved in: the source's, or without compression when "Сохранять без сжатия" is set.
TSaveFormat CutFormat(const TMappedTIFF& source, bool uncompressed)
{
    return uncompressed ? WithoutCompression(source.SourceFormat()) : source.SourceFormat();
}

}  // namespace

void CropAndSaveInPlace(const TMappedTIFF& source, const std::string& croppedFile, const TCropRect& rect, bool noTags)
{
    const TOutputTagSet tags = CutTagsOf(source, rect, noTags);
    source.SaveRectAsTIFF(croppedFile, rect.X, rect.Y, rect.Width, rect.Height, tags.ExtraTags, tags.NestedIFDs);
}

void CropAndSaveInBands(const TMappedTIFF& source, const std::string& croppedFile, const TCropRect& rect, bool noTags,
                        bool uncompressed)
{
    const TOutputTagSet tags = CutTagsOf(source, rect, noTags);
    source.SaveRectInBands(croppedFile, rect.X, rect.Y, rect.Width, rect.Height, tags.ExtraTags, tags.NestedIFDs,
                           CutFormat(source, uncompressed));
}
