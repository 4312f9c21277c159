/*
 * Cuts the rectangle out of the samples in memory, builds the output tags for the cut's size and
 * writes both as a TIFF, all on the calling thread; an exception on the way reaches the caller.
 */
#include "CropSaveWork.h"

#include "CropWords.h"

std::string CropAndSave(const TCropSaveRequest& request)
{
    // Stays empty when the request has no Words; CropWords then gets no samples.
    std::span<const std::uint16_t> source;
    if (request.Words)
        source = request.Words->span();
    const TCropRect& rect = request.Rect;
    const TSampleArray cut = CropWords(source, request.ImageWidth, request.ImageHeight, request.Samples,
                                       rect.X, rect.Y, rect.Width, rect.Height);
    const TOutputTagSet tagSet =
        BuildOutputTagSet(request.Tags, request.NoTags, rect.Width, rect.Height, request.Samples, request.IsBigEndian,
                          request.OriginalOrientation, request.RemainingPercent);
    TCropTIFF writer;
    writer.SaveWordsAsTIFF(request.CroppedFile, rect.Width, rect.Height, request.Samples, cut.span(),
                           request.IsBigEndian, tagSet.ExtraTags, tagSet.NestedIFDs);
    return request.CroppedFile;
}
