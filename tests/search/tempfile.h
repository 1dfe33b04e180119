#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// A file in the temporary folder, its name made unique by the running test's name.
inline std::filesystem::path writeTempFile(std::string_view name, std::string_view bytes) {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    auto path =
        std::filesystem::path(testing::TempDir()) /
        (std::string(test->test_suite_name()) + "_" + test->name() + "_" + std::string(name));
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}
