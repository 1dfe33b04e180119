#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "search/pagebuffer.h"

// CannotOpen also for what is not a regular file (a folder, FIFO, socket or device); TooLarge for
// a text beyond 32-bit positions or beyond the memory the system gives.
enum class LoadError { None, CannotOpen, CannotRead, TooLarge };

// The longest text, in characters: offsets are 32-bit signed.
inline constexpr std::size_t maxTextLength = std::numeric_limits<std::int32_t>::max();

// The text being loaded, in the one buffer that the file was read into, resized as the text grows
// or shrinks: no step copies it into a second buffer.
struct Content {
    PageBuffer text;
    std::size_t length = 0; // in characters
    bool wide = false;
    // Where decoding has to start, found while the file was read: the first byte beyond ASCII of
    // 8-bit text, the first surrogate of 16-bit text.
    std::size_t decodeFrom = std::string_view::npos;
};

// The LFs per block of the text; the number of LFs is missing while the counts do not describe
// the text as it stands.
struct LineIndex {
    std::vector<std::uint32_t> counts;
    std::optional<std::size_t> lineEnds;
};

// The card data file's text as it was read: 16-bit characters after a UTF-16 byte order mark,
// else the file's bytes, which decode (cardencoding.h) turns into the text. Its lines are indexed
// as far as the reading made it.
LoadError readCardFile(const std::filesystem::path& path, Content& content, LineIndex& index);
