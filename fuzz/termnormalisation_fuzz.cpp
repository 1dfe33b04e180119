// The search term normalisation on any text, against its own rules: the result is the input
// with single spaces inserted exactly where a digit meets a character that is neither a digit
// nor a space, and the normalisation of a result is that result.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "fuzz/support.h"
#include "search/termnormalisation.h"

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool needsSpace(char16_t before, char16_t after) {
    return isDigit(before) != isDigit(after) && before != u' ' && after != u' ';
}

} // namespace

// Two bytes a character, low byte first; a byte in the low half stands for a character of the
// card alphabet (digits, letters, space, slash), so that classes change often.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr char16_t alphabet[] = u" 0123456789ECLPFaäÄß/-.";
    std::u16string term;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto c = char16_t(data[i] | data[i + 1] << 8);
        term += c < 0x8000 ? alphabet[c % (std::size(alphabet) - 1)] : char16_t(c & 0x7FFF);
    }
    const std::u16string result = normaliseTerm(term);

    // Walk the input and the result side by side: the result may differ only by a space between
    // two input neighbours that need one, and must have it there.
    std::size_t r = 0;
    for (std::size_t i = 0; i < term.size(); ++i) {
        if (i > 0 && needsSpace(term[i - 1], term[i])) {
            require(r < result.size() && result[r] == u' ', "a space is missing");
            ++r;
        }
        require(r < result.size() && result[r] == term[i], "an input character changed or went");
        ++r;
    }
    require(r == result.size(), "more than spaces were added");
    require(normaliseTerm(result) == result, "normalising the result changed it");
    return 0;
}
