/*
 * Hands QApplication and InitialiseApplication to the test runner, whose result is the exit code.
 */
#include <QApplication>

#include "OffscreenTestMain.h"
#include "Startup.h"

int main(int argc, char** argv)
{
    return RunTestsInOffscreenApplication<QApplication>(argc, argv, InitialiseApplication);
}
