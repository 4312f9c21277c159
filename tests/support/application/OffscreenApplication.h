#pragma once
// The one Qt application object of a test or benchmark program. Test
// discovery and the benchmarks run outside CTest's environment, so the
// display-free platform is taken unless the run names another.
#include <QtGlobal>

// `prepare` sets the application up as the product would; `run` runs the
// program's tests or benchmarks, taking its options out of argc and argv
// as the application did, and gives its exit code.
template <class TApplication, class TPrepare, class TRun>
int RunInOffscreenApplication(int argc, char** argv, TPrepare prepare, TRun run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    prepare(app);
    return run(argc, argv);
}
