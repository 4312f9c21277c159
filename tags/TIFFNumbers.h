#pragma once
// The numbers of the TIFF format that the code acts on: tag IDs, field type
// codes and the entries that point to another directory. The dictionary of
// readable names keeps its own table; this is for code that tests a number.
#include <algorithm>
#include <array>
#include <cstdint>

// Tag IDs.
inline constexpr std::uint16_t kTagProcessingSoftware = 11;
inline constexpr std::uint16_t kTagNewSubfileType = 254;
inline constexpr std::uint16_t kTagImageWidth = 256;
inline constexpr std::uint16_t kTagImageLength = 257;
inline constexpr std::uint16_t kTagBitsPerSample = 258;
inline constexpr std::uint16_t kTagCompression = 259;
inline constexpr std::uint16_t kTagPhotometricInterpretation = 262;
inline constexpr std::uint16_t kTagStripOffsets = 273;
inline constexpr std::uint16_t kTagOrientation = 274;
inline constexpr std::uint16_t kTagSamplesPerPixel = 277;
inline constexpr std::uint16_t kTagRowsPerStrip = 278;
inline constexpr std::uint16_t kTagStripByteCounts = 279;
inline constexpr std::uint16_t kTagPlanarConfiguration = 284;
inline constexpr std::uint16_t kTagXPosition = 286;
inline constexpr std::uint16_t kTagYPosition = 287;
inline constexpr std::uint16_t kTagPredictor = 317;
inline constexpr std::uint16_t kTagTileWidth = 322;
inline constexpr std::uint16_t kTagTileLength = 323;
inline constexpr std::uint16_t kTagTileOffsets = 324;
inline constexpr std::uint16_t kTagTileByteCounts = 325;
inline constexpr std::uint16_t kTagSubIFDs = 330;
inline constexpr std::uint16_t kTagExtraSamples = 338;
inline constexpr std::uint16_t kTagSampleFormat = 339;
inline constexpr std::uint16_t kTagJPEGInterchangeFormat = 513;
inline constexpr std::uint16_t kTagJPEGInterchangeFormatLength = 514;
inline constexpr std::uint16_t kTagXMLPacket = 700;
inline constexpr std::uint16_t kTagExifIFD = 34665;
inline constexpr std::uint16_t kTagGPSIFD = 34853;
inline constexpr std::uint16_t kTagPixelXDimension = 40962;
inline constexpr std::uint16_t kTagPixelYDimension = 40963;
inline constexpr std::uint16_t kTagInteropIFD = 40965;

// Field type codes.
inline constexpr std::uint8_t kTypeByte = 1;
inline constexpr std::uint8_t kTypeAscii = 2;
inline constexpr std::uint8_t kTypeShort = 3;
inline constexpr std::uint8_t kTypeLong = 4;
inline constexpr std::uint8_t kTypeRational = 5;
inline constexpr std::uint8_t kTypeSByte = 6;
inline constexpr std::uint8_t kTypeUndefined = 7;
inline constexpr std::uint8_t kTypeSShort = 8;
inline constexpr std::uint8_t kTypeSLong = 9;
inline constexpr std::uint8_t kTypeSRational = 10;
inline constexpr std::uint8_t kTypeFloat = 11;
inline constexpr std::uint8_t kTypeDouble = 12;
inline constexpr std::uint8_t kTypeIFD = 13;
inline constexpr std::uint8_t kTypeLong8 = 16;  // BigTIFF
inline constexpr std::uint8_t kTypeIFD8 = 18;

// The entries of the image directory whose value is the offset of another
// directory (SubIFDs: of several).
inline constexpr std::array<std::uint16_t, 4> kDirectoryPointerTags = {kTagSubIFDs, kTagExifIFD, kTagGPSIFD,
                                                                       kTagInteropIFD};

constexpr bool IsDirectoryPointerTag(std::uint16_t tagId)
{
    return std::find(kDirectoryPointerTags.begin(), kDirectoryPointerTags.end(), tagId) != kDirectoryPointerTags.end();
}
