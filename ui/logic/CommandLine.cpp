/*
 * Turns the argument list into a TLaunch and supplies the texts printed for help, version and
 * refusal. ParseCommandLine walks the arguments once, from left to right, and sorts each into a
 * file name, the "--" marker, a help or version request, or an option looked up in a fixed table.
 * Options found in the table are stepped over and leave no trace in the result. The first help,
 * version or faulty argument ends the walk, so the order of the arguments decides the outcome.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct TToolkitOption {
    std::string_view Name;  // without its dashes
    bool TakesValue;
};

// The options the toolkit reads from the command line itself.
// clang-format off
constexpr std::array<TToolkitOption, 20> kToolkitOptions{{
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"style", true},
    {"stylesheet", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"geometry", true},
    {"title", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
}};
// clang-format on

const TToolkitOption* FindToolkitOption(std::string_view name)
{
    const auto found = std::find_if(kToolkitOptions.begin(), kToolkitOptions.end(),
                                    [&](const TToolkitOption& option) { return option.Name == name; });
    // The pointer leads into the constant table, so it stays valid for the whole run.
    return found == kToolkitOptions.end() ? nullptr : &*found;
}

TLaunch Refuse(std::string error)
{
    TLaunch launch;
    launch.Action = TLaunchAction::Refuse;
    launch.Error = std::move(error);
    return launch;
}

}  // namespace

TLaunch ParseCommandLine(const std::vector<std::string>& arguments)
{
    TLaunch launch;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is a file name, as is everything after "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            launch.Files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Files gathered so far are dropped here, and a faulty option further on goes unnoticed;
        // one further left has already been refused.
        if (argument == "--help" || argument == "-h")
            return TLaunch{TLaunchAction::ShowHelp, {}, {}};
        if (argument == "--version")
            return TLaunch{TLaunchAction::ShowVersion, {}, {}};

        std::string_view name(argument);
        // One dash or two name the same option: "-style=x" and "--style=x" both leave "style=x".
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        // Without an '=' the search gives npos, and substr then keeps the whole name.
        const std::string_view bare = name.substr(0, equals);
        const TToolkitOption* option = FindToolkitOption(bare);
        if (!option)
            return Refuse("неизвестный параметр «" + argument + "»");
        if (option->TakesValue && equals == std::string_view::npos) {
            if (i + 1 >= arguments.size())
                return Refuse("у параметра «" + argument + "» нет значения");
            // The value is skipped whatever it looks like, even "--", so that it does not land in
            // Files: "-platform", "xcb", "a.tif" leaves "a.tif" as the only file.
            ++i;
        } else if (!option->TakesValue && equals != std::string_view::npos) {
            return Refuse("у параметра «-" + std::string(bare) + "» не бывает значения");
        }
    }
    return launch;
}

std::string CommandLineHelpText()
{
    return "Использование: vellora [ФАЙЛ]...\n"
           "Веллора обрезает поля сканов плёнки в 8- и 16-битных TIFF-файлах.\n"
           "Названные файлы открываются пачкой в заданном порядке, как перетащенные\n"
           "на окно; без файлов открывается пустое окно.\n"
           "\n"
           "  -h, --help   показать эту справку и выйти\n"
           "  --version    показать версию и выйти\n"
           "  --           всё, что дальше, — имена файлов\n";
}

std::string CommandLineVersionText(const std::string& versionText) { return "Веллора " + versionText + "\n"; }

std::string CommandLineErrorText(const TLaunch& launch)
{
    return "vellora: " + launch.Error + "\nСправка: vellora --help\n";
}
