// vellora-trim: the window's exact trim for scripts and whole rolls, with no
// display.
#include <cstdio>

#include "CropTIFFUnit.h"
#include "LocaleSeparators.h"
#include "PlatformProcess.h"
#include "TIFFTagUtils.h"
#include "TrimOptions.h"
#include "TrimRun.h"
#include "TrimSettings.h"

int main(int argc, char* argv[])
{
    platform::PrepareConsole();
    std::vector<std::string> arguments = platform::CommandLineArguments(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());  // the program's own name
    const TTrimCommand command = ParseTrimCommandLine(arguments);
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
    // A source cut short by another program while its mapping is read: the
    // results written so far are whole, the one being written vanishes with
    // the process.
    platform::EndOnTruncatedMapping("\nvellora-trim: исходный файл изменился во время чтения\n");
    platform::HoldStopRequests();

    SetRegionalSettings(LocaleRegionalSettings());
    const TTrimDefaults defaults = ReadTrimDefaults(platform::ProgramFolder(), platform::UserConfigFolder());
    TRunOutput output;
    output.Progress = platform::StandardErrorIsTerminal();
    output.StopOnSignal = true;
    return RunTrim(command.Options, defaults, output);
}
