/*
 * Compares window titles and the size label as whole strings: the titles share one base carrying
 * the version, and they show the name of the opened file without its folder.
 */
#include <gtest/gtest.h>

#include "TIFFTagUtils.h"
#include "TitleText.h"

namespace {

TEST(TitleText, TitlesCarryTheFolderLabelAndTheFileName)
{
    const std::string base = "Веллора v." + GetVersionText(false);
    EXPECT_EQ(BaseWindowTitle(), base);
    // An empty folder label falls back to the source folder's label.
    EXPECT_EQ(LoadedWindowTitle("", "/scans/roll 1/f01.tif"), base + " — [ПАПКА ИСТОЧНИКA]\\f01.tif");
    EXPECT_EQ(LoadedWindowTitle(kResultFolderLabel, "/out/[] f01.tif"), base + " — [ПАПКА РЕЗУЛЬТАТA]\\[] f01.tif");
    EXPECT_EQ(TransformedWindowTitle("/scans/f01.tif"), base + " — В РАБОТЕ: f01.tif");
    EXPECT_EQ(SizeLabelText(6000), "6000 →");

    // Both labels end in a Latin "A" and one backslash.
    for (const std::string label : {kSourceFolderLabel, kResultFolderLabel})
        EXPECT_EQ(label.substr(label.size() - 3), "A]\\") << label;
}

}  // namespace
