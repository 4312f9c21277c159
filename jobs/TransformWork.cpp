/*
 * Transforms the samples through a temporary scan, then renders the turned samples with their new
 * width and height into the result.
 */
#include "TransformWork.h"

#include "DisplayRender.h"
#include "OpenScan.h"

TTransformResult TransformImage(const TTransformRequest& request, const TPublishedAdjustments& adjustments)
{
    // Photometric is not carried here; the render below takes it from the request.
    TOpenScan scan;
    scan.Words = request.Words;
    scan.Width = request.Width;
    scan.Height = request.Height;
    scan.Samples = request.Samples;
    scan.Pages = request.Pages;
    TOpenScan turned = TransformedScan(scan, request.Transform);
    TTransformResult result;
    result.Words = std::move(turned.Words);
    result.Width = turned.Width;
    result.Height = turned.Height;
    result.Pages = std::move(turned.Pages);
    // Read after the transform, so adjustments published while it ran reach the bitmap.
    result.Adjustments = adjustments.Read();
    result.Bitmap =
        RenderToBitmap(result.Words->span(), result.Width, result.Height, request.Samples, request.Photometric,
                       result.Adjustments.Brightness, result.Adjustments.SContrast, result.Adjustments.Gamma);
    return result;
}
