// Decoders that put the coded values of individual tags into words.
#include "TIFFTagUtils.h"

#include <cstdio>
#include <span>

namespace {

struct TCodeText {
    std::uint32_t Code;
    const char* Text;
};

// Whole 32-bit comparison: a value with high bits set never matches a small code.
std::string LookupCode(std::span<const TCodeText> table, std::uint32_t value, const char* otherwise = "")
{
    for (const TCodeText& row : table)
        if (row.Code == value)
            return row.Text;
    return otherwise;
}

// The two texts that quote an unknown value print it as signed 32-bit.
std::string FormatSignedValue(const char* format, std::uint32_t value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<int>(static_cast<std::int32_t>(value)));
    return text;
}

constexpr TCodeText kCompressionTexts[] = {
    {1, "Без сжатия"},
    {2, "CCITT Group 3 1D"},
    {3, "CCITT Group 3 2D"},
    {4, "CCITT Group 4"},
    {5, "LZW"},
    {6, "JPEG (устаревший)"},
    {7, "JPEG"},
    {8, "Deflate (ZIP)"},
    {9, "JBIG (чёрно-белый)"},
    {10, "JBIG (цветной)"},
    {32773, "PackBits (RLE)"},
    {32809, "ThunderScan RLE"},
    {32946, "Deflate (ZLIB)"},
    {34661, "NeXT 2-bit encoding"},
    {34676, "JPEG 2000"},
    {34677, "Nikon NEF (lossy)"},
    {34712, "JBIG2"},
    {34887, "ESRI Lerc"},
    {34925, "LZMA2"},
    {50000, "Kodak DCS encoding"},
    {50001, "Kodak KDC encoding"},
    {65000, "Adobe Deflate (custom)"},
    {65535, "Pentax PE (lossy)"},
};

// clang-format off
constexpr TCodeText kPhotometricTexts[] = {
    {0, "0 — белый"},
    {1, "0 — чёрный"},
    {2, "RGB"},
    {3, "Палитра"},
    {4, "Прозрачность (Mask)"},
    {5, "CMYK"},
    {6, "YCbCr"},
    {8, "CIELab"},
    {32803, "CFA (Bayer)"},
    {32844, "Linear Raw"},
};
// clang-format on

constexpr TCodeText kThreshholdingTexts[] = {
    {1, "Нет порога (градации серого)"},
    {2, "Упорядоченный дизеринг"},
    {3, "Рандомизированный дизеринг"},
};

constexpr TCodeText kFillOrderTexts[] = {
    {1, "Старший бит первым"},
    {2, "Младший бит первым"},
};

// clang-format off
constexpr TCodeText kOrientationTexts[] = {
    {1, "Верхний левый угол"}, {2, "Верхний правый угол"},
    {3, "Нижний правый угол"}, {4, "Нижний левый угол"},
    {5, "Левый верхний угол"}, {6, "Правый верхний угол"},
    {7, "Правый нижний угол"}, {8, "Левый нижний угол"},
};
// clang-format on

constexpr TCodeText kPlanarConfigurationTexts[] = {
    {1, "Перемежающийся (RGBRGB…)"},
    {2, "Поканальный (RR…GG…BB…)"},
};

constexpr TCodeText kResolutionUnitTexts[] = {
    {1, "Нет единиц"},
    {2, "Дюймы"},
    {3, "Сантиметры"},
};

constexpr TCodeText kPredictorTexts[] = {
    {1, "Нет предиктора"},
    {2, "Горизонтальное дифференцирование"},
};

constexpr TCodeText kSampleFormatTexts[] = {
    {1, "Беззнаковый целый"},
    {2, "Знаковый целый"},
    {3, "IEEE 754 float"},
};

// clang-format off
constexpr TCodeText kExposureProgramTexts[] = {
    {0, "Не определено"},        {1, "Ручной"},
    {2, "Нормальная программа"}, {3, "Апертура приоритет"},
    {4, "Выдержка приоритет"},   {5, "Креативная программа"},
    {6, "Экшн-программа"},       {7, "Портрет"},
    {8, "Пейзаж"},
};
// clang-format on

// clang-format off
constexpr TCodeText kMeteringModeTexts[] = {
    {0, "Неизвестно"},
    {1, "Средневзвешенное"},
    {2, "Центрально-взвешенное"},
    {3, "Точечное"},
    {4, "Многосегментное"},
    {5, "Матричное"},
    {6, "Частичное"},
    {255, "Другое"},
};
// clang-format on

