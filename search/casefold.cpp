#include "casefold.h"

#include "cp1252.h"

namespace casefold {

char16_t foldChar(char16_t c) {
    auto byte = cp1252::fromUnicode(c);
    return byte ? cp1252::toUnicode(folded[*byte]) : c;
}

} // namespace casefold
