/*
 * Checks the numbers and sentences shown in the status bar, and the step of the arrow keys.
 * CropMargins does the subtraction and CropMarginsStatusText puts the result into words along with
 * the step.
 */
#include <gtest/gtest.h>

#include "ArrowStep.h"
#include "StatusText.h"

TEST(StatusText, MarginsOfAFrameInTheImage)
{
    // The arguments are image size, frame position and frame size: right is 3200 - 100 - 3000 =
    // 100, bottom 2400 - 200 - 2000 = 200.
    const TCropMargins margins = CropMargins(3200, 2400, 100, 200, 3000, 2000);
    EXPECT_EQ(CropMarginsStatusText(margins, 8),
              "Обрезаемые поля (в пикселях): слева 100, сверху 200, снизу 200, справа 100.    "
              "Изменение шага смещения стрелками (вариации Ctrl-Shift-Alt): 8");
}

TEST(StatusText, OverhangingFrameShowsNegativeMargins)
{
    const TCropMargins margins = CropMargins(5000, 7000, -500, -1000, 6000, 9000);
    EXPECT_EQ(margins.Left, -500);
    EXPECT_EQ(margins.Bottom, -1000);
    EXPECT_EQ(margins.Right, -500);
}

TEST(StatusText, PositionInTheBatch)
{
    // The index counts from 0 and the text from 1, so -1 with no files reads 0/0.
    EXPECT_EQ(FilePositionStatusText(2, 5, "кадр 03.tif"), "Загружен файл 3/5: кадр 03.tif");
    EXPECT_EQ(FilePositionStatusText(-1, 0, ""), "Загружен файл 0/0: ");
}

TEST(ArrowStep, ModifiersMultiply)
{
    struct Case {
        TShiftState shift;
        int step;
    };
    // Ctrl multiplies by 2, Shift by 4 and Alt by 16, hence 128 for all three.
    const Case cases[] = {
        {0, 1},
        {ssCtrl, 2},
        {ssShift, 4},
        {ssAlt, 16},
        {ssCtrl | ssShift, 8},
        {ssCtrl | ssAlt, 32},
        {ssShift | ssAlt, 64},
        {ssCtrl | ssShift | ssAlt, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrowStep(c.shift), c.step) << c.shift;
}
