#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// A folder of this run of the tests below the temporary folder, so that copies of the suite that
// run at once keep apart; removed when the run ends.
inline const std::filesystem::path& runFolder() {
    static const struct Folder {
        // A name that no other run has taken: creating the folder fails on one that exists.
        Folder() {
            std::random_device random;
            do
                path = std::filesystem::path(testing::TempDir()) /
                       ("search_tests-" + std::to_string(random()));
            while (!std::filesystem::create_directory(path));
        }
        ~Folder() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    } folder;
    return folder.path;
}

// A file in a folder of the running test's own.
inline std::filesystem::path writeTempFile(std::string_view name, std::string_view bytes) {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const auto folder = runFolder() / (std::string(test->test_suite_name()) + "_" + test->name());
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}
