#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The file's bytes, no more than limit of them.
std::string readBytes(const std::filesystem::path& file, std::size_t limit = std::string::npos);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// Bytes from hexadecimal pairs separated by spaces, "14 00 43".
std::string fromHex(std::string_view hex);

// The names in a folder, sorted.
std::string folderListing(const std::filesystem::path& folder);
