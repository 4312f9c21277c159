#pragma once
// What the program sets up before its window exists.
class QApplication;
class QString;

// The program's name for the desktop, the toolkit's own texts in Russian,
// the look (false when the theme could not be set), the window font, and
// the user's regional separators for the codec.
bool InitialiseApplication(QApplication& app);

// Where this program keeps "Vellora.ini" and "VelloraFrames.txt".
QString ProgramSettingsFolder();

inline constexpr const char* kApplicationTitle = "Веллора";
