#pragma once
// Numbers as text, one way everywhere.
//  - formatNumber: the shortest form with up to 14 significant digits
//    ("%.14g": 0.1 -> "0.1", 3 -> "3", 1/3 -> "0.33333333333333",
//    1e20 -> "1e+20"); negative zero is "0"; NaN "nan", infinities
//    "inf"/"-inf". Independent of the C locale.
//  - parseNumber: the one strict decimal parser. Optional sign, digits with
//    an optional fraction (".5" and "5." allowed), optional exponent.
//    Anything else ("nan", "inf", hex, empty, surrounding whitespace,
//    trailing junk, out of range) is not a number.

#include <optional>
#include <string>
#include <string_view>

namespace tav::text {

std::string formatNumber(double value);
std::optional<double> parseNumber(std::string_view text);

} // namespace tav::text