// clang-format off
constexpr TCodeText kLightSourceTexts[] = {
    {0, "Неизвестно"},          {1, "Дневной свет"},
    {2, "Флуоресцентный"},      {3, "Вольфрамовая лампа"},
    {4, "Вспышка"},             {9, "Хорошая погода"},
    {10, "Облачно"},            {17, "Стандартный свет A"},
    {18, "Стандартный свет B"}, {19, "Стандартный свет C"},
    {20, "D55"},                {21, "D65"},
    {22, "D75"},                {255, "Другой"},
};
// clang-format on

constexpr TCodeText kColorSpaceTexts[] = {
    {0, "Не указано"},
    {1, "sRGB"},
    {2, "Adobe RGB"},
    {65535, "Не откалибровано"},
};

constexpr TCodeText kSensingMethodTexts[] = {
    {1, "Не определено"},
    {2, "Одночиповый цветной сенсор"},
    {3, "Двухчиповый цветной сенсор"},
    {4, "Трёхчиповый цветной сенсор"},
    {5, "Цветной последовательный сенсор"},
    {7, "Трёхлинейный сенсор"},
    {8, "Цветной последовательный линейный сенсор"},
};

constexpr TCodeText kWhiteBalanceTexts[] = {
    {0, "Авто"},
    {1, "Ручной"},
};

constexpr TCodeText kSceneCaptureTypeTexts[] = {
    {0, "Стандартный"},
    {1, "Пейзаж"},
    {2, "Портрет"},
    {3, "Ночная сцена"},
};

// Bit flags of NewSubfileType in the order their words are listed.
// clang-format off
constexpr TCodeText kSubfileTypeBits[] = {
    {1, "Миниатюра"},
    {2, "Факс"},
    {4, "Маска"},
    {8, "Альтернативное"},
    {16, "Стандартная страница"},
    {32, "Аннотации"},
};
// clang-format on

}  // namespace

std::string DecodeNewSubfileType(std::uint32_t value)
{
    if (value == 0)
        return "Основное изображение";
    std::string words;
    for (const TCodeText& bit : kSubfileTypeBits) {
        if ((value & bit.Code) == 0)
            continue;
        if (!words.empty())
            words += ", ";
        words += bit.Text;
    }
    return words.empty() ? FormatSignedValue("Неизвестный тип (%d)", value) : words;
}

std::string DecodeCompression(std::uint32_t value) { return LookupCode(kCompressionTexts, value, "Неизвестный"); }

std::string DecodePhotometric(std::uint32_t value) { return LookupCode(kPhotometricTexts, value); }

std::string DecodeThreshholding(std::uint32_t value) { return LookupCode(kThreshholdingTexts, value); }

std::string DecodeFillOrder(std::uint32_t value) { return LookupCode(kFillOrderTexts, value); }

std::string DecodeOrientation(std::uint32_t value) { return LookupCode(kOrientationTexts, value); }

std::string DecodePlanarConfiguration(std::uint32_t value) { return LookupCode(kPlanarConfigurationTexts, value); }

std::string DecodeResolutionUnit(std::uint32_t value) { return LookupCode(kResolutionUnitTexts, value); }

std::string DecodePredictor(std::uint32_t value) { return LookupCode(kPredictorTexts, value); }

std::string DecodeSampleFormat(std::uint32_t value) { return LookupCode(kSampleFormatTexts, value); }

std::string DecodeExposureProgram(std::uint32_t value) { return LookupCode(kExposureProgramTexts, value); }

std::string DecodeMeteringMode(std::uint32_t value) { return LookupCode(kMeteringModeTexts, value); }

std::string DecodeLightSource(std::uint32_t value) { return LookupCode(kLightSourceTexts, value); }

// Never empty: a zero, odd and even value each have their own word.
std::string DecodeFlash(std::uint32_t value)
{
    if (value == 0)
        return "Вспышка не срабатывала";
    return (value & 1) ? "Вспышка сработала" : "Вспышка не сработала";
}

std::string DecodeColorSpace(std::uint32_t value)
{
    std::string text = LookupCode(kColorSpaceTexts, value);
    return text.empty() ? FormatSignedValue("Неизвестно (код %d)", value) : text;
}

std::string DecodeSensingMethod(std::uint32_t value) { return LookupCode(kSensingMethodTexts, value); }

std::string DecodeWhiteBalance(std::uint32_t value) { return LookupCode(kWhiteBalanceTexts, value); }

std::string DecodeSceneCaptureType(std::uint32_t value) { return LookupCode(kSceneCaptureTypeTexts, value); }
