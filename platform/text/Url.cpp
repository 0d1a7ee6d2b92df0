/*
 * Takes an address apart by cutting pieces off in a fixed order: scheme, fragment, query, then
 * authority and path. Whatever is left after one cut is the input of the next, so the order
 * decides which delimiter wins. A refusal returns nullopt and drops the parts gathered so far.
 */
#include "platform/text/Url.h"

#include <cctype>

namespace tav::text {

std::optional<UrlParts> splitUrl(std::string_view url) {
    UrlParts u;
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        // The character functions of <cctype> are undefined for negative values, hence the
        // unsigned byte.
        auto c = static_cast<unsigned char>(url[i]);
        bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return std::nullopt;
        u.scheme += static_cast<char>(std::tolower(c));
    }
    std::string_view rest = url.substr(colon + 1);

    // The fragment goes first because a "?" after "#" belongs to it: "a:b#c?d" has the fragment
    // "c?d" and no query.
    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        u.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (std::size_t q = rest.find('?'); q != std::string_view::npos) {
        u.query = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    if (rest.substr(0, 2) == "//") {
        u.hasAuthority = true;
        rest = rest.substr(2);
        std::size_t slash = rest.find('/');
        std::string_view auth = rest.substr(0, slash);
        u.path = slash == std::string_view::npos ? "" : std::string(rest.substr(slash));
        // The user info is dropped, not reported. The last "@" ends it.
        if (std::size_t at = auth.rfind('@'); at != std::string_view::npos) auth = auth.substr(at + 1);
        std::string_view portText;
        // Brackets are handled before the port search, since the colons inside an IPv6 host would
        // otherwise be taken for the one before a port.
        if (!auth.empty() && auth.front() == '[') {
            std::size_t close = auth.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            u.host = std::string(auth.substr(0, close + 1));
            std::string_view after = auth.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':') return std::nullopt;
                portText = after.substr(1);
                if (portText.empty()) return std::nullopt;
            }
        } else if (std::size_t pc = auth.rfind(':'); pc != std::string_view::npos) {
            u.host = std::string(auth.substr(0, pc));
            portText = auth.substr(pc + 1);
            if (portText.empty()) return std::nullopt;
        } else {
            u.host = std::string(auth);
        }
        if (!portText.empty()) {
            // Five digits reach 99999 at most, so the sum below cannot overflow an int. Leading
            // zeros count too: "00080" is port 80, "000080" is refused.
            if (portText.size() > 5) return std::nullopt;
            int port = 0;
            for (char c : portText) {
                if (c < '0' || c > '9') return std::nullopt;
                port = port * 10 + (c - '0');
            }
            if (port > 65535) return std::nullopt;
            u.port = port;
        }
    } else {
        u.path = std::string(rest);
    }
    return u;
}

} // namespace tav::text
