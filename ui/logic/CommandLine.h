#pragma once
// What the program is asked to do by its arguments: the file manager's
// "Open with" and the desktop entry pass the files to open as a batch.
#include <string>
#include <vector>

enum class TLaunchAction { Run, ShowHelp, ShowVersion, Refuse };

struct TLaunch {
    TLaunchAction Action = TLaunchAction::Run;
    std::vector<std::string> Files;  // in the order given, for Run
    std::string Error;               // a Russian line, for Refuse
};

// The arguments after the program's name. The toolkit's own options (such as
// "-platform xcb") are let through for it; every other option is refused.
TLaunch ParseCommandLine(const std::vector<std::string>& arguments);

std::string CommandLineHelpText();
// The first line of --version: the program's name and its version text.
std::string CommandLineVersionText(const std::string& versionText);
// What goes to standard error before the program ends with status 2.
std::string CommandLineErrorText(const TLaunch& launch);
