#pragma once
// Splitting an address into its parts:
//   scheme ":" ["//" [userinfo "@"] host [":" port]] path ["?" query] ["#" fragment]
// The scheme is lower-cased; the host keeps its case ("[...]" IPv6 hosts
// keep their brackets). Parts are not percent-decoded. An address without a
// scheme, or with a port that is not a number of 0..65535, is refused.

#include <optional>
#include <string>
#include <string_view>

namespace tav::text {

struct UrlParts {
    std::string scheme;     // "https"
    std::string host;       // "example.com" (empty for "app-settings:")
    std::optional<int> port;
    std::string path;       // "/a/b" ("" when absent)
    std::string query;      // after "?", without it
    std::string fragment;   // after "#", without it
    bool hasAuthority = false;   // the address had "//"
};

std::optional<UrlParts> splitUrl(std::string_view url);

} // namespace tav::text
