#include <QApplication>
#include <gtest/gtest.h>

#include "Startup.h"

int main(int argc, char** argv)
{
    // Test discovery runs the program too; it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitialiseApplication(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
