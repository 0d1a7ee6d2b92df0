#pragma once
// The device's position for the Local News tab and its place name.
//
// "start location service" listens for location events on the platform's
// location service (on iOS asking for 1000 m accuracy first); the first
// event ends the listening again: one fix per start. A good fix is rounded
// to two decimals into LAST_RECORDED_TRUNCATED_LAT / _LON (preferences
// "cached_location_lat", "cached_location_lon", "cached_location_time") and
// sent to the reverse geocoding service (its host a setting; the reply goes
// to "reverse-geocode.json" in the documents directory). The chosen place's
// `formatted_address` becomes LAST_RECORDED_FORMATTED_LOCATION ("cached_location")
// and the home screen's hook `_renderLocalNewsAfterDownload` reloads Local
// News. Every failure goes to the hook `_locationErrorCallback` with a
// message for the user and an analytics text; a failed fix stores -999 as
// the cached position, a failed geocoding leaves the place name cleared.
// Hooks are called only when the home screen has registered them.
//
// On Android a watchdog reports "location timeout android" when no answer
// came 5 s after a start; every start arms its own watchdog.

#include <optional>
#include <string>

namespace tavrin {

inline constexpr const char* kReverseGeocodeFile = "reverse-geocode.json";

// One location event as the handler sees it: an error code, or a position
// (either coordinate may be missing).
struct UserLocationEvent {
    std::optional<int> errorCode;
    std::string errorMessage;
    std::optional<double> latitude, longitude;
    double accuracy = 0;  // metres
};

// mode "start location service", "stop location service", or nothing to
// handle one event. Any other mode only counts as an answer. Always true.
bool userLocationHandler(const UserLocationEvent& event = {},
                         const std::optional<std::string>& mode = std::nullopt);

// The location suffix of backend queries: empty.
std::string userLocationStringToAppend();

// Sends the reverse geocoding request for a position (rounded already);
// returns the request id, 0 when nothing was sent. Only the newest request
// counts: an older one still running is ignored when it completes.
std::uint64_t requestReverseGeocode(double latitude, double longitude);

} // namespace tavrin
