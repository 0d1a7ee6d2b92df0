#pragma once
// The services that start-up, the lifecycle handlers, the crash reporter and
// the version policy call in other modules, behind one set of functions.
//
// services() is the set in use. defaultServices() fills every entry from the
// module that provides it (the database, the account sync, the guest files,
// the message bar, the screen manager); an entry whose module does not exist
// yet does nothing. Tests replace entries with fakes that record the calls.
// Every entry may be empty: callers treat an empty entry as "nothing to do".

#include "core/AppServices.h"

#include "platform/net/Http.h"
#include "platform/screens/Params.h"

#include <functional>
#include <optional>
#include <string>

namespace tavrin {

struct StartupServices {
    // local database
    std::function<bool()> initializeSQL;
    std::function<void()> closeSQL;
    // account sync
    std::function<bool()> loadStoredUserProfile;
    std::function<void(const std::string& userId, bool force)> downloadUserJsonProfile;
    std::function<void(const std::string& userId)> downloadUserJsonTimeline;
    // Arms the periodic profile and timeline refresh (first run 500 s from
    // now, then it re-arms itself).
    std::function<void()> armPeriodicProfileRefresh;
    // guest files
    std::function<bool(const std::string& mode)> guestLocalStorageMasterController;
    // message bar
    std::function<void(const std::string& text, double seconds)> displaySnackboxAlert;
    // Removes the bar's text and background at once and cancels its clean-up.
    std::function<void()> clearMessageBar;
    // screens, by name
    std::function<bool(const std::string& name, const std::string& effect, double timeMs,
                       const tav::screens::Params& params)>
        gotoScreen;
    std::function<bool(const std::string& name)> removeScreen;
    std::function<std::string()> currentScreen;
    // Frees memory held by objects no longer in use.
    std::function<void()> reclaimMemory;
    // Told of every uncaught error after the crash reporter handled it (the
    // runner prints it).
    std::function<void(const std::string& message, const std::string& trace)> onUncaughtError;
    // The Http that start-up's requests go through (the runtime's by default).
    std::function<tav::net::Http*()> http;
};

StartupServices& services();
StartupServices defaultServices();
// services() back to defaultServices().
void resetServices();

// analyticsEvent is declared in core/AppServices.h, next to analyticsError.
void analyticsEventNumber(const std::string& category, const std::string& action, double label);
void analyticsTiming(double ms, const std::string& category, const std::string& variable, double label);

// services().http(), or null.
tav::net::Http* startupHttp();
// A form POST (fields in order, values percent-encoded, no extra headers);
// 0 when there is no Http.
tav::net::RequestId postStartupForm(const std::string& url, const tav::net::FormFields& fields,
                                    tav::net::Listener listener);

// The message bar through services(); nothing when it is not there.
void snackbox(const std::string& text, double seconds);

} // namespace tavrin
