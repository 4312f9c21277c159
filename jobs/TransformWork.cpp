#include "TransformWork.h"

#include "DisplayRender.h"
#include "ScanTransform.h"

TTransformResult TransformImage(const TTransformRequest& request, const TPublishedAdjustments& adjustments)
{
    TTransformResult result;
    {
        std::span<const std::uint16_t> source;
        if (request.Words)
            source = request.Words->span();
        TSampleArray newWords;
        TransformWords(source, request.Width, request.Height, request.Samples, request.Transform, newWords,
                       result.Width, result.Height);
        result.Words = std::make_shared<const TSampleArray>(std::move(newWords));
    }
    result.Pages = TransformPages(request.Pages, request.Width, request.Height, request.Transform);
    result.Adjustments = adjustments.Read();
    result.Bitmap =
        RenderToBitmap(result.Words->span(), result.Width, result.Height, request.Samples, request.Photometric,
                       result.Adjustments.Brightness, result.Adjustments.SContrast, result.Adjustments.Gamma);
    return result;
}
