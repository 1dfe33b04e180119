#pragma once

#include <cstddef>
#include <cstdint>

// UTF-16 as Windows Notepad saves "Unicode" (little-endian) and "Unicode big endian", with a byte
// order mark first.
enum class ByteOrder { Little, Big };

// The UTF-16 text of bytes[0, size), byte order mark first, decoded in place into the 16-bit
// characters at bytes, which is also where the result is written; gives their number. A
// surrogate without its partner and a last byte without the second of its pair each become
// U+FFFD, so the result never takes more than size bytes.
std::size_t decodeUtf16InPlace(std::uint8_t* bytes, std::size_t size, ByteOrder order);
