// The table of TIFF field types and the regional separators the texts use.
#include <array>
#include <mutex>

#include "CropTIFFUnit.h"

namespace {

struct TDataTypeRow {
    const char* Name;
    std::uint32_t BytesPerValue;
};

// Indexed by the field type code; codes past the end are unknown.
constexpr std::array<TDataTypeRow, 21> kDataTypes = {{
    {"?", 4},          // 0
    {"BYTE", 1},       // 1
    {"ASCII", 1},      // 2
    {"SHORT", 2},      // 3
    {"LONG", 4},       // 4
    {"RATIONAL", 8},   // 5
    {"SBYTE", 1},      // 6
    {"Неопред.", 1},   // 7 UNDEFINED
    {"SSHORT", 2},     // 8
    {"SLONG", 4},      // 9
    {"SRATIONAL", 8},  // 10
    {"FLOAT", 4},      // 11
    {"DOUBLE", 8},     // 12
    {"IFD", 4},        // 13
    {"dt_14", 4},      // 14
    {"dt_15", 4},      // 15
    {"dtLONG8", 8},    // 16
    {"dtSLONG8", 8},   // 17
    {"dtIFD8", 8},     // 18
    {"dt_19", 4},      // 19
    {"dt_20", 4},      // 20
}};

// An unknown code still counts 4 bytes, so sizes never collapse to 0.
constexpr TDataTypeRow kUnknownDataType = {"?", 4};

const TDataTypeRow& FindDataType(std::uint8_t dataType)
{
    return dataType < kDataTypes.size() ? kDataTypes[dataType] : kUnknownDataType;
}

std::mutex gRegionalMutex;
TRegionalSettings gRegionalSettings;

}  // namespace

std::string TCropTIFF::GetDataTypeName(std::uint8_t DataType) { return FindDataType(DataType).Name; }

std::uint32_t GetDataTypeSize(std::uint8_t DataType) { return FindDataType(DataType).BytesPerValue; }

void SetRegionalSettings(const TRegionalSettings& settings)
{
    std::lock_guard lock(gRegionalMutex);
    gRegionalSettings = settings;
}

TRegionalSettings GetRegionalSettings()
{
    std::lock_guard lock(gRegionalMutex);
    return gRegionalSettings;
}
