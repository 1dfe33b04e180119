#pragma once

#include <filesystem>
#include <string_view>

// The path that an argument of main() names, as the system handed it over: on POSIX its bytes,
// whatever their encoding; on Windows text in the ANSI code page, into which the C runtime put
// the wide command line.
std::filesystem::path commandLinePath(std::string_view argument);
