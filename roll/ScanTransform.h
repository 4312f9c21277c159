#pragma once
// The lossless transforms of an open scan's later pages, which go with the
// image wherever it is turned: in the window and in vellora-trim.
#include <cstdint>
#include <vector>

#include "CropTIFFUnit.h"
#include "ImageTransform.h"

// The pages of a `width` × `height` image turned and mirrored with it, and
// inverted with it only where they hold image samples (InvertsWithImage); a
// page the transform leaves alone keeps its samples without a copy.
std::vector<TTIFFPage> TransformPages(const std::vector<TTIFFPage>& pages, std::int32_t width, std::int32_t height,
                                      TTransformType transform);
