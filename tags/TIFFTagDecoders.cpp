// Decoders that put the coded values of individual tags into words.
#include "TIFFTagUtils.h"

#include <cstdio>
#include <span>

namespace {

// Turns the numeric codes of individual tags into Russian words, using small constant tables of
// code and text pairs. Most decoders hand their own table to one lookup helper and return its
// empty string when the code has no row. Compression, flash, colour space and subfile type handle
// unlisted values themselves and always produce some text. The subfile type is also the one value
// read as a set of bits, so its table is walked bit by bit instead of being searched for an equal
// code. Nothing here changes shared state, so the decoders can be called in any order.
struct TCodeText {
    std::uint32_t Code;
    const char* Text;
};

// Whole 32-bit comparison: a value with high bits set never matches a small code.
std::string LookupCode(std::span<const TCodeText> table, std::uint32_t value, const char* otherwise = "")
{
    // A linear scan in which the first match wins, so the tables need no particular order to work,
    // but a repeated code would hide the later row.
    for (const TCodeText& row : table)
        if (row.Code == value)
            return row.Text;
    // A std::string is built from this pointer, so a caller's fallback must not be null. The
    // default "" is how a decoder reports that it has no word.
    return otherwise;
}

// The two texts that quote an unknown value print it as signed 32-bit.
std::string FormatSignedValue(const char* format, std::uint32_t value)
{
    // Cyrillic letters take two bytes each in UTF-8: the longer format, "Неизвестный тип (%d)",
    // needs 32 bytes plus at most 11 for the number and one for the terminator. A much longer
    // format would be cut by snprintf, possibly in the middle of a letter.
    char text[96];
    // The cast to a signed type makes 0xFFFFFFFF print as -1, and the outer cast gives %d exactly
    // the int it expects.
    std::snprintf(text, sizeof text, format, static_cast<int>(static_cast<std::int32_t>(value)));
    return text;
}

// Sorted by code. The raw formats of cameras (NEF, KDC, DCR, PEF) name
// their own packing; 50000 and above are libtiff's unregistered codes.
constexpr TCodeText kCompressionTexts[] = {
    {1, "Без сжатия"},
    {2, "CCITT Group 3 1D"},
    {3, "CCITT Group 3 (1D или 2D)"},
    {4, "CCITT Group 4"},
    {5, "LZW"},
    {6, "JPEG (устаревший)"},
    {7, "JPEG"},
    {8, "Deflate (ZIP)"},
    {9, "JBIG (чёрно-белый)"},
    {10, "JBIG (цветной)"},
    {32766, "NeXT 2-bit RLE"},
    {32773, "PackBits (RLE)"},
    {32809, "ThunderScan RLE"},
    {32867, "Kodak KDC"},
    {32946, "Deflate (ZLIB)"},
    {32947, "Kodak DCS"},
    {34661, "JBIG"},
    {34676, "SGILog"},
    {34677, "SGILog24"},
    {34712, "JPEG 2000"},
    {34713, "Nikon NEF"},
    {34715, "JBIG2"},
    {34887, "ESRI Lerc"},
    {34925, "LZMA2"},
    {50000, "ZSTD"},
    {50001, "WebP"},
    {50002, "JPEG XL"},
    {65000, "Kodak DCR"},
    {65535, "Pentax PEF"},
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
    {9, "ICCLab"},
    {10, "ITULab"},
    {32803, "CFA (Bayer)"},
    {32844, "LogL"},
    {32845, "LogLuv"},
    {34892, "Linear Raw"},
};
// clang-format on

constexpr TCodeText kThreshholdingTexts[] = {
    {1, "Простой порог (без дизеринга)"},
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
    {4, "Многоточечное"},
    {5, "Многосегментное"},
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
    {1, "sRGB"},
    {2, "Adobe RGB"},
    {65535, "Не откалибровано"},
};

// There is no row for 6, so that code gives the empty text, as 0 does.
constexpr TCodeText kSensingMethodTexts[] = {
    {1, "Не определено"},
    {2, "Одночиповый цветной сенсор"},
    {3, "Двухчиповый цветной сенсор"},
    {4, "Трёхчиповый цветной сенсор"},
    {5, "Цветной последовательный сенсор"},
    {7, "Трёхлинейный сенсор"},
    {8, "Цветной последовательный линейный сенсор"},
};

// Zero is a real code here and has its own word, unlike in the tables that start at 1.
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

constexpr TCodeText kFileSourceTexts[] = {
    {1, "Плёночный сканер"},
    {2, "Сканер отпечатков (на отражение)"},
    {3, "Цифровая камера"},
};

// Bit flags of NewSubfileType in the order their words are listed. Bits 8
// and 16 mean one thing in TIFF/IT and TIFF-FX files and another in DNG.
// clang-format off
constexpr TCodeText kSubfileTypeBits[] = {
    {1, "Миниатюра"},
    {2, "Страница многостраничного документа"},
    {4, "Маска"},
    {8, "Итоговая страница TIFF/IT или карта глубины DNG"},
    {16, "Смешанный растр TIFF-FX или улучшенное изображение DNG"},
    {0x10000, "Альтернативное (DNG)"},
};
// clang-format on

}  // namespace

