#include "app/commandline.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/commandlinepath.h"

namespace {

struct QtOption {
    std::string_view name;
    bool takesValue;
};

// The options that QGuiApplication, QApplication and the X11 platform of Qt 6 read, written
// with one dash; Qt takes two dashes alike.
constexpr std::array qtOptions{
    QtOption{"-platform", true},
    QtOption{"-platformpluginpath", true},
    QtOption{"-platformtheme", true},
    QtOption{"-plugin", true},
    QtOption{"-qwindowgeometry", true},
    QtOption{"-geometry", true},
    QtOption{"-qwindowtitle", true},
    QtOption{"-title", true},
    QtOption{"-qwindowicon", true},
    QtOption{"-icon", true},
    QtOption{"-session", true},
    QtOption{"-display", true},
    QtOption{"-name", true},
    QtOption{"-visual", true},
    QtOption{"-style", true},
    QtOption{"-stylesheet", true},
    QtOption{"-reverse", false},
    QtOption{"-widgetcount", false},
    QtOption{"-sync", false},
    QtOption{"-nograb", false},
    QtOption{"-dograb", false},
};

// Qt's option named by argument ("-style", "--style", "-style=Fusion"), or null.
const QtOption* qtOption(std::string_view argument) {
    if (argument.starts_with("--"))
        argument.remove_prefix(1);
    const std::string_view name = argument.substr(0, argument.find('='));
    const auto* found =
        std::find_if(qtOptions.begin(), qtOptions.end(),
                     [name](const QtOption& option) { return option.name == name; });
    return found == qtOptions.end() ? nullptr : found;
}

CommandLine misuse(std::string error) {
    CommandLine misused;
    misused.request = CommandLine::Request::Misuse;
    misused.error = std::move(error);
    return misused;
}

} // namespace

CommandLine parseCommandLine(int argc, char* argv[]) {
    CommandLine command;
    if (argc > 0)
        command.qtArguments.emplace_back(argv[0]);
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (!command.cardDataFile.empty())
                return misuse("nur eine Kartendatei, nicht auch „" + std::string(argument) + "“");
            command.cardDataFile = commandLinePath(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            command.request = CommandLine::Request::Help;
        } else if (argument == "--version") {
            command.request = CommandLine::Request::Version;
        } else if (const QtOption* option = qtOption(argument)) {
            const std::size_t equals =
                option->takesValue ? argument.find('=') : std::string_view::npos;
            command.qtArguments.emplace_back(argument.substr(0, equals));
            if (equals != std::string_view::npos) {
                command.qtArguments.emplace_back(argument.substr(equals + 1));
            } else if (option->takesValue) {
                if (++i == argc)
                    return misuse("„" + std::string(argument) + "“ braucht einen Wert");
                command.qtArguments.emplace_back(argv[i]);
            }
        } else {
            return misuse("unbekannte Option „" + std::string(argument) + "“");
        }
    }
    return command;
}

std::string helpText() {
    return "Aufruf: reriruzazavariv [OPTION]... [KARTENDATEI]\n"
           "Karten einer Kartei von Elektronenröhren finden, ansehen und drucken.\n"
           "\n"
           "Mit KARTENDATEI startet das Programm mit dieser Kartendatei, so wie\n"
           "„Kartendaten Laden...“ eine gewählte lädt, und merkt sie sich für die\n"
           "nächsten Starts. Lässt sie sich nicht laden, fragt es nach einer anderen.\n"
           "\n"
           "  -h, --help     diese Hilfe zeigen und beenden\n"
           "      --version  die Version zeigen und beenden\n"
           "\n"
           "Dazu nimmt es die Optionen von Qt, etwa -platform NAME, -style NAME oder\n"
           "-reverse.\n";
}

std::string versionText() {
    return "reriruzazavariv " PROGRAM_VERSION "\n";
}
