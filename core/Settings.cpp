#include "core/Settings.h"

#include "platform/text/Ascii.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace tavrin::settings {

namespace {
std::map<std::string, std::string>& overrides() {
    static std::map<std::string, std::string> m;
    return m;
}
std::map<std::string, std::string>& fileValues() {
    static std::map<std::string, std::string> m;
    return m;
}

// Values of ours for the non-secret settings.
const std::map<std::string, std::string>& defaults() {
    static const std::map<std::string, std::string> m = {
        {kBackendRoot, "https://api.tavrin-news.example"},
        {kFacebookGraph, "https://graph.tavrin-news.example/"},
        {kGeocodeHost, "https://geocode.tavrin-news.example"},
        {kAnalyticsId, "UA-70000001-1"},
        {kAnalyticsTestId, "UA-70000002-1"},
        {kShareHost, "https://share.tavrin-news.example"},
        {kGeoBlacklistExtra, "1 Placeholder Street, Toronto, ON M5V 0A1, Canada"},
        {kSupportAddress, "support@tavrin-news.example"},
        {kMailDomain, "tavrin-news.example"},
        {kAppWebAddress, "www.tavrin-news.example"},
        {kReachabilityPort, "80"},
        {kReachabilityHost, "api.tavrin-news.example"},
        {kReachabilityFallbackHost, "www.tavrin-news.example"},
    };
    return m;
}

std::string envName(const std::string& key) {
    std::string n = "TAVRIN_";
    for (char c : key) n += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return n;
}

} // namespace

std::optional<std::string> find(const std::string& key) {
    if (auto it = overrides().find(key); it != overrides().end()) return it->second;
    if (const char* v = std::getenv(envName(key).c_str()); v && *v) return std::string(v);
    if (auto it = fileValues().find(key); it != fileValues().end()) return it->second;
    if (auto it = defaults().find(key); it != defaults().end()) return it->second;
    return std::nullopt;
}

std::string get(const std::string& key) { return find(key).value_or(""); }

void setOverride(const std::string& key, const std::string& value) { overrides()[key] = value; }

bool loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        line = tav::text::trimAscii(line);
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        fileValues()[tav::text::trimAscii(line.substr(0, eq))] = tav::text::trimAscii(line.substr(eq + 1));
    }
    return true;
}

void reset() {
    overrides().clear();
    fileValues().clear();
}

bool isSecret(const std::string& key) {
    return key == kDeviceAccountKey || key == kReportSalt || key == kGeocodeKey;
}

} // namespace tavrin::settings
