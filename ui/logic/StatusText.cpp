/*
 * Works out how far a crop frame stands from each image edge and words the status bar's Russian
 * texts.
 */
#include "StatusText.h"

TCropMargins CropMargins(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t frameLeft,
                         std::int32_t frameTop, std::int32_t frameWidth, std::int32_t frameHeight)
{
    // Order is left, top, bottom, right. The widening comes before the subtraction, so extreme
    // 32-bit inputs don't overflow. A 60x70 frame at (10, 5) in a 100x80 image gives 10, 5, 5, 30.
    return {frameLeft, frameTop, std::int64_t(imageHeight) - frameTop - frameHeight,
            std::int64_t(imageWidth) - frameLeft - frameWidth};
}

std::string CropMarginsStatusText(const TCropMargins& margins, std::int32_t arrowStep)
{
    return "Обрезаемые поля (в пикселях): слева " + std::to_string(margins.Left) + ", сверху " +
           std::to_string(margins.Top) + ", снизу " + std::to_string(margins.Bottom) + ", справа " +
           std::to_string(margins.Right) +
           ".    Изменение шага смещения стрелками (вариации Ctrl-Shift-Alt): " + std::to_string(arrowStep);
}

std::string FilePositionStatusText(std::int32_t currentIndex, std::int32_t fileCount, std::string_view fileName)
{
    // The index counts from 0, the text from 1.
    return "Загружен файл " + std::to_string(std::int64_t(currentIndex) + 1) + "/" + std::to_string(fileCount) + ": " +
           std::string(fileName);
}
