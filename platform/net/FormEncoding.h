#pragma once
// Form bodies: "name=value" pairs joined by "&", values percent-encoded with
// the project's one encoder (tav::text::percentEncode), names written as
// given (they are the caller's field names).

#include <string>
#include <utility>
#include <vector>

namespace tav::net {

using FormFields = std::vector<std::pair<std::string, std::string>>;

std::string encodeForm(const FormFields& fields);

} // namespace tav::net
