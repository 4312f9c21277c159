/*
 * Turns a button's icon index into an icon from the application's resources; the file order must
 * match TImageIndex, and an index outside the list gives a null icon.
 */
#include "ImageList.h"

#include <QString>
#include <array>

QIcon ImageListIcon(int index)
{
    // clang-format off
    static const std::array<const char*, 14> files = {
        "00-locked",      "01-unlocked",     "02-open",        "03-save-folder", "04-crop-save",
        "05-previous",    "06-next",         "07-tags",        "08-rotate-left", "09-rotate-right",
        "10-rotate-180",  "11-mirror",       "12-invert",      "13-find-frame",
    };
    // clang-format on
    if (index < 0 || index >= int(files.size()))
        return {};
    // Index 3 gives :/icons/03-save-folder.svg.
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(files[index])));
}
