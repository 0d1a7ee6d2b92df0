/*
 * Keeps a map of listeners and the last accepted position, and turns each new position or error
 * into an event for them. setFix, setError and start all go through deliver, which picks the
 * listeners only when the posted work runs. A position is kept for later start calls, an error is
 * not. With no current loop, delivery happens inside the call.
 */
#include "platform/location/Location.h"

#include "platform/loop/Loop.h"

#include <cmath>
#include <vector>

namespace tav::location {

namespace {
Location* g_location = nullptr;
}

Location::Location() = default;
Location::~Location() {
    if (g_location == this) g_location = nullptr;
}

Location* Location::current() { return g_location; }
void Location::setCurrent(Location* l) { g_location = l; }

void Location::setAccuracy(double metres) {
    // Written as a negated test so that NaN, for which the comparison is false, is refused along
    // with zero and negatives.
    if (!(metres > 0) || !std::isfinite(metres)) return;
    accuracy_ = metres;
    log_.add({{"call", "setAccuracy"}, {"metres", metres}});
}

int Location::start(LocationListener listener) {
    log_.add({{"call", "start"}, {"available", available_}, {"accuracy", accuracy_}});
    if (!available_ || !listener) return 0;
    int id = nextId_++;
    listeners_[id] = std::move(listener);
    // Goes to this id alone, so the other listeners don't get the same fix again.
    if (fix_) deliver(*fix_, id);
    return id;
}

bool Location::stop(int id) {
    log_.add({{"call", "stop"}, {"id", id}});
    return listeners_.erase(id) > 0;
}

void Location::stopAll() {
    log_.add({{"call", "stop"}, {"id", "all"}});
    listeners_.clear();
}

void Location::setFix(double lat, double lon, double accuracy) {
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) return;
    LocationEvent e;
    e.latitude = lat;
    e.longitude = lon;
    e.accuracy = accuracy;
    Loop* l = Loop::current();
    e.time = l ? l->wallSeconds() : 0;
    fix_ = e;
    log_.add({{"call", "fix"}, {"latitude", lat}, {"longitude", lon}, {"accuracy", accuracy}});
    deliver(e);
}

void Location::setError(int code, const std::string& message) {
    LocationEvent e;
    e.isError = true;
    e.errorCode = code;
    e.errorMessage = message.empty() ? "Location error " + std::to_string(code) : message;
    log_.add({{"call", "error"}, {"code", code}, {"message", e.errorMessage}});
    deliver(e);
}

void Location::deliver(const LocationEvent& e, std::optional<int> only) {
    // The posted work can outlive this object. token_ dies with it, so the expired check has to
    // come before listeners_ is touched.
    std::weak_ptr<int> alive = token_;
    auto run = [this, alive, e, only] {
        if (alive.expired()) return;
        // Listeners stopped meanwhile get nothing; copy, as a listener may stop.
        std::vector<int> ids;
        for (const auto& [id, fn] : listeners_)
            if (!only || id == *only) ids.push_back(id);
        for (int id : ids) {
            auto it = listeners_.find(id);
            if (it == listeners_.end()) continue;
            // stop() called from inside the listener erases its map entry; running the copy keeps
            // the function alive until it returns.
            auto fn = it->second;
            runGuarded([&] { fn(e); });
        }
    };
    if (Loop* l = Loop::current())
        l->post(run);
    else
        run();
}

} // namespace tav::location
