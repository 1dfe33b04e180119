#include "app/commandline.h"

#include <filesystem>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

// The file named as the system hands it to main(): bytes on POSIX, which are the name whatever
// their encoding, text of the ANSI code page on Windows, Windows-1252 as on a German Windows
// (and under Wine as the tests run it), whose "€" and quotation marks Latin-1 lacks.
TEST(CommandLine, TheFileIsTheOneTheSystemNamed) {
    char program[] = "reriruzazavariv";
    char file[] = "\x84Karten\x93 \x80 \xE4.txt";
    char* argv[] = {program, file, nullptr};
    const CommandLine command = parseCommandLine(2, argv);
    ASSERT_EQ(command.request, CommandLine::Request::Start);
    // A generic lambda, so that only the system's own form of the name is compiled.
    [&](const auto& name) {
        if constexpr (std::is_same_v<std::decay_t<decltype(name)>, std::string>)
            EXPECT_EQ(name, std::string(file));
        else
            EXPECT_EQ(name, L"\u201EKarten\u201C \u20AC \u00E4.txt");
    }(command.cardDataFile.native());
}

} // namespace
