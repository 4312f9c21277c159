/*
 * Builds a new page list in the same order, leaving the caller's pages and their samples
 * unchanged.
 */
#include "ScanTransform.h"

std::vector<TTIFFPage> TransformPages(const std::vector<TTIFFPage>& pages, std::int32_t width, std::int32_t height,
                                      TTransformType transform)
{
    std::vector<TTIFFPage> result;
    result.reserve(pages.size());
    for (const TTIFFPage& page : pages) {
        TTIFFPage& moved = result.emplace_back(page);
        // The page is already in the result with its samples shared, so skipping it keeps the
        // count and order.
        if (transform == ttInvert && !page.InvertsWithImage)
            continue;
        TSampleArray words;
        std::int32_t newWidth = 0, newHeight = 0;
        TransformWords(page.Words ? page.Words->span() : std::span<const std::uint16_t>{}, width, height,
                       page.SamplesPerPixel, transform, words, newWidth, newHeight);
        // A new array replaces the shared pointer, never the samples behind it.
        moved.Words = std::make_shared<const TSampleArray>(std::move(words));
    }
    return result;
}
