#pragma once
// Settings that the app must not carry as literals: the backend root, the
// outside hosts, analytics ids, the share page host, keys and salts.
// A value comes from (first match wins): an override (the runner's --backend),
// the environment variable TAVRIN_<KEY in upper case>, a settings file of
// "key=value" lines, then the built-in default of ours. Keys and salts have
// no built-in default and are never logged.

#include <optional>
#include <string>

namespace tavrin::settings {

// Known keys.
inline constexpr const char* kBackendRoot = "backend_root";
inline constexpr const char* kFacebookGraph = "facebook_graph";     // ends in "/"
inline constexpr const char* kGeocodeHost = "geocode_host";         // scheme + host
inline constexpr const char* kAnalyticsId = "analytics_id";
inline constexpr const char* kAnalyticsTestId = "analytics_test_id";
inline constexpr const char* kShareHost = "share_host";
inline constexpr const char* kGeoBlacklistExtra = "geo_blacklist_extra";
inline constexpr const char* kSupportAddress = "support_address";
inline constexpr const char* kMailDomain = "mail_domain";
inline constexpr const char* kAppWebAddress = "app_web_address";  // the maker's address as written in texts
inline constexpr const char* kDeviceAccountKey = "device_account_key";  // secret
inline constexpr const char* kReportSalt = "report_salt";               // secret
inline constexpr const char* kGeocodeKey = "geocode_key";               // secret
inline constexpr const char* kReachabilityPort = "reachability_port";
// The network banner's probe hosts: the first is also the host whose
// reachability the platform reports; the second is tried when the first
// cannot be reached.
inline constexpr const char* kReachabilityHost = "reachability_host";
inline constexpr const char* kReachabilityFallbackHost = "reachability_fallback_host";

std::string get(const std::string& key);
std::optional<std::string> find(const std::string& key);
void setOverride(const std::string& key, const std::string& value);
// Reads "key=value" lines ('#' comments); returns false when unreadable.
bool loadFile(const std::string& path);
// Forgets overrides and file values (tests).
void reset();
bool isSecret(const std::string& key);

} // namespace tavrin::settings
