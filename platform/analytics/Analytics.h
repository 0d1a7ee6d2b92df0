#pragma once
// The analytics client stand-in, shaped like a Google Analytics client.
// It never sends anything anywhere: every hit is recorded in memory (for
// tests) and, in runs, appended as a JSON line to a log file.
//
// init() takes the production and the test tracking id, the app's name
// and version, the client id and the twelve custom dimensions that go with
// every hit. Hits carry "tid": the test id in debug mode, else the
// production id. Hits sent before init() are still recorded, with
// "initialised": false, so early failures are not lost.
//
// A hit record: {"call": "screen"|"event"|"timing"|"error"|"social",
// its fields, "tid", "cid", "cd": [12 texts], "time": loop ms}.
//
// clientIdSeed() seeds the drawing of a new client id from the system's
// random source (std::random_device), so installs started in the same
// second (every virtual-clock run starts at the same second) do not share
// an id. A test that wants a known id seeds the current client first.

#include "platform/native/CallLog.h"
#include "platform/text/Random.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tav::analytics {

constexpr std::size_t kDimensions = 12;

struct Config {
    std::string productionId;
    std::string testId;
    std::string appName;
    std::string appVersion;
    std::string clientId;
    std::array<std::string, kDimensions> dimensions;  // cd1 ... cd12
    bool debug = false;                               // true: hits go to the test id
};

// An event label or timing label: a text or a number.
struct Label {
    std::variant<std::string, double> value;
    Label(std::string s) : value(std::move(s)) {}
    Label(const char* s) : value(std::string(s ? s : "")) {}
    Label(double d) : value(d) {}
    Label(int i) : value(static_cast<double>(i)) {}
};

class Analytics {
public:
    static Analytics* current();
    static void setCurrent(Analytics* a);

    // False (nothing changes) when a tracking id it would use is empty.
    bool init(const Config& config);
    bool initialised() const { return initialised_; }
    const Config& config() const { return config_; }
    const std::string& trackingId() const;

    void screenView(const std::string& name);
    void event(const std::string& category, const std::string& action, std::optional<Label> label = std::nullopt,
               std::optional<double> value = std::nullopt);
    // A timing of `ms` milliseconds.
    void timing(double ms, const std::string& category, const std::string& variable,
                std::optional<Label> label = std::nullopt);
    void error(const std::string& description, bool fatal = false);
    // A social-interaction hit, in the order the app passes them: the
    // network ("Twitter"), the target (the shared URL), the action ("share").
    void social(const std::string& network, const std::string& target, const std::string& action);

    // A seed for a new client id: the next value of the seeded sequence when
    // the current client has one, otherwise fresh bits from the system.
    static std::uint64_t clientIdSeed();
    // Tests: clientIdSeed() then gives a fixed sequence that starts at `seed`.
    void seedClientIds(std::uint64_t seed);

    CallLog& log() { return log_; }
    const std::vector<nlohmann::json>& hits() const { return log_.records(); }
    void setLogFile(const std::string& path) { log_.setLogFile(path); }

private:
    void hit(nlohmann::json h);

    Config config_;
    bool initialised_ = false;
    CallLog log_;
    std::optional<text::Random> seeds_;
};

} // namespace tav::analytics
