#pragma once

#include <filesystem>

// Ends the run with what failed, so that the fuzzer keeps the input as a crash.
void require(bool holds, const char* what);

// An empty folder of this process's own in the temporary folder, removed at the end.
const std::filesystem::path& scratchFolder();
