#include "TransformWork.h"

#include "DisplayRender.h"

std::vector<TTIFFPage> TransformPages(const std::vector<TTIFFPage>& pages, std::int32_t width, std::int32_t height,
                                      TTransformType transform)
{
    std::vector<TTIFFPage> result;
    result.reserve(pages.size());
    for (const TTIFFPage& page : pages) {
        TTIFFPage& moved = result.emplace_back(page);
        if (transform == ttInvert && !page.InvertsWithImage)
            continue;
        TSampleArray words;
        std::int32_t newWidth = 0, newHeight = 0;
        TransformWords(page.Words ? page.Words->span() : std::span<const std::uint16_t>{}, width, height,
                       page.SamplesPerPixel, transform, words, newWidth, newHeight);
        moved.Words = std::make_shared<const TSampleArray>(std::move(words));
    }
    return result;
}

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
