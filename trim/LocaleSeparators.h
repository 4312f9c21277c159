#pragma once
// The user's regional separators as the system's regional settings state
// them, for the codec, which never asks the system itself.
#include "CropTIFFUnit.h"

TRegionalSettings LocaleRegionalSettings();
