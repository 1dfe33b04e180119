#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// UTF-16 as Windows Notepad saves "Unicode" (little-endian) and "Unicode big endian", with a byte
// order mark first.
enum class ByteOrder { Little, Big };

// The byte order that a byte order mark at the start of bytes gives, or nothing without one.
std::optional<ByteOrder> utf16Mark(std::string_view bytes);

// Makes the 16-bit characters of text[0, length), read as they stand in the file, the machine's.
void toNativeOrder(char16_t* text, std::size_t length, ByteOrder order);

// Where the first surrogate of text[0, length) stands, or length when there is none.
std::size_t firstSurrogate(const char16_t* text, std::size_t length);

// Makes each surrogate without its partner in text[from, length) U+FFFD; from is not the low
// half of a pair.
void replaceLoneSurrogates(char16_t* text, std::size_t from, std::size_t length);

// The number of characters in the bytes bytes of UTF-16 at text: a last byte without the second
// of its pair becomes U+FFFD, written at text[bytes / 2].
std::size_t wholeCharacters(char16_t* text, std::size_t bytes);

// The UTF-16 text of bytes[0, size), byte order mark first, decoded in place into the 16-bit
// characters at bytes, which is also where the result is written; gives their number. A
// surrogate without its partner and a last byte without the second of its pair each become
// U+FFFD, so the result never takes more than size bytes.
std::size_t decodeUtf16InPlace(std::uint8_t* bytes, std::size_t size, ByteOrder order);
