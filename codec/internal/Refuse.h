#pragma once
// A file the codec will not read or write ends the operation with an
// ETIFFError whose message is the Russian line the user sees.
#include <string>
#include <utility>

#include "CropTIFFUnit.h"

[[noreturn]] inline void Refuse(std::string message) { throw ETIFFError(std::move(message)); }
