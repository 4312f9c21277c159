#pragma once
// What the program sets up before its window exists.
class QApplication;

// The look (false when the theme could not be set), the window font, and
// the user's regional separators for the codec.
bool InitialiseApplication(QApplication& app);

inline constexpr const char* kApplicationTitle = "Веллора";
