#pragma once
// Percent-encoding for form bodies. One rule everywhere: ASCII letters,
// digits and "-._~" stay as they are; every other byte becomes "%XX" with
// upper-case hex digits. Kept here until the text module offers the shared
// encoder; both must follow this rule.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tav::net {

using FormFields = std::vector<std::pair<std::string, std::string>>;

std::string percentEncode(std::string_view text);

// "name=value" pairs joined by "&"; values are percent-encoded, names are
// written as given (they are the caller's field names).
std::string encodeForm(const FormFields& fields);

} // namespace tav::net
