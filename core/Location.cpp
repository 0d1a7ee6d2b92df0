/*
 * Gets one position per start and turns it into a place name. userLocationHandler is both the
 * switch that starts or stops the service and the sink for its events: an event passes through
 * fromPlatform and handleFix, which stores the rounded position and calls requestReverseGeocode,
 * whose reply ends in geocodeDone. LocationState ties a start to its listener and its time-out
 * timer, and the geocoding generation ties a reply to the newest request. Failures on the way
 * leave through locationError.
 */
#include "core/Location.h"

#include "core/AppState.h"
#include "core/StoredWords.h"
#include "core/AppServices.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/JsonDownload.h"
#include "core/Preferences.h"
#include "core/Records.h"
#include "core/Settings.h"

#include "platform/location/Location.h"
#include "platform/loop/Loop.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

#include <cmath>

namespace tavrin {

namespace {

// What this module keeps between calls (reset by resetAppState).
struct LocationState {
    // True from a start until its first event, or until a stop. Events that come outside that span
    // are not handled as fixes.
    bool serviceActive = false;
    bool answerArrived = false;       // a location answer came since the last start
    int listenerId = 0;               // the platform listener of the running start; 0: none
    std::uint64_t watchdogTimer = 0;  // the Android time-out timer of that start; 0: none
};
LocationState& locationState() {
    static LocationState s;
    return s;
}

} // namespace

// The geocoding generation is not part of this state and keeps counting, so a number given to an
// earlier request is not handed out again.
void resetLocationState() { locationState() = LocationState{}; }

namespace {

constexpr double kIosAccuracyMetres = 1000;
constexpr double kAndroidWatchdogMs = 5000;
// Outside the range of both latitude and longitude, so a stored value can't be mistaken for a real
// position.
constexpr double kNoPosition = -999;
// A geocoding reply shorter than this cannot hold a place.
constexpr std::size_t kMinGeocodeBytes = 20;

// The newest geocoding request; an older one that answers late is dropped,
// so a place name always belongs to the last position.
std::uint64_t g_geocodeGeneration = 0;

void locationError(const std::string& message, const std::string& analyticsText) {
    callHome(&HomeHooks::_locationErrorCallback, message, analyticsText);
}

// The id goes back to 0 even without a location service, so calling this again does nothing.
void stopListening() {
    if (locationState().listenerId != 0)
        if (auto* loc = tav::location::Location::current()) loc->stop(locationState().listenerId);
    locationState().listenerId = 0;
}

void cancelWatchdog() {
    if (locationState().watchdogTimer != 0)
        if (auto* loop = tav::Loop::current()) loop->cancelTimer(locationState().watchdogTimer);
    locationState().watchdogTimer = 0;
}

// Writes only the two preferences. The position in G, the cached time and the cached place name
// are not touched here.
void forgetPosition() {
    savePreference("cached_location_lat", kNoPosition);
    savePreference("cached_location_lon", kNoPosition);
}

// 48.8566 becomes 4885.66, then 4886, then 48.86. Halves round away from zero, so -0.125 gives
// -0.13. A hundredth of a degree of latitude is about 1.1 km.
double roundTo2(double v) { return std::round(v * 100) / 100; }

UserLocationEvent fromPlatform(const tav::location::LocationEvent& e) {
    UserLocationEvent u;
    // An error event carries no coordinates onward; handleFix recognises it by errorCode being
    // set.
    if (e.isError) {
        u.errorCode = e.errorCode;
        u.errorMessage = e.errorMessage;
        return u;
    }
    // A coordinate that is no number or off the globe counts as missing.
    if (std::isfinite(e.latitude) && std::abs(e.latitude) <= 90) u.latitude = e.latitude;
    if (std::isfinite(e.longitude) && std::abs(e.longitude) <= 180) u.longitude = e.longitude;
    u.accuracy = e.accuracy;
    return u;
}

// Ends the previous start's listener and timer first, so their ids are not overwritten while still
// in use. Without a location service the start still counts as active, and on Android the watchdog
// then reports the silence.
void startService() {
    auto* loc = tav::location::Location::current();
    stopListening();
    cancelWatchdog();
    if (loc) {
        if (isIos()) loc->setAccuracy(kIosAccuracyMetres);
        locationState().listenerId =
            loc->start([](const tav::location::LocationEvent& e) { userLocationHandler(fromPlatform(e)); });
    }
    locationState().serviceActive = true;
    // Each start waits for its own answer, so a later start that hears
    // nothing is reported too.
    locationState().answerArrived = false;
    if (isAndroid())
        if (auto* loop = tav::Loop::current())
            locationState().watchdogTimer = loop->setTimer(kAndroidWatchdogMs, [] {
                // The timer has fired, so its id is cleared before anything else; cancelWatchdog
                // would otherwise cancel a timer that is gone.
                locationState().watchdogTimer = 0;
                if (locationState().answerArrived) return;
                // Only reports: the listener stays and serviceActive remains true, so a fix that
                // arrives after the time-out is still handled.
                locationError("location timeout android", "location timeout android");
                analyticsError("location timeout android", false);
            });
}

// An error code wins over coordinates, and missing coordinates are caught before anything is
// stored, so a failed event never changes the position in G.
void handleFix(const UserLocationEvent& e) {
    if (e.errorCode) {
        locationError("Unable to access location", isIos() ? "user location error ios" : "user location error android");
        analyticsError(std::string(isIos() ? "location ios error code " : "location android error code ") +
                           e.errorMessage,
                       false);
        forgetPosition();
        return;
    }
    // Checked again although fromPlatform filters its events, because userLocationHandler is
    // public and can be given an event built elsewhere. Zero is a valid coordinate; only an unset
    // one counts as missing.
    if (!e.latitude || !e.longitude || !std::isfinite(*e.latitude) || !std::isfinite(*e.longitude)) {
        locationError("Unable to obtain location", "nil latitude or longitude");
        forgetPosition();
        return;
    }
    // The exact values stay in G; the rounded ones are what is saved and sent out.
    G.LAST_RECORDED_LATITUDE = *e.latitude;
    G.LAST_RECORDED_LONGITUDE = *e.longitude;
    G.LAST_RECORDED_TRUNCATED_LAT = roundTo2(*e.latitude);
    G.LAST_RECORDED_TRUNCATED_LON = roundTo2(*e.longitude);
    savePreference("cached_location_lat", G.LAST_RECORDED_TRUNCATED_LAT);
    savePreference("cached_location_lon", G.LAST_RECORDED_TRUNCATED_LON);
    savePreference("cached_location_time", nowSeconds());
    // A fix proves the permission, but only "pending" is promoted; another stored value stays as
    // it is.
    if (G.DEVICE_LOCATION_PERMITTED == "pending") {
        G.DEVICE_LOCATION_PERMITTED = "enabled";
        savePreference("device_location_permitted", "enabled");
    }
    requestReverseGeocode(G.LAST_RECORDED_TRUNCATED_LAT, G.LAST_RECORDED_TRUNCATED_LON);
}

// Only the first type counts: "locality" in second place gives false. The string check must
// precede get_ref, which throws on another type.
bool firstTypeIsLocality(const Json& component) {
    if (!component.is_object()) return false;
    auto types = component.find("types");
    if (types == component.end() || !types->is_array() || types->empty() || !(*types)[0].is_string()) return false;
    const auto& t = (*types)[0].get_ref<const std::string&>();
    return t == "sublocality" || t == "locality";
}

// Returns a pointer into the given JSON, valid only as long as that lives; null when there is no
// such array.
const Json* components(const Json& result) {
    if (!result.is_object()) return nullptr;
    auto it = result.find("address_components");
    return it != result.end() && it->is_array() ? &*it : nullptr;
}

// The first result that starts with a (sub)locality; else, from the last
// result backwards, the first that has one anywhere.
const Json* choosePlace(const Json& results) {
    for (const auto& r : results)
        if (auto* c = components(r); c && !c->empty() && firstTypeIsLocality((*c)[0])) return &r;
    // With A listing a street then a locality, and B a postal code then a locality, neither starts
    // with one, so B is chosen as the later result.
    for (auto it = results.rbegin(); it != results.rend(); ++it)
        if (auto* c = components(*it))
            for (const auto& comp : *c)
                if (firstTypeIsLocality(comp)) return &*it;
    return nullptr;
}

void geocodeDone(bool ok, const tav::net::Completion& c) {
    // Cleared before any check, so each early return leaves the name empty. The saved
    // "cached_location" stays until a new address replaces it.
    G.LAST_RECORDED_FORMATTED_LOCATION.clear();
    if (c.isError) {
        locationError("Location network problem", "reverse geocode API call error");
        return;
    }
    if (c.responseFile != kReverseGeocodeFile) {
        locationError("Location network error", "reverse geocode API file error");
        return;
    }
    if (!ok) {
        // Nothing was moved into place: an older reply on disk is not this one.
        if (c.status != 200) locationError("Location network problem", "reverse geocode API call error");
        else locationError("Unexpected location error", "geoloc file nil or too small");
        return;
    }
    if (!files::exists(tav::fs::Dir::Documents, kReverseGeocodeFile)) return;
    auto text = files::read(tav::fs::Dir::Documents, kReverseGeocodeFile);
    std::optional<Json> reply = text && text->size() >= kMinGeocodeBytes ? parseReplyText(*text) : std::nullopt;
    if (!reply || !reply->is_object()) {
        locationError("Unexpected location error", "geoloc file nil or too small");
        return;
    }
    auto status = textField(*reply, "status");
    if (status != "OK") {
        // A status that textField can't give as text is shown as raw JSON in the analytics text,
        // and a missing one as nothing.
        std::string shown = status ? *status : (reply->contains("status") ? (*reply)["status"].dump() : "");
        locationError("Location network timeout", "geocode API error status " + shown);
        return;
    }
    auto results = reply->find("results");
    // Points into reply, which must outlive it. No results, no locality and no address all end in
    // the one error below.
    const Json* place = results != reply->end() && results->is_array() ? choosePlace(*results) : nullptr;
    auto address = place ? textField(*place, "formatted_address") : std::nullopt;
    if (!address) {
        locationError("Location network problem", "geocoding -999 or nil error.status");
        return;
    }
    G.LAST_RECORDED_FORMATTED_LOCATION = *address;
    savePreference("cached_location", *address);
    // The name is already stored and saved, so a failed call costs only the reload.
    if (!callHome(&HomeHooks::_renderLocalNewsAfterDownload))
        locationError("Location internal error", "unable to call location function");
}

} // namespace

std::uint64_t requestReverseGeocode(double latitude, double longitude) {
    JsonDownload d;
    // The comma between the numbers is left unencoded, giving for example 48.86,2.35.
    d.url = G.GEO_API_QUERY + tav::text::percentEncode(tav::text::formatNumber(latitude)) + "," +
            tav::text::percentEncode(tav::text::formatNumber(longitude));
    // The service's key, when it needs one, is a setting and never a literal.
    if (auto key = settings::find(settings::kGeocodeKey); key && !key->empty())
        d.url += "&key=" + tav::text::percentEncode(*key);
    d.fileName = kReverseGeocodeFile;
    d.dir = tav::fs::Dir::Documents;
    d.shape = JsonShape::Object;
    d.minBytes = kMinGeocodeBytes;
    d.timeoutSeconds = G.GEO_API_TIMEOUT;
    // Counted up before sending, so older requests lose their claim even if this one is not sent.
    // With request 1 running, request 2 raises the counter to 2; request 1 compares its captured 1
    // with 2 and is dropped. All requests share one file name, so this also decides whose reply
    // counts.
    const std::uint64_t generation = ++g_geocodeGeneration;
    d.stillWanted = [generation] { return generation == g_geocodeGeneration; };
    return downloadJson(d, geocodeDone);
}

bool userLocationHandler(const UserLocationEvent& event, const std::optional<std::string>& mode) {
    if (mode == "start location service") {
        startService();
        return true;
    }
    if (mode == "stop location service") {
        stopListening();
        cancelWatchdog();
        locationState().serviceActive = false;
        // Counts as an answer, so a watchdog callback would stay silent after a stop.
        locationState().answerArrived = true;
        return true;
    }
    locationState().answerArrived = true;
    if (mode) return true;
    // An event without an active start is discarded, and a listener that is still registered is
    // removed.
    if (!locationState().serviceActive) {
        stopListening();
        return true;
    }
    handleFix(event);
    // One fix per start.
    stopListening();
    cancelWatchdog();
    locationState().serviceActive = false;
    return true;
}

std::string userLocationStringToAppend() { return ""; }

} // namespace tavrin
