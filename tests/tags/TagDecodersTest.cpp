#include <gtest/gtest.h>

#include <string>

#include "TIFFTagUtils.h"

namespace {

struct TDecodeCase {
    const char* DecoderName;
    TTagDecoder Decoder;
    std::uint32_t Value;
    const char* Expected;
};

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
    CASE(DecodeCompression, 50001, "Kodak KDC encoding"),
    CASE(DecodeCompression, 65535, "Pentax PE (lossy)"),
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
    CASE(DecodePhotometric, 32844, "Linear Raw"),
    CASE(DecodePhotometric, 7, ""),
    CASE(DecodePhotometric, 65538, ""),

    CASE(DecodeThreshholding, 1, "Нет порога (градации серого)"),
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

    CASE(DecodeColorSpace, 0, "Не указано"),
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

    // Bit flags: words in bit order, higher bits ignored, no word at all quotes the value.
    CASE(DecodeNewSubfileType, 0, "Основное изображение"),
    CASE(DecodeNewSubfileType, 1, "Миниатюра"),
    CASE(DecodeNewSubfileType, 3, "Миниатюра, Факс"),
    CASE(DecodeNewSubfileType, 20, "Маска, Стандартная страница"),
    CASE(DecodeNewSubfileType, 63,
         "Миниатюра, Факс, Маска, Альтернативное, Стандартная страница, Аннотации"),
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

#undef CASE

TEST(TagDecoders, ValuesGiveTheirWords)
{
    for (const TDecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(std::string(c.DecoderName) + "(" + std::to_string(c.Value) + ")");
        EXPECT_EQ(c.Decoder(c.Value), c.Expected);
    }
}

}  // namespace
