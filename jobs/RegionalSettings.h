#pragma once
// The user's regional separators as the system's locale states them, for the
// codec, which never asks the system itself.
#include "CropTIFFUnit.h"

TRegionalSettings UserRegionalSettings();
