/*
 * Checks the words that the tag decoders give for numeric TIFF and EXIF values. Each row of the
 * two tables pairs a decoder with one value and the exact text expected, and both tests hand their
 * table to ExpectWords, which calls the decoders row by row. The rows share no state, so their
 * order doesn't matter and a new case is just one more row. The texts are Russian and compared in
 * full, so rewording a decoder's answer means changing its rows here as well.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "TIFFTagUtils.h"

namespace {

// One row of a table. It is an aggregate filled by position through CASE, so reordering the fields
// means reordering the macro's braces too. The text pointers refer to string literals, which
// outlive the tables.
struct TDecodeCase {
    // Used only to label a failure; the call itself goes through Decoder.
    const char* DecoderName;
    TTagDecoder Decoder;
    // Kept at 32 bits so that a row can catch a decoder that narrows its input: 65537 is 0x10001,
    // and cut to 16 bits it would pass for code 1. In the same way 65791 is 0x100FF and would pass
    // for 255.
    std::uint32_t Value;
    // The whole answer, including any number quoted in it. Such numbers are printed as signed:
    // 0xFFFFFFFF appears as -1 for DecodeColorSpace and 0x80000000 as -2147483648 for
    // DecodeNewSubfileType. Where several flags are set, the words are joined with a comma and a
    // space in bit order, so 0x1001F, with bits 0 to 4 and 16 set, gives six of them.
    const char* Expected;
};

// Takes the label from the argument's own spelling, so the name in a failure cannot drift from the
// function called: CASE(DecodeFlash, 25, ...) becomes { "DecodeFlash", DecodeFlash, 25, ... }.
// Brace initialisation refuses narrowing, so a negative literal does not compile as a value; write
// such a case in hexadecimal. The name is undefined again after the tables.
#define CASE(decoder, value, expected)                                                                                 \
    TDecodeCase { #decoder, decoder, value, expected }

// For each decoder: its first and last codes, a gap inside its list, and a value whose
// low bits match a code but whose high bits are set (the whole 32 bits are compared).
// clang-format off
const TDecodeCase kDecodeCases[] = {
    CASE(DecodeCompression, 1, "Без сжатия"),
    CASE(DecodeCompression, 6, "JPEG (устаревший)"),
    CASE(DecodeCompression, 9, "JBIG (чёрно-белый)"),
    CASE(DecodeCompression, 32773, "PackBits (RLE)"),
    CASE(DecodeCompression, 34925, "LZMA2"),
    CASE(DecodeCompression, 0, "Неизвестный"),
    CASE(DecodeCompression, 11, "Неизвестный"),
    CASE(DecodeCompression, 65537, "Неизвестный"),
    CASE(DecodeCompression, 0xFFFFFFFF, "Неизвестный"),

    CASE(DecodePhotometric, 0, "0 — белый"),
    CASE(DecodePhotometric, 1, "0 — чёрный"),
    CASE(DecodePhotometric, 2, "RGB"),
    CASE(DecodePhotometric, 4, "Прозрачность (Mask)"),
    CASE(DecodePhotometric, 8, "CIELab"),
    CASE(DecodePhotometric, 32803, "CFA (Bayer)"),
    CASE(DecodePhotometric, 7, ""),
    CASE(DecodePhotometric, 65538, ""),

    CASE(DecodeThreshholding, 3, "Рандомизированный дизеринг"),
    CASE(DecodeThreshholding, 0, ""),
    CASE(DecodeThreshholding, 4, ""),

    CASE(DecodeFillOrder, 1, "Старший бит первым"),
    CASE(DecodeFillOrder, 2, "Младший бит первым"),
    CASE(DecodeFillOrder, 3, ""),
    CASE(DecodeFillOrder, 65537, ""),

    CASE(DecodeOrientation, 1, "Верхний левый угол"),
    CASE(DecodeOrientation, 5, "Левый верхний угол"),
    CASE(DecodeOrientation, 8, "Левый нижний угол"),
    CASE(DecodeOrientation, 0, ""),
    CASE(DecodeOrientation, 9, ""),

    CASE(DecodePlanarConfiguration, 1, "Перемежающийся (RGBRGB…)"),
    CASE(DecodePlanarConfiguration, 2, "Поканальный (RR…GG…BB…)"),
    CASE(DecodePlanarConfiguration, 0, ""),
    CASE(DecodePlanarConfiguration, 65537, ""),

    CASE(DecodeResolutionUnit, 1, "Нет единиц"),
    CASE(DecodeResolutionUnit, 2, "Дюймы"),
    CASE(DecodeResolutionUnit, 3, "Сантиметры"),
    CASE(DecodeResolutionUnit, 4, ""),

    CASE(DecodePredictor, 1, "Нет предиктора"),
    CASE(DecodePredictor, 2, "Горизонтальное дифференцирование"),
    CASE(DecodePredictor, 3, ""),

    CASE(DecodeSampleFormat, 1, "Беззнаковый целый"),
    CASE(DecodeSampleFormat, 3, "IEEE 754 float"),
    CASE(DecodeSampleFormat, 4, ""),

    CASE(DecodeExposureProgram, 0, "Не определено"),
    CASE(DecodeExposureProgram, 3, "Апертура приоритет"),
    CASE(DecodeExposureProgram, 8, "Пейзаж"),
    CASE(DecodeExposureProgram, 9, ""),

    CASE(DecodeMeteringMode, 0, "Неизвестно"),
    CASE(DecodeMeteringMode, 6, "Частичное"),
    CASE(DecodeMeteringMode, 255, "Другое"),
    CASE(DecodeMeteringMode, 7, ""),
    CASE(DecodeMeteringMode, 65791, ""),

    CASE(DecodeLightSource, 0, "Неизвестно"),
    CASE(DecodeLightSource, 4, "Вспышка"),
    CASE(DecodeLightSource, 9, "Хорошая погода"),
    CASE(DecodeLightSource, 17, "Стандартный свет A"),
    CASE(DecodeLightSource, 22, "D75"),
    CASE(DecodeLightSource, 255, "Другой"),
    CASE(DecodeLightSource, 5, ""),
    CASE(DecodeLightSource, 23, ""),

    CASE(DecodeColorSpace, 1, "sRGB"),
    CASE(DecodeColorSpace, 2, "Adobe RGB"),
    CASE(DecodeColorSpace, 65535, "Не откалибровано"),
    CASE(DecodeColorSpace, 3, "Неизвестно (код 3)"),
    CASE(DecodeColorSpace, 65537, "Неизвестно (код 65537)"),
    CASE(DecodeColorSpace, 0xFFFFFFFF, "Неизвестно (код -1)"),

    CASE(DecodeSensingMethod, 1, "Не определено"),
    CASE(DecodeSensingMethod, 5, "Цветной последовательный сенсор"),
    CASE(DecodeSensingMethod, 7, "Трёхлинейный сенсор"),
    CASE(DecodeSensingMethod, 8, "Цветной последовательный линейный сенсор"),
    CASE(DecodeSensingMethod, 0, ""),
    CASE(DecodeSensingMethod, 6, ""),
    CASE(DecodeSensingMethod, 9, ""),

    CASE(DecodeWhiteBalance, 0, "Авто"),
    CASE(DecodeWhiteBalance, 1, "Ручной"),
    CASE(DecodeWhiteBalance, 2, ""),
    CASE(DecodeWhiteBalance, 65536, ""),

    CASE(DecodeSceneCaptureType, 0, "Стандартный"),
    CASE(DecodeSceneCaptureType, 3, "Ночная сцена"),
    CASE(DecodeSceneCaptureType, 4, ""),

    CASE(DecodeFileSource, 0, ""),
    CASE(DecodeFileSource, 4, ""),
    CASE(DecodeFileSource, 0x101, ""),

    // Bit flags: words in bit order, higher bits ignored, no word at all quotes the value.
    CASE(DecodeNewSubfileType, 0, "Основное изображение"),
    CASE(DecodeNewSubfileType, 1, "Миниатюра"),
    CASE(DecodeNewSubfileType, 64, "Неизвестный тип (64)"),
    CASE(DecodeNewSubfileType, 65, "Миниатюра"),
    CASE(DecodeNewSubfileType, 0x80000000, "Неизвестный тип (-2147483648)"),

    // Never empty: zero, odd and non-zero even values.
    CASE(DecodeFlash, 0, "Вспышка не срабатывала"),
    CASE(DecodeFlash, 1, "Вспышка сработала"),
    CASE(DecodeFlash, 16, "Вспышка не сработала"),
    CASE(DecodeFlash, 25, "Вспышка сработала"),
    CASE(DecodeFlash, 0x10000, "Вспышка не сработала"),
};
// clang-format on

// What the codes mean by the registries: libtiff's tiff.h and ExifTool's
// tag tables (Exif.pm). One case per code whose word was once wrong or missing.
// clang-format off
const TDecodeCase kRegistryCases[] = {
    CASE(DecodeCompression, 3, "CCITT Group 3 (1D или 2D)"),
    CASE(DecodeCompression, 8, "Deflate (ZIP)"),
    CASE(DecodeCompression, 32766, "NeXT 2-bit RLE"),
    CASE(DecodeCompression, 32867, "Kodak KDC"),
    CASE(DecodeCompression, 32947, "Kodak DCS"),
    CASE(DecodeCompression, 34661, "JBIG"),
    CASE(DecodeCompression, 34676, "SGILog"),
    CASE(DecodeCompression, 34677, "SGILog24"),
    CASE(DecodeCompression, 34712, "JPEG 2000"),
    CASE(DecodeCompression, 34713, "Nikon NEF"),
    CASE(DecodeCompression, 34715, "JBIG2"),
    CASE(DecodeCompression, 50000, "ZSTD"),
    CASE(DecodeCompression, 50001, "WebP"),
    CASE(DecodeCompression, 50002, "JPEG XL"),
    CASE(DecodeCompression, 65000, "Kodak DCR"),
    CASE(DecodeCompression, 65535, "Pentax PEF"),

    CASE(DecodePhotometric, 9, "ICCLab"),
    CASE(DecodePhotometric, 10, "ITULab"),
    CASE(DecodePhotometric, 32844, "LogL"),
    CASE(DecodePhotometric, 32845, "LogLuv"),
    CASE(DecodePhotometric, 34892, "Linear Raw"),

    CASE(DecodeThreshholding, 1, "Простой порог (без дизеринга)"),

    CASE(DecodeMeteringMode, 4, "Многоточечное"),
    CASE(DecodeMeteringMode, 5, "Многосегментное"),

    CASE(DecodeColorSpace, 0, "Неизвестно (код 0)"),

    CASE(DecodeNewSubfileType, 2, "Страница многостраничного документа"),
    CASE(DecodeNewSubfileType, 8, "Итоговая страница TIFF/IT или карта глубины DNG"),
    CASE(DecodeNewSubfileType, 16, "Смешанный растр TIFF-FX или улучшенное изображение DNG"),
    CASE(DecodeNewSubfileType, 32, "Неизвестный тип (32)"),
    CASE(DecodeNewSubfileType, 0x10001, "Миниатюра, Альтернативное (DNG)"),
    CASE(DecodeNewSubfileType, 0x1001F,
         "Миниатюра, Страница многостраничного документа, Маска, "
         "Итоговая страница TIFF/IT или карта глубины DNG, "
         "Смешанный растр TIFF-FX или улучшенное изображение DNG, Альтернативное (DNG)"),

    CASE(DecodeFileSource, 1, "Плёночный сканер"),
    CASE(DecodeFileSource, 2, "Сканер отпечатков (на отражение)"),
    CASE(DecodeFileSource, 3, "Цифровая камера"),
};
// clang-format on

#undef CASE

// Takes a view, so tables of different lengths go through the same loop without being copied. An
// empty table would pass without checking anything.
void ExpectWords(std::span<const TDecodeCase> cases)
{
    for (const TDecodeCase& c : cases) {
        // Every mismatch is reported from the same line below, so this trace is what tells the
        // rows apart, for example "DecodeCompression(65537)". It lasts for one turn of the loop
        // and does not leak into the next row.
        SCOPED_TRACE(std::string(c.DecoderName) + "(" + std::to_string(c.Value) + ")");
        // EXPECT rather than ASSERT lets the loop go on, so one run lists all the wrong rows. The
        // comparison is by content only while the decoder's result is a string object: two plain
        // char pointers would be compared by address.
        EXPECT_EQ(c.Decoder(c.Value), c.Expected);
    }
}

// Covers the edges of each decoder, including what it answers for a code it does not know. That
// answer differs between decoders: DecodeCompression has one fixed word for 0 and 11, while
// DecodeColorSpace quotes the code, as with 3.
TEST(TagDecoders, ValuesGiveTheirWords) { ExpectWords(kDecodeCases); }

// Kept apart from the edge cases so that a failure here points at the meaning of a code. A row
// should change only when the registry's meaning or the chosen wording does, not to follow a
// decoder.
TEST(TagDecoders, CodesMeanWhatTheRegistriesSay) { ExpectWords(kRegistryCases); }

}  // namespace
