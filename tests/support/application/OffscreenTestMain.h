#pragma once
// The main of a Google Test program whose tests need a Qt application.
#include <gtest/gtest.h>

#include "OffscreenApplication.h"

template <class TApplication, class TPrepare>
int RunTestsInOffscreenApplication(int argc, char** argv, TPrepare prepare)
{
    return RunInOffscreenApplication<TApplication>(argc, argv, prepare, [](int& count, char** arguments) {
        testing::InitGoogleTest(&count, arguments);
        return RUN_ALL_TESTS();
    });
}

template <class TApplication>
int RunTestsInOffscreenApplication(int argc, char** argv)
{
    return RunTestsInOffscreenApplication<TApplication>(argc, argv, [](TApplication&) {});
}