std::string DecodeNewSubfileType(std::uint32_t value)
{
    // Zero has no bits to find, so without this test it would fall through to the unknown-type
    // text at the end.
    if (value == 0)
        return "Основное изображение";
    std::string words;
    // Words follow the order of the table, not the order of the bits in the value: 5 has bits 1
    // and 4 set and gives "Миниатюра, Маска".
    for (const TCodeText& bit : kSubfileTypeBits) {
        if ((value & bit.Code) == 0)
            continue;
        // The separator goes in only once a word is present, so the list neither starts nor ends
        // with a comma.
        if (!words.empty())
            words += ", ";
        words += bit.Text;
    }
    // Unlisted bits are mentioned only when no listed bit is set: 0x20 gives "Неизвестный тип
    // (32)", while 0x21 gives just "Миниатюра".
    return words.empty() ? FormatSignedValue("Неизвестный тип (%d)", value) : words;
}

// Passes its own fallback, so an unlisted code comes back as a word and not as the empty text.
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

// The table has gaps, so codes such as 5 to 8 or 11 to 16 give the empty text.
std::string DecodeLightSource(std::uint32_t value) { return LookupCode(kLightSourceTexts, value); }

// Never empty: a zero, odd and even value each have their own word.
std::string DecodeFlash(std::uint32_t value)
{
    // Must come before the parity test, since zero is even and would otherwise get the wording for
    // other even values.
    if (value == 0)
        return "Вспышка не срабатывала";
    // Only the lowest bit counts: 25 is odd and reads as fired, 16 is even and reads as not fired.
    // The higher bits do not affect the text.
    return (value & 1) ? "Вспышка сработала" : "Вспышка не сработала";
}

std::string DecodeColorSpace(std::uint32_t value)
{
    // The empty result serves as the "not found" signal, so no row of this table may have an empty
    // text. Code 3 has no row and becomes "Неизвестно (код 3)".
    std::string text = LookupCode(kColorSpaceTexts, value);
    return text.empty() ? FormatSignedValue("Неизвестно (код %d)", value) : text;
}

std::string DecodeSensingMethod(std::uint32_t value) { return LookupCode(kSensingMethodTexts, value); }

std::string DecodeWhiteBalance(std::uint32_t value) { return LookupCode(kWhiteBalanceTexts, value); }

std::string DecodeSceneCaptureType(std::uint32_t value) { return LookupCode(kSceneCaptureTypeTexts, value); }

std::string DecodeFileSource(std::uint32_t value) { return LookupCode(kFileSourceTexts, value); }
