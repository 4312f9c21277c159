/*
 * Checks the lookups of the TIFF type table: the name and byte size behind a type code, and
 * whether a type and count fit in the four-byte value field of a directory entry. The two table
 * tests walk rows of expected results and trace each row, so a failure names the code that caused
 * it. The last test works on settings that other code shares, and so puts them back at its end.
 */
#include <gtest/gtest.h>

#include "CropTIFFUnit.h"
#include "TIFFReader.h"

namespace {

struct TTypeRow {
    int Code;
    const char* Name;
    std::uint32_t Size;
};

TEST(TypeTable, NamesAndSizesOfEveryCode)
{
    // clang-format off
    const TTypeRow rows[] = {
        {0, "?", 4},         {1, "BYTE", 1},       {2, "ASCII", 1},     {3, "SHORT", 2},
        {4, "LONG", 4},      {5, "RATIONAL", 8},   {6, "SBYTE", 1},     {7, "Неопред.", 1},
        {8, "SSHORT", 2},    {9, "SLONG", 4},      {10, "SRATIONAL", 8}, {11, "FLOAT", 4},
        {12, "DOUBLE", 8},   {13, "IFD", 4},       {14, "dt_14", 4},    {15, "dt_15", 4},
        {16, "dtLONG8", 8},  {17, "dtSLONG8", 8},  {18, "dtIFD8", 8},   {19, "dt_19", 4},
        {20, "dt_20", 4},    {21, "?", 4},         {128, "?", 4},       {255, "?", 4},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Code);
        EXPECT_EQ(TCropTIFF::GetDataTypeName(std::uint8_t(row.Code)), row.Name);
        EXPECT_EQ(GetDataTypeSize(std::uint8_t(row.Code)), row.Size);
    }
}

// Size times count decides. 0x40000001 LONGs need 0x100000004 bytes, which 32 bits would cut to 4
// and so call inline; 0x20000000 DOUBLEs would be cut to 0.
TEST(TypeTable, InlineWhenTheValuesFitInFourBytes)
{
    struct TCase {
        std::uint8_t Type;
        std::uint32_t Count;
        bool Inline;
    };
    // clang-format off
    const TCase cases[] = {
        {5, 1, false},          // RATIONAL: 8 bytes
        {3, 2, true},           // two SHORTs
        {3, 3, false},
        {1, 4, true},           {1, 5, false},  // BYTE
        {2, 4, true},           {2, 5, false},  // ASCII
        {12, 0, true},          // count 0 is always inline
        {200, 1, true},         {200, 2, false},  // unknown codes count 4 bytes
        {4, 0x40000001, false},  // the product does not wrap round in 32 bits
        {12, 0x20000000, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Type) << " x " << c.Count);
        EXPECT_EQ(IsInlineValue(c.Type, c.Count), c.Inline);
    }
}

TEST(TypeTable, RegionalSettingsAreCopiedInAndOut)
{
    const TRegionalSettings saved = GetRegionalSettings();
    SetRegionalSettings({",", "."});
    EXPECT_EQ(GetRegionalSettings().DecimalSeparator, ",");
    EXPECT_EQ(GetRegionalSettings().TimeSeparator, ".");
    // The checks above use EXPECT, which carries on after a mismatch, so this line still runs and
    // later tests see the saved settings.
    SetRegionalSettings(saved);
}

}  // namespace
