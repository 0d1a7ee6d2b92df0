/*
 * Byte-wise helpers that ignore the locale and return new strings, leaving the caller's text
 * unchanged.
 */
#include "platform/text/Ascii.h"

namespace tav::text {

std::string lowerAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trimAscii(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    std::size_t a = s.find_first_not_of(kSpace);
    // Empty or all-space input ends here, before the length arithmetic.
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(kSpace);
    return std::string(s.substr(a, b - a + 1));
}

} // namespace tav::text
