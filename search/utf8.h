#pragma once

#include <string>
#include <string_view>

// Whether bytes are well-formed UTF-8: no overlong forms, surrogates or code points above
// U+10FFFF, no cut-off sequence at the end.
bool isUtf8(std::string_view bytes);

// UTF-8 as 16-bit characters; each byte that does not belong to a well-formed sequence becomes
// U+FFFD.
std::u16string decodeUtf8(std::string_view bytes);
