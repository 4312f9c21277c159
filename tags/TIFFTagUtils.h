#pragma once
// What the program knows about individual TIFF, EXIF and private tags: the
// readable names, the decoders that put coded values into words, and the
// program's own version text. Pure functions, safe on any thread.
#include <cstdint>
#include <string>

#include "TIFFDirectories.h"

// A decoder returns an empty text when it has no word for the value.
using TTagDecoder = std::string (*)(std::uint32_t value);

struct TTiffTagInfo {
    std::string DisplayName;
    TTagDecoder DecodeValue = nullptr;
};

// Names follow the directory an entry comes from: the GPS and
// Interoperability directories number their tags from 0 on their own, so the
// same id means another tag there. The image directory, its SubIFDs and the
// EXIF directory share one numbering.

std::string GetTagDisplayName(std::uint16_t tagId, TDirectoryKind directory = TDirectoryKind::Image);
TTiffTagInfo GetTagInfo(std::uint16_t tagId, TDirectoryKind directory = TDirectoryKind::Image);

std::string DecodeNewSubfileType(std::uint32_t value);
std::string DecodeCompression(std::uint32_t value);
std::string DecodePhotometric(std::uint32_t value);
std::string DecodeThreshholding(std::uint32_t value);
std::string DecodeFillOrder(std::uint32_t value);
std::string DecodeOrientation(std::uint32_t value);
std::string DecodePlanarConfiguration(std::uint32_t value);
std::string DecodeResolutionUnit(std::uint32_t value);
std::string DecodePredictor(std::uint32_t value);
std::string DecodeSampleFormat(std::uint32_t value);
std::string DecodeExposureProgram(std::uint32_t value);
std::string DecodeMeteringMode(std::uint32_t value);
std::string DecodeLightSource(std::uint32_t value);
std::string DecodeFlash(std::uint32_t value);
std::string DecodeColorSpace(std::uint32_t value);
std::string DecodeSensingMethod(std::uint32_t value);
std::string DecodeWhiteBalance(std::uint32_t value);
std::string DecodeSceneCaptureType(std::uint32_t value);
std::string DecodeFileSource(std::uint32_t value);

// "1.0.0 (build 1, x64)" or "1.0.0 (сборка 1, x64)", from the numbers compiled in;
// "x32" in a 32-bit build.
std::string GetVersionText(bool english);

// The four version numbers; exposed so the text can be tested on any numbers.
struct TVersionNumbers {
    std::uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
};
std::string FormatVersionText(const TVersionNumbers& version, bool english);
