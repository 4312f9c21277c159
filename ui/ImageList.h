#pragma once
// The buttons' icons, one list for the whole window.
#include <QIcon>

enum TImageIndex {
    iiLocked = 0,
    iiUnlocked = 1,
    iiOpen = 2,
    iiSaveFolder = 3,
    iiSave = 4,
    iiPrevious = 5,
    iiNext = 6,
    iiTags = 7,
    iiRotLeft = 8,
    iiRotRight = 9,
    iiRotate = 10,
    iiFlip = 11,
    iiInvert = 12,
    iiFindFrame = 13,
};

QIcon ImageListIcon(int index);
