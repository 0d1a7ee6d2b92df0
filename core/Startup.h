#pragma once
// The calls start-up and the lifecycle handlers make into the database, the
// account sync and the guest files, behind one set of functions, so their
// tests can see the order of those calls (screens, the message bar and
// requests they reach through the engine itself).
//
// services() is the set in use. defaultServices() fills every entry from the
// module that provides it. Tests replace entries with fakes that record the
// calls. Every entry may be empty: callers treat an empty entry as "nothing
// to do".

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
    // Frees memory held by objects no longer in use.
    std::function<void()> reclaimMemory;
    // Told of every uncaught error after the crash reporter handled it (the
    // runner prints it).
    std::function<void(const std::string& message, const std::string& trace)> onUncaughtError;
};

StartupServices& services();
StartupServices defaultServices();
// services() back to defaultServices().
void resetServices();


} // namespace tavrin
