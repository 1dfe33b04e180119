#include "search/termnormalisation.h"

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::u16string normaliseTerm(std::u16string_view text) {
    std::u16string result;
    if (text.empty())
        return result;
    result.reserve(text.size() * 2);
    char16_t previous = text.front();
    for (char16_t current : text.substr(1)) {
        result += previous;
        if (isDigit(previous) != isDigit(current) && previous != u' ' && current != u' ')
            result += u' ';
        previous = current;
    }
    result += previous;
    return result;
}
