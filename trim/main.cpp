// vellora-trim: the window's exact trim for scripts and whole rolls, with no
// display.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "CropTIFFUnit.h"
#include "LocaleSeparators.h"
#include "StopSignal.h"
#include "TIFFTagUtils.h"
#include "TrimOptions.h"
#include "TrimRun.h"
#include "TrimSettings.h"

namespace {

// A source cut short by another program while its mapping is read: the
// results written so far are whole, the one being written vanishes with
// the process.
void OnBusError(int)
{
    static const char message[] = "\nvellora-trim: исходный файл изменился во время чтения\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

}  // namespace

int main(int argc, char* argv[])
{
    const TTrimCommand command = ParseTrimCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.Action) {
    case TTrimAction::ShowHelp:
        std::fputs(TrimHelpText().c_str(), stdout);
        return 0;
    case TTrimAction::ShowVersion:
        std::fputs(TrimVersionText(GetVersionText(false)).c_str(), stdout);
        return 0;
    case TTrimAction::Refuse:
        std::fputs(TrimUsageErrorText(command.Error).c_str(), stderr);
        return 2;
    case TTrimAction::Run:
        break;
    }
    struct sigaction action {};
    action.sa_handler = OnBusError;
    ::sigaction(SIGBUS, &action, nullptr);
    BlockStopSignal();

    SetRegionalSettings(LocaleRegionalSettings());
    const TTrimDefaults defaults = ReadTrimDefaults(ProgramFolder(), UserConfigFolder());
    TRunOutput output;
    output.Progress = ::isatty(STDERR_FILENO) == 1;
    output.StopOnSignal = true;
    return RunTrim(command.Options, defaults, output);
}
