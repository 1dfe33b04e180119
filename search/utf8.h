#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 read by hand: this layer has no Qt, and Debian 12 packages no library that checks or
// decodes UTF-8 with vectors.

// The length of the well-formed UTF-8 sequence at the start of bytes (1 to 4), with the code point
// that it encodes; 0 when none starts there. bytes must not be empty. Well-formed: no overlong
// form, surrogate or code point above U+10FFFF, not cut off.
std::size_t decodeUtf8Char(std::string_view bytes, char32_t& codePoint);

// Whether bytes are well-formed UTF-8 throughout.
bool isUtf8(std::string_view bytes);

// UTF-8 as 16-bit characters, written to out, which must have room for bytes.size() of them (no
// sequence gives more characters than it has bytes); each byte that does not belong to a
// well-formed sequence becomes U+FFFD, so that a file whose byte order mark says UTF-8 loads
// whole, with its damage shown where it lies, as a damaged UTF-16 file does. Gives the number
// written.
std::size_t decodeUtf8(std::string_view bytes, char16_t* out);
