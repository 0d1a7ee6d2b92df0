#pragma once
// UTF-8 helpers. Texts are byte strings; "valid" means well-formed UTF-8
// (no overlong forms, no surrogates, nothing above U+10FFFF). Length limits
// count bytes, but a cut never splits a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace tav::text {

bool isValidUtf8(std::string_view s);

// Drops every byte that is not part of a well-formed character.
std::string stripInvalidUtf8(std::string_view s);

// Replaces each ill-formed byte sequence with U+FFFD (one per bad byte).
std::string replaceInvalidUtf8(std::string_view s);

// The first at most `maxBytes` bytes of s, backed off to the end of the last
// whole character. Ill-formed bytes count as one-byte characters.
std::string cutUtf8(std::string_view s, std::size_t maxBytes);

// Number of characters (an ill-formed byte counts as one).
std::size_t utf8Length(std::string_view s);

// Length in bytes of the well-formed character starting at s[i], or 0 when
// the bytes there are ill-formed.
std::size_t utf8CharLength(std::string_view s, std::size_t i);

} // namespace tav::text
