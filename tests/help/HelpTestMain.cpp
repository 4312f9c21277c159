// The viewer is a widget: the tests need one application object for the whole run.
#include <QApplication>

#include "OffscreenTestMain.h"

int main(int argc, char** argv) { return RunTestsInOffscreenApplication<QApplication>(argc, argv); }
