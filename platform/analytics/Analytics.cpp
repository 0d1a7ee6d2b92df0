/*
 * Records analytics calls as JSON objects in a CallLog. The public hit methods build only their
 * own fields and pass them to hit(), which adds the tracking id, client id, dimensions and loop
 * time, so a new kind of hit should go through it too. init() is the exception: it stores the
 * configuration and logs its own record directly, without those common fields. One process-wide
 * pointer names the current client.
 */
#include "platform/analytics/Analytics.h"

#include "platform/loop/Loop.h"

#include <cmath>
#include <random>

namespace tav::analytics {

namespace {
// Not owned: setCurrent only stores the pointer, so it has to be replaced or cleared before the
// client it names is destroyed.
Analytics* g_analytics = nullptr;
// trackingId() returns a reference, so the empty answer it gives before init needs an object that
// outlives the call.
const std::string kNone;

// An absent label and a non-finite number both become null, so the "label" key is present in every
// event and timing record.
nlohmann::json labelJson(const std::optional<Label>& l) {
    if (!l) return nullptr;
    if (const auto* s = std::get_if<std::string>(&l->value)) return *s;
    double d = std::get<double>(l->value);
    if (!std::isfinite(d)) return nullptr;  // JSON has no NaN
    return d;
}
} // namespace

Analytics* Analytics::current() { return g_analytics; }
void Analytics::setCurrent(Analytics* a) { g_analytics = a; }

std::uint64_t Analytics::clientIdSeed() {
    if (g_analytics && g_analytics->seeds_) return g_analytics->seeds_->nextU64();
    std::random_device device;
    // The cast comes before the shift, since shifting a 32-bit draw by 32 would be undefined.
    // Draws of 1 and 2 give 4294967298: the first fills the upper half, the second the lower.
    return static_cast<std::uint64_t>(device()) << 32 ^ device();
}

void Analytics::seedClientIds(std::uint64_t seed) { seeds_.emplace(seed); }

bool Analytics::init(const Config& config) {
    // Only the id for the chosen mode is tested, so a debug configuration with an empty production
    // id is accepted. A later successful call replaces the whole configuration.
    const std::string& id = config.debug ? config.testId : config.productionId;
    if (id.empty()) return false;
    config_ = config;
    initialised_ = true;
    log_.add({{"call", "init"},
              {"productionId", config.productionId},
              {"testId", config.testId},
              {"appName", config.appName},
              {"appVersion", config.appVersion},
              {"clientId", config.clientId},
              {"debug", config.debug},
              {"cd", config.dimensions}});
    return true;
}

const std::string& Analytics::trackingId() const {
    if (!initialised_) return kNone;
    return config_.debug ? config_.testId : config_.productionId;
}

// The record is taken by value so the common fields can be added and the result moved into the
// log. These assignments overwrite any key of the same name that a caller has set.
void Analytics::hit(nlohmann::json h) {
    h["initialised"] = initialised_;
    h["tid"] = trackingId();
    h["cid"] = initialised_ ? config_.clientId : "";
    // Before init this is an empty array, not twelve empty texts, and "cid" is an empty text.
    h["cd"] = initialised_ ? nlohmann::json(config_.dimensions) : nlohmann::json::array();
    Loop* l = Loop::current();
    h["time"] = l ? l->now() : 0.0;
    log_.add(std::move(h));
}

void Analytics::screenView(const std::string& name) { hit({{"call", "screen"}, {"name", name}}); }

void Analytics::event(const std::string& category, const std::string& action, std::optional<Label> label,
                      std::optional<double> value) {
    nlohmann::json h = {{"call", "event"}, {"category", category}, {"action", action}, {"label", labelJson(label)}};
    // A missing or non-finite value is written as null, keeping it distinct from a real 0.
    h["value"] = value && std::isfinite(*value) ? nlohmann::json(*value) : nlohmann::json(nullptr);
    hit(std::move(h));
}

void Analytics::timing(double ms, const std::string& category, const std::string& variable,
                       std::optional<Label> label) {
    hit({{"call", "timing"},
         {"ms", std::isfinite(ms) ? nlohmann::json(ms) : nlohmann::json(nullptr)},
         {"category", category},
         {"variable", variable},
         {"label", labelJson(label)}});
}

void Analytics::error(const std::string& description, bool fatal) {
    hit({{"call", "error"}, {"description", description}, {"fatal", fatal}});
}

void Analytics::social(const std::string& network, const std::string& target, const std::string& action) {
    hit({{"call", "social"}, {"network", network}, {"target", target}, {"action", action}});
}

} // namespace tav::analytics
