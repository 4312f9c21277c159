// Tag names and the decoder attached to each coded tag.
#include "TIFFTagUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

namespace {

// Maps a tag id, together with the directory it was found in, to a readable name and an optional
// decoder for its value. Three constant tables hold the rows: one for GPS, one for
// Interoperability and one shared by the remaining directories. A query first picks the table by
// directory, then runs a binary search in it, and falls back to a name made from the number when
// no row matches. The search depends on the rows being sorted by id without duplicates, which is
// checked at compile time, so a misplaced row stops the build. The tables are constant and the
// queries keep no state between calls.
struct TTagRow {
    // Unique only within one table: 11 is ProcessingSoftware in the main table and GPSDOP in the
    // GPS table, so an id means nothing without its directory.
    std::uint16_t Id;
    // Must not be null, because both public lookups build a std::string from it without a test.
    const char* DisplayName;
    // Null for a tag whose value has no decoder here. The pointer is passed on as it is, so
    // whoever receives it has to test it before calling.
    TTagDecoder Decoder;
};

// Sorted by id; looked up by binary search.
constexpr std::array kTagRows = {
    TTagRow{11, "Программа постобработки (ProcessingSoftware)", nullptr},
    TTagRow{254, "Тип подфайла (NewSubfileType)", DecodeNewSubfileType},
    TTagRow{255, "Тип подфайла устаревший (SubfileType)", nullptr},
    TTagRow{256, "Ширина изображения (ImageWidth)", nullptr},
    TTagRow{257, "Высота изображения (ImageLength)", nullptr},
    TTagRow{258, "Бит на сэмпл (BitsPerSample)", nullptr},
    TTagRow{259, "Сжатие (Compression)", DecodeCompression},
    TTagRow{262, "Фотометрическая интерпретация (PhotometricInterpretation)", DecodePhotometric},
    TTagRow{263, "Пороговая обработка (Threshholding)", DecodeThreshholding},
    TTagRow{264, "Ширина ячейки (CellWidth)", nullptr},
    TTagRow{265, "Высота ячейки (CellLength)", nullptr},
    TTagRow{266, "Порядок заполнения (FillOrder)", DecodeFillOrder},
    TTagRow{269, "Имя документа (DocumentName)", nullptr},
    TTagRow{270, "Описание изображения (ImageDescription)", nullptr},
    TTagRow{271, "Производитель (Make)", nullptr},
    TTagRow{272, "Модель устройства (Model)", nullptr},
    TTagRow{273, "Смещения стрипов (StripOffsets)", nullptr},
    TTagRow{274, "Ориентация (Orientation)", DecodeOrientation},
    TTagRow{277, "Семплов на пиксель (SamplesPerPixel)", nullptr},
    TTagRow{278, "Строк на стрип (RowsPerStrip)", nullptr},
    TTagRow{279, "Размер стрипов в байтах (StripByteCounts)", nullptr},
    TTagRow{280, "Мин. возможное значение сэмпла (MinSampleValue)", nullptr},
    TTagRow{281, "Макс. возможное значение сэмпла (MaxSampleValue)", nullptr},
    TTagRow{282, "Разрешение по X (XResolution)", nullptr},
    TTagRow{283, "Разрешение по Y (YResolution)", nullptr},
    TTagRow{284, "Порядок семплов (PlanarConfiguration)", DecodePlanarConfiguration},
    TTagRow{285, "Имя страницы (PageName)", nullptr},
    TTagRow{286, "Позиция по X (XPosition)", nullptr},
    TTagRow{287, "Позиция по Y (YPosition)", nullptr},
    TTagRow{296, "Единица разрешения (ResolutionUnit)", DecodeResolutionUnit},
    TTagRow{297, "Номер страницы (PageNumber)", nullptr},
    TTagRow{305, "Программное обеспечение (Software)", nullptr},
    TTagRow{306, "Дата и время (DateTime)", nullptr},
    TTagRow{315, "Автор (Artist)", nullptr},
    TTagRow{316, "Хост-компьютер (HostComputer)", nullptr},
    TTagRow{317, "Предиктор (Predictor)", DecodePredictor},
    TTagRow{322, "Ширина тайла (TileWidth)", nullptr},
    TTagRow{323, "Высота тайла (TileLength)", nullptr},
    TTagRow{324, "Смещения тайлов (TileOffsets)", nullptr},
    TTagRow{325, "Размеры тайлов (TileByteCounts)", nullptr},
    TTagRow{330, "Смещения SubIFD (SubIFDs)", nullptr},
    TTagRow{338, "Доп. каналы (ExtraSamples)", nullptr},
    TTagRow{339, "Формат сэмплов (SampleFormat)", DecodeSampleFormat},
    TTagRow{340, "Мин. значение сэмпла со знаком (SMinSampleValue)", nullptr},
    TTagRow{341, "Макс. значение сэмпла со знаком (SMaxSampleValue)", nullptr},
    TTagRow{700, "XML-метаданные (XMLPacket)", nullptr},
    TTagRow{33432, "Авторские права (Copyright)", nullptr},
    TTagRow{33434, "Время выдержки (ExposureTime)", nullptr},
    TTagRow{33437, "Диафрагма (FNumber)", nullptr},
    TTagRow{33723, "Метаданные IPTC (RichTiffIPTC)", nullptr},
    TTagRow{34377, "Данные Photoshop", nullptr},
    TTagRow{34665, "Смещение EXIF (ExifIFD)", nullptr},
    TTagRow{34675, "ICC-профиль (ICCProfile)", nullptr},
    TTagRow{34850, "Программа экспозиции (ExposureProgram)", DecodeExposureProgram},
    TTagRow{34852, "Спектральная чувствительность (SpectralSensitivity)", nullptr},
    TTagRow{34853, "Смещение GPS (GPSInfo)", nullptr},
    TTagRow{34855, "Чувствительность ISO (ISOSpeedRatings)", nullptr},
    TTagRow{34856, "OECF (Опто-электронная характеристика)", nullptr},
    TTagRow{35244, "Профиль фотоплёнки (FilmProfile)", nullptr},
    TTagRow{36864, "Версия EXIF (ExifVersion)", nullptr},
    TTagRow{36867, "Дата и время съёмки (DateTimeOriginal)", nullptr},
    TTagRow{36868, "Дата оцифровки (DateTimeDigitized)", nullptr},
    TTagRow{37121, "Конфигурация компонентов (ComponentsConfiguration)", nullptr},
    TTagRow{37122, "Сжатие на пиксель (CompressedBitsPerPixel)", nullptr},
    TTagRow{37377, "Значение выдержки (ShutterSpeedValue)", nullptr},
    TTagRow{37378, "Значение диафрагмы (ApertureValue)", nullptr},
    TTagRow{37379, "Яркость (BrightnessValue)", nullptr},
    TTagRow{37380, "Коррекция экспозиции (ExposureBiasValue)", nullptr},
    TTagRow{37381, "Макс. диафрагма (MaxApertureValue)", nullptr},
    TTagRow{37382, "Дистанция до объекта (SubjectDistance)", nullptr},
    TTagRow{37383, "Режим замера (MeteringMode)", DecodeMeteringMode},
    TTagRow{37384, "Источник света (LightSource)", DecodeLightSource},
    TTagRow{37385, "Вспышка (Flash)", DecodeFlash},
    TTagRow{37386, "Фокусное расстояние (FocalLength)", nullptr},
    TTagRow{37396, "Область объекта (SubjectArea)", nullptr},
    TTagRow{37500, "Заметки производителя (MakerNote)", nullptr},
    TTagRow{37510, "Комментарий пользователя (UserComment)", nullptr},
    TTagRow{37724, "Данные документа Photoshop (ImageSourceData)", nullptr},
    TTagRow{40960, "Версия Flashpix (FlashpixVersion)", nullptr},
    TTagRow{40961, "Цветовое пространство (ColorSpace)", DecodeColorSpace},
    TTagRow{40962, "Ширина изображения в пикселях (PixelXDimension)", nullptr},
    TTagRow{40963, "Высота изображения в пикселях (PixelYDimension)", nullptr},
    TTagRow{40964, "Связанный звуковой файл (RelatedSoundFile)", nullptr},
    TTagRow{40965, "Смещение Interoperability (InteropOffset)", nullptr},
    TTagRow{41483, "Энергия вспышки (FlashEnergy)", nullptr},
    TTagRow{41484, "Пространственная частотная характеристика (SpatialFrequencyResponse)", nullptr},
    TTagRow{41486, "Разрешение фокальной плоскости по X (FocalPlaneXResolution)", nullptr},
    TTagRow{41487, "Разрешение фокальной плоскости по Y (FocalPlaneYResolution)", nullptr},
    TTagRow{41488, "Единица разрешения фокальной плоскости (FocalPlaneResolutionUnit)", nullptr},
    TTagRow{41492, "Положение объекта (SubjectLocation)", nullptr},
    TTagRow{41493, "Индекс экспозиции (ExposureIndex)", nullptr},
    TTagRow{41495, "Метод сенсора (SensingMethod)", DecodeSensingMethod},
    TTagRow{41728, "Источник файла (FileSource)", DecodeFileSource},
    TTagRow{41729, "Тип сцены (SceneType)", nullptr},
    TTagRow{41730, "Шаблон CFA (CFAPattern)", nullptr},
    TTagRow{41985, "Пользовательская обработка (CustomRendered)", nullptr},
    TTagRow{41986, "Режим экспозиции (ExposureMode)", nullptr},
    TTagRow{41987, "Баланс белого (WhiteBalance)", DecodeWhiteBalance},
    TTagRow{41988, "Цифровой зум (DigitalZoomRatio)", nullptr},
    TTagRow{41989, "Фокусное расстояние для 35 мм (FocalLengthIn35mmFilm)", nullptr},
    TTagRow{41990, "Тип съёмки (SceneCaptureType)", DecodeSceneCaptureType},
    TTagRow{41991, "Управление усилением (GainControl)", nullptr},
    TTagRow{41992, "Контраст (Contrast)", nullptr},
    TTagRow{41993, "Насыщенность (Saturation)", nullptr},
    TTagRow{41994, "Резкость (Sharpness)", nullptr},
    TTagRow{41995, "Описание настроек устройства (DeviceSettingDescription)", nullptr},
    TTagRow{41996, "Дальность объекта (SubjectDistanceRange)", nullptr},
    TTagRow{42016, "Уникальный ID изображения (ImageUniqueID)", nullptr},
    TTagRow{42032, "Имя владельца камеры (CameraOwnerName)", nullptr},
    TTagRow{42033, "Серийный номер корпуса (BodySerialNumber)", nullptr},
    TTagRow{42034, "Характеристики объектива (LensSpecification)", nullptr},
    TTagRow{42035, "Производитель объектива (LensMake)", nullptr},
    TTagRow{42036, "Модель объектива (LensModel)", nullptr},
    TTagRow{42037, "Серийный номер объектива (LensSerialNumber)", nullptr},
    TTagRow{50341, "Параметры печати (PrintIM)", nullptr},
};

// The array's size is deduced from its rows, so a row lost or added by accident would otherwise go
// unnoticed. Adding a tag on purpose means changing this number too.
static_assert(kTagRows.size() == 115);

// The GPS directory numbers its own tags from 0.
constexpr std::array kGpsTagRows = {
    TTagRow{0, "Версия GPS (GPSVersionID)", nullptr},
    TTagRow{1, "Северная или южная широта (GPSLatitudeRef)", nullptr},
    TTagRow{2, "Широта (GPSLatitude)", nullptr},
    TTagRow{3, "Восточная или западная долгота (GPSLongitudeRef)", nullptr},
    TTagRow{4, "Долгота (GPSLongitude)", nullptr},
    TTagRow{5, "Отсчёт высоты (GPSAltitudeRef)", nullptr},
    TTagRow{6, "Высота (GPSAltitude)", nullptr},
    TTagRow{7, "Время UTC (GPSTimeStamp)", nullptr},
    TTagRow{8, "Спутники (GPSSatellites)", nullptr},
    TTagRow{9, "Состояние приёмника (GPSStatus)", nullptr},
    TTagRow{10, "Режим измерения (GPSMeasureMode)", nullptr},
    TTagRow{11, "Снижение точности (GPSDOP)", nullptr},
    TTagRow{12, "Единица скорости (GPSSpeedRef)", nullptr},
    TTagRow{13, "Скорость (GPSSpeed)", nullptr},
    TTagRow{14, "Отсчёт направления движения (GPSTrackRef)", nullptr},
    TTagRow{15, "Направление движения (GPSTrack)", nullptr},
    TTagRow{16, "Отсчёт направления съёмки (GPSImgDirectionRef)", nullptr},
    TTagRow{17, "Направление съёмки (GPSImgDirection)", nullptr},
    TTagRow{18, "Геодезическая система (GPSMapDatum)", nullptr},
    TTagRow{19, "Северная или южная широта цели (GPSDestLatitudeRef)", nullptr},
    TTagRow{20, "Широта цели (GPSDestLatitude)", nullptr},
    TTagRow{21, "Восточная или западная долгота цели (GPSDestLongitudeRef)", nullptr},
    TTagRow{22, "Долгота цели (GPSDestLongitude)", nullptr},
    TTagRow{23, "Отсчёт азимута цели (GPSDestBearingRef)", nullptr},
    TTagRow{24, "Азимут цели (GPSDestBearing)", nullptr},
    TTagRow{25, "Единица расстояния до цели (GPSDestDistanceRef)", nullptr},
    TTagRow{26, "Расстояние до цели (GPSDestDistance)", nullptr},
    TTagRow{27, "Способ определения места (GPSProcessingMethod)", nullptr},
    TTagRow{28, "Название места (GPSAreaInformation)", nullptr},
    TTagRow{29, "Дата UTC (GPSDateStamp)", nullptr},
    TTagRow{30, "Дифференциальная поправка (GPSDifferential)", nullptr},
    TTagRow{31, "Погрешность положения (GPSHPositioningError)", nullptr},
};

// Ids 1 and 2 also exist in the GPS table with other meanings, which is why these rows cannot be
// merged into another table.
constexpr std::array kInteropTagRows = {
    TTagRow{1, "Индекс совместимости (InteroperabilityIndex)", nullptr},
    TTagRow{2, "Версия совместимости (InteroperabilityVersion)", nullptr},
};

// A template because each table is a std::array of a different length and so a different type.
template <std::size_t N>
constexpr bool IsSortedWithoutDuplicates(const std::array<TTagRow, N>& rows)
{
    // is_sorted accepts equal neighbours, so ids 1, 2, 2 would pass this half. In a sorted table
    // equal ids must stand side by side, so the adjacent_find that follows is enough to catch
    // every duplicate.
    return std::ranges::is_sorted(rows, std::ranges::less{}, &TTagRow::Id) &&
           std::ranges::adjacent_find(rows, {}, &TTagRow::Id) == rows.end();
}
// lower_bound gives meaningful results only on sorted rows. A row put in the wrong place could
// make existing tags impossible to find, so a new table used by the search should be added to this
// check.
static_assert(IsSortedWithoutDuplicates(kTagRows) && IsSortedWithoutDuplicates(kGpsTagRows) &&
                  IsSortedWithoutDuplicates(kInteropTagRows),
              "tag rows must be sorted by id without duplicates");

// The span refers to arrays with static storage, so it stays valid after the return and nothing is
// copied.
std::span<const TTagRow> RowsOf(TDirectoryKind directory)
{
    switch (directory) {
    case TDirectoryKind::Gps:
        return kGpsTagRows;
    case TDirectoryKind::Interop:
        return kInteropTagRows;
    // Image, Exif, SubIFD and Page all end up here, as they share one numbering. A new directory
    // kind would also get this table unless it is given its own case.
    default:
        return kTagRows;
    }
}

// Returns null when the directory's table has no such id. Otherwise the pointer leads into a
// constant table, so it never dangles and the caller must not free it.
const TTagRow* FindTagRow(std::uint16_t tagId, TDirectoryKind directory)
{
    const std::span<const TTagRow> rows = RowsOf(directory);
    // Finds the first row whose id is not less than tagId, which need not be an exact match: 260
    // has no row in the main table and lands on 262, and 50342 lies past the last row and gives
    // end().
    const auto row = std::ranges::lower_bound(rows, tagId, std::ranges::less{}, &TTagRow::Id);
    // The end() test has to come first, because reading the id through end() is undefined. The
    // comparison then rejects a mere neighbour, such as 262 found for 260. Taking the address of
    // the element turns the iterator into a pointer to the table row itself, not to anything in
    // the local span.
    return (row != rows.end() && row->Id == tagId) ? &*row : nullptr;
}

// The fallback for ids without a row, so every tag has a non-empty name to show; id 260 becomes
// "Тег 260".
std::string GenericTagName(std::uint16_t tagId)
{
    // The longest result, "Тег 65535", takes 12 bytes in UTF-8 plus the terminator, as the id has
    // at most five digits.
    char text[32];
    // A uint16_t would be promoted to int when passed to a variadic function, so the cast supplies
    // the unsigned type that %u expects.
    std::snprintf(text, sizeof text, "Тег %u", static_cast<unsigned>(tagId));
    return text;
}

}  // namespace

// The directory decides the meaning: id 1 is GPSLatitudeRef for Gps, InteroperabilityIndex for
// Interop, and has no row for Image, where the result is "Тег 1".
std::string GetTagDisplayName(std::uint16_t tagId, TDirectoryKind directory)
{
    const TTagRow* row = FindTagRow(tagId, directory);
    // Both branches yield an independent string, so the caller holds no reference to the table.
    return row ? std::string(row->DisplayName) : GenericTagName(tagId);
}

// Gives the same name as GetTagDisplayName for the same arguments, since both use the same search
// and the same fallback, and adds the decoder so that one lookup serves both needs.
TTiffTagInfo GetTagInfo(std::uint16_t tagId, TDirectoryKind directory)
{
    const TTagRow* row = FindTagRow(tagId, directory);
    // An unknown tag still gets a usable name, but no decoder.
    if (!row)
        return {GenericTagName(tagId), nullptr};
    // The decoder can be null here as well, for example for ImageWidth, so a null decoder does not
    // mean that the tag is unknown. For Compression it is DecodeCompression, which turns the value
    // 5 into "LZW".
    return {row->DisplayName, row->Decoder};
}
