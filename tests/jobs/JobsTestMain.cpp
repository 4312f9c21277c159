// The hand-over needs an application object on the main thread, which the
// tests drive by processing its events.
#include <QCoreApplication>

#include "OffscreenTestMain.h"

int main(int argc, char** argv) { return RunTestsInOffscreenApplication<QCoreApplication>(argc, argv); }
