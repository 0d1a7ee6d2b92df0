#include "platform/text/Ascii.h"

namespace tav::text {

std::string lowerAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upperAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string trimAscii(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    std::size_t a = s.find_first_not_of(kSpace);
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(kSpace);
    return std::string(s.substr(a, b - a + 1));
}

} // namespace tav::text
