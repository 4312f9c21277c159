/*
 * Plays a child role when the arguments name one, and otherwise runs the tests.
 */
#include <gtest/gtest.h>

#include "ChildRoles.h"
#include "PlatformProcess.h"

int main(int argc, char* argv[])
{
    if (const auto status = RunChildRole(platform::CommandLineArguments(argc, argv)))
        return *status;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
