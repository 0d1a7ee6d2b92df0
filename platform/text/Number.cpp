/*
 * Writes and reads doubles through std::to_chars and std::from_chars, which ignore the locale.
 * Reading first checks the whole grammar by hand and then lets from_chars compute the value.
 */
#include "platform/text/Number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tav::text {

std::string formatNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0) return "0";   // also -0
    char buf[64];
    // std::to_chars is locale independent, unlike snprintf("%.14g").
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 14);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

std::optional<double> parseNumber(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is taken off here and a minus is applied to
    // the result.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t start = i;
    auto digits = [&] {
        std::size_t n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { ++i; ++n; }
        return n;
    };
    std::size_t intDigits = digits();
    std::size_t fracDigits = 0;
    if (i < s.size() && s[i] == '.') { ++i; fracDigits = digits(); }
    // One digit on either side of the point is enough; a lone "." is refused.
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::general);
    // The syntax is already checked, so this mainly catches range: "1e999" has good form but fits
    // no double.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return negative ? -v : v;
}

} // namespace tav::text
