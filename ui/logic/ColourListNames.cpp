/*
 * Renames the custom entry in place and gives the index where further entries can follow.
 */
#include "ColourListNames.h"

int RenameCustomColorItem(std::vector<std::string>& captions)
{
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (captions[i] == kPlatformCustomCaption) {
            captions[i] = kOwnColourCaption;
            return int(i + 1);
        }
    }
    return int(captions.size());
}
