/*
 * Joins fields in the given order, keeping duplicates; no fields give an empty string, an empty
 * value gives "name=".
 */
#include "platform/net/FormEncoding.h"

#include "platform/text/Encoding.h"

namespace tav::net {

std::string encodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += name;
        out.push_back('=');
        out += text::percentEncode(value);
    }
    return out;
}

} // namespace tav::net
