#pragma once
// The user's regional separators as the C library's locale states them
// (LC_NUMERIC, LC_TIME), for the codec, which never asks the system itself.
#include "CropTIFFUnit.h"

TRegionalSettings LocaleRegionalSettings();

// The separator between hours and minutes in a strftime format ("%H:%M" → ":");
// empty when the format shows none.
std::string TimeSeparatorOf(const std::string& strftimeFormat);
