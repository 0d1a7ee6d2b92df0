/*
 * Checks, repairs, cuts and counts UTF-8 text. utf8CharLength holds the rules for what is well
 * formed, and the other functions walk the text by its answers. Where it answers 0 they step over
 * one byte or stop, so no walk stands still.
 */
#include "platform/text/Utf8.h"

namespace tav::text {

std::size_t utf8CharLength(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n;
    // The second byte alone has a range that depends on the first. After 0xE0, for instance, a
    // byte below 0xA0 would spell a character that fits in two bytes.
    unsigned char lo = 0x80, hi = 0xBF;   // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) { n = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEC) n = 3;
    else if (c == 0xED) { n = 3; hi = 0x9F; }   // no surrogates
    else if (c >= 0xEE && c <= 0xEF) n = 3;
    else if (c == 0xF0) { n = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) { n = 4; hi = 0x8F; }   // nothing above U+10FFFF
    else return 0;
    // This has to precede the reads of the later bytes; a character cut off by the end of the text
    // counts as ill-formed.
    if (i + n > s.size()) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(k) < 0x80 || b(k) > 0xBF) return 0;
    return n;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8CharLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string stripInvalidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8CharLength(s, i);
        // Skipping one byte lets the walk find the next good character: of E2 82 41 the first two
        // bytes go and "A" stays.
        if (n == 0) { ++i; continue; }
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string replaceInvalidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8CharLength(s, i);
        if (n == 0) { out += "\xEF\xBF\xBD"; ++i; continue; }
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string cutUtf8(std::string_view s, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < s.size()) {
        std::size_t n = utf8CharLength(s, end);
        if (n == 0) n = 1;
        // With a limit of 2, "a" followed by a two-byte character stops at 1, as 1 + 2 exceeds the
        // limit.
        if (end + n > maxBytes) break;
        end += n;
    }
    return std::string(s.substr(0, end));
}

std::size_t utf8Length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        std::size_t n = utf8CharLength(s, i);
        i += n == 0 ? 1 : n;
    }
    return count;
}

} // namespace tav::text
