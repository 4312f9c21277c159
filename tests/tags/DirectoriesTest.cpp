// Which directory a flat-list entry came from, told by its name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "TIFFDirectories.h"

TEST(Directories, EntryNamesTellTheirDirectory)
{
    // The last row has "EXIF:" without the leading arrow and must stay an Image entry, so the
    // arrow is part of what marks a nested name. The SubIFD and page rows carry a number inside
    // the prefix.
    const std::pair<const char*, TDirectoryKind> cases[] = {
        {"ImageWidth", TDirectoryKind::Image},
        {"→ EXIF: ExposureTime", TDirectoryKind::Exif},
        {"→ GPS: GPSVersionID", TDirectoryKind::Gps},
        {"→ Interop: InteroperabilityIndex", TDirectoryKind::Interop},
        {"→ SubIFD #12: NewSubfileType", TDirectoryKind::SubIFD},
        {"→ Страница 2: ImageWidth", TDirectoryKind::Page},
        {"EXIF: not nested", TDirectoryKind::Image},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(DirectoryOfEntryName(name), kind) << name;

    EXPECT_EQ(NestedNamePrefix(*FindNestedDirectoryByPointer(34853)), "→ GPS: ");
    EXPECT_EQ(FindNestedDirectoryByName("Interop")->PointerTagID, 40965);
    // 330 is the SubIFDs tag: it points to directories too, yet this lookup must answer null for
    // it, just as NestedDirectory throws for that kind below.
    EXPECT_EQ(FindNestedDirectoryByPointer(330), nullptr);
    EXPECT_EQ(SubIFDNamePrefix(12), "→ SubIFD #12: ");
    EXPECT_EQ(PageNamePrefix(2), "→ Страница 2: ");
    EXPECT_THROW(NestedDirectory(TDirectoryKind::SubIFD), std::out_of_range);
}
