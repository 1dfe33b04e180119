#pragma once

#include <cstddef>
#include <filesystem>

// A file system mounted for one test in a mount namespace of the test program's own, so that no
// other process sees it and none outlives the program. Where the machine allows the test no
// mount, mounted() is false.
class ScratchMount {
  public:
    // A tmpfs of size bytes at folder.
    ScratchMount(const std::filesystem::path& folder, std::size_t size);
    // The folder from, seen read-only at folder.
    ScratchMount(const std::filesystem::path& folder, const std::filesystem::path& from);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return !m_folder.empty(); }

  private:
    std::filesystem::path m_folder;
};
