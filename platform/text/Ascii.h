#pragma once
// ASCII-only case and space helpers for protocol words, keys and settings
// lines: bytes outside ASCII are left as they are.

#include <string>
#include <string_view>

namespace tav::text {

// A-Z become a-z; every other byte stays.
std::string lowerAscii(std::string s);

// Without leading and trailing spaces, tabs, CR and LF.
std::string trimAscii(std::string_view s);

} // namespace tav::text
