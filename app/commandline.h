#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the program's arguments ask for. Read before the toolkit starts, so that the help and the
// version need no display and touch no settings.
//
// Read by hand rather than with QCommandLineParser, which before the application exists speaks
// English and leaves out the program's name, would still need Qt's own options listed to let
// them through, and cannot keep a file named like a Qt option after "--" away from Qt.
struct CommandLine {
    enum class Request { Start, Help, Version, Misuse };

    Request request = Request::Start;
    // The card data file to start with, as the system named it (commandLinePath); empty when
    // none was given.
    std::filesystem::path cardDataFile;
    // The program's name and Qt's own options with their values, in their order, for
    // QApplication; an option written with its value (-platform=xcb) comes as two arguments,
    // the only form in which Qt reads most of them.
    std::vector<std::string> qtArguments;
    // What was wrong, for Misuse.
    std::string error;
};

CommandLine parseCommandLine(int argc, char* argv[]);

// The German help of --help, which a misuse also prints, on standard error.
std::string helpText();
// "reriruzazavariv" and the version the build was made as.
std::string versionText();
