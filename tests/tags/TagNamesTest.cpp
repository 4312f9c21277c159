/*
 * Checks the two lookups that turn a tag id and its directory into text: GetTagDisplayName, which
 * gives the name alone, and GetTagInfo, which gives the same name together with a value decoder or
 * null. Small tables pin exact names and decoders for chosen ids, and two sweeps cover the ranges
 * between them. The sweep over the whole id range also counts names and decoders, so a row added
 * to the tag table changes its totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "TIFFTagUtils.h"

namespace {

struct TNameCase {
    std::uint16_t Id;
    // Compared whole, description and bracketed field name alike, so a changed letter in either
    // fails.
    const char* Name;
};

// The ends of the table, the rows that break the usual "Описание (FieldName)" pattern,
// and ids next to the sub-directory pointers.
constexpr TNameCase kKnownNames[] = {
    {11, "Программа постобработки (ProcessingSoftware)"},
    {254, "Тип подфайла (NewSubfileType)"},
    {262, "Фотометрическая интерпретация (PhotometricInterpretation)"},
    {280, "Мин. возможное значение сэмпла (MinSampleValue)"},
    {281, "Макс. возможное значение сэмпла (MaxSampleValue)"},
    {284, "Порядок семплов (PlanarConfiguration)"},
    {34377, "Данные Photoshop"},
    {34665, "Смещение EXIF (ExifIFD)"},
    {34856, "OECF (Опто-электронная характеристика)"},
    {41986, "Режим экспозиции (ExposureMode)"},
    {41987, "Баланс белого (WhiteBalance)"},
    {42037, "Серийный номер объектива (LensSerialNumber)"},
    // Rows that film scans carry, checked against libtiff's tiff.h and ExifTool's Exif.pm.
    {330, "Смещения SubIFD (SubIFDs)"},
    {33432, "Авторские права (Copyright)"},
    {34853, "Смещение GPS (GPSInfo)"},
    {37724, "Данные документа Photoshop (ImageSourceData)"},
    {40965, "Смещение Interoperability (InteropOffset)"},
    {50341, "Параметры печати (PrintIM)"},
};

// The EXIF directory shares the image directory's numbers.
TEST(TagNames, KnownIdsHaveTheirRow)
{
    for (const TNameCase& c : kKnownNames) {
        // The loop's checks share their source lines, so without the id in the trace a failure
        // would not tell which row broke.
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(GetTagDisplayName(c.Id), c.Name);
        EXPECT_EQ(GetTagInfo(c.Id).DisplayName, c.Name);
        EXPECT_EQ(GetTagDisplayName(c.Id, TDirectoryKind::Exif), c.Name);
    }
}

// The GPS and Interoperability directories number their tags anew.
TEST(TagNames, NamesFollowTheDirectory)
{
    // clang-format off
    const std::tuple<std::uint16_t, TDirectoryKind, const char*> cases[] = {
        {0, TDirectoryKind::Gps, "Версия GPS (GPSVersionID)"},
        {2, TDirectoryKind::Gps, "Широта (GPSLatitude)"},
        {11, TDirectoryKind::Gps, "Снижение точности (GPSDOP)"},
        {27, TDirectoryKind::Gps, "Способ определения места (GPSProcessingMethod)"},
        {31, TDirectoryKind::Gps, "Погрешность положения (GPSHPositioningError)"},
        {32, TDirectoryKind::Gps, "Тег 32"},
        {259, TDirectoryKind::Gps, "Тег 259"},
        {1, TDirectoryKind::Interop, "Индекс совместимости (InteroperabilityIndex)"},
        {2, TDirectoryKind::Interop, "Версия совместимости (InteroperabilityVersion)"},
        {11, TDirectoryKind::Interop, "Тег 11"},
        {1, TDirectoryKind::Image, "Тег 1"},
        {11, TDirectoryKind::Exif, "Программа постобработки (ProcessingSoftware)"},
        {36864, TDirectoryKind::Exif, "Версия EXIF (ExifVersion)"},
    };
    // clang-format on
    for (const auto& [id, directory, name] : cases) {
        // std::to_string takes numbers, so the directory appears as its enumerator's value, not
        // its name.
        SCOPED_TRACE(std::to_string(id) + " in directory " + std::to_string(int(directory)));
        // Id 11 shows the rule: ProcessingSoftware in EXIF, GPSDOP in GPS, and no name in
        // Interoperability, where it falls back to "Тег 11".
        EXPECT_EQ(GetTagDisplayName(id, directory), name);
        EXPECT_EQ(GetTagInfo(id, directory).DisplayName, name);
    }
    // The decoder follows the directory as the name does: 259 is a compression code in EXIF, and a
    // GPS entry with that number must not be read as one.
    EXPECT_EQ(GetTagInfo(259, TDirectoryKind::Gps).DecodeValue, nullptr);
    EXPECT_EQ(GetTagInfo(259, TDirectoryKind::Exif).DecodeValue, DecodeCompression);

    // Every GPS id up to 31 has its field name; none beyond.
    for (std::uint16_t id = 0; id <= 40; ++id) {
        // The search includes the opening bracket, so it finds the field name and not a GPS in the
        // Russian description, as in "Версия GPS (GPSVersionID)".
        const std::string name = GetTagDisplayName(id, TDirectoryKind::Gps);
        EXPECT_EQ(name.find("(GPS") != std::string::npos, id <= 31) << id << " " << name;
    }
}

// The neighbours of 280/281 and the id extremes.
TEST(TagNames, UnlistedIdsGetGenericName)
{
    // The list holds ints that are narrowed to the id type on the way into the loop; 65535 is the
    // largest that survives unchanged. 10 and 12 enclose the named 11, and 42038 follows the named
    // 42037.
    for (std::uint16_t id : {0, 10, 12, 336, 337, 42038, 65535}) {
        SCOPED_TRACE(id);
        const std::string generic = "Тег " + std::to_string(id);
        EXPECT_EQ(GetTagDisplayName(id), generic);
        const TTiffTagInfo info = GetTagInfo(id);
        EXPECT_EQ(info.DisplayName, generic);
        // An unlisted id still gets a filled info with a name, but its decoder is null, so callers
        // must test the decoder before calling it.
        EXPECT_EQ(info.DecodeValue, nullptr);
    }
}

// Every id: names are never empty, lookups agree, exactly 115 ids are named and 19 decoded.
TEST(TagNames, WholeIdRangeIsConsistent)
{
    int namedIds = 0;
    int decodedIds = 0;
    // The counter is wider than an id: a 16-bit one would wrap from 65535 to 0 and the loop would
    // never end.
    for (std::uint32_t id = 0; id <= 0xFFFF; ++id) {
        const auto tagId = static_cast<std::uint16_t>(id);
        const std::string name = GetTagDisplayName(tagId);
        // ASSERT stops at the first bad id, where EXPECT could print up to 65536 failures.
        ASSERT_FALSE(name.empty()) << id;
        const TTiffTagInfo info = GetTagInfo(tagId);
        ASSERT_EQ(info.DisplayName, name) << id;
        // An id counts as named when its text differs from the fallback. The other branch demands
        // that a fallback id has no decoder, so the decoded ids are a subset of the named ones.
        if (name != "Тег " + std::to_string(id))
            ++namedIds;
        else
            ASSERT_EQ(info.DecodeValue, nullptr) << id;
        if (info.DecodeValue)
            ++decodedIds;
    }
    EXPECT_EQ(namedIds, 115);
    // kAttachedDecoders lists nineteen ids, so with this total no id outside that list can carry a
    // decoder.
    EXPECT_EQ(decodedIds, 19);
}

struct TDecoderCase {
    std::uint16_t Id;
    // Compared by address, so a tag wired to another decoder fails even where both would print the
    // same text.
    TTagDecoder Decoder;
};

// clang-format off
constexpr TDecoderCase kAttachedDecoders[] = {
    {254, DecodeNewSubfileType},      {259, DecodeCompression},
    {262, DecodePhotometric},         {263, DecodeThreshholding},
    {266, DecodeFillOrder},           {274, DecodeOrientation},
    {284, DecodePlanarConfiguration}, {296, DecodeResolutionUnit},
    {317, DecodePredictor},           {339, DecodeSampleFormat},
    {34850, DecodeExposureProgram},   {37383, DecodeMeteringMode},
    {37384, DecodeLightSource},       {37385, DecodeFlash},
    {40961, DecodeColorSpace},        {41495, DecodeSensingMethod},
    {41987, DecodeWhiteBalance},      {41990, DecodeSceneCaptureType},
    {41728, DecodeFileSource},
};
// clang-format on

TEST(TagInfo, EachCodedTagCarriesItsDecoder)
{
    for (const TDecoderCase& c : kAttachedDecoders) {
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(GetTagInfo(c.Id).DecodeValue, c.Decoder);
    }
}

// Named tags outside the nineteen have no decoder, including coded-looking ones.
TEST(TagInfo, NamedTagsWithoutDecoder)
{
    // 41986 and 41988 sit on either side of 41987, which does have a decoder, so one attached a
    // row off shows here.
    for (std::uint16_t id : {11, 255, 256, 258, 34665, 41986, 41988, 42037}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GetTagInfo(id).DecodeValue, nullptr);
    }
}

}  // namespace
