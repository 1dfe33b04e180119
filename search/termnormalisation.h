#pragma once

#include <string>
#include <string_view>

// Puts one space between a run of the digits 0 to 9 and a neighbouring character that is not a
// digit, unless one of the two is a space already. Nothing is removed or changed; applied to its
// own result it changes nothing.
std::u16string normaliseTerm(std::u16string_view text);
