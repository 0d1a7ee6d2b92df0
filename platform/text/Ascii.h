#pragma once
// ASCII-only case and space helpers for protocol words, keys and settings
// lines: bytes outside ASCII are left as they are.

#include <string>
#include <string_view>

namespace tav::text {

// A-Z become a-z; every other byte stays.
std::string lowerAscii(std::string s);
// a-z become A-Z; every other byte stays.
std::string upperAscii(std::string s);
// The same bytes but for the case of A-Z ("Content-Type", "content-type").
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);

// Without leading and trailing spaces, tabs, CR and LF.
std::string trimAscii(std::string_view s);

} // namespace tav::text
