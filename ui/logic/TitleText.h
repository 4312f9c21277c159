#pragma once
// The window title and the size labels: the window's start, the load, the
// transform and the reload after a crop all take their texts from here.
#include <cstdint>
#include <string>

// The folder labels end in a Latin capital A and one backslash.
extern const char* const kSourceFolderLabel;  // "[ПАПКА ИСТОЧНИКA]\"
extern const char* const kResultFolderLabel;  // "[ПАПКА РЕЗУЛЬТАТA]\"

// "Веллора v.1.0.0 (сборка 1, x64)"
std::string BaseWindowTitle();

// After a load: the base title, " — ", the folder label (the source label
// when empty) and the file name without its folder.
std::string LoadedWindowTitle(const std::string& folderLabel, const std::string& fileName);

// After a transform: the base title, " — В РАБОТЕ: " and the file name.
std::string TransformedWindowTitle(const std::string& fileName);

// "6000 →": the image size in front of the frame-size fields.
std::string SizeLabelText(std::int32_t size);
