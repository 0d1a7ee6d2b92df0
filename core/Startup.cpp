#include "core/Startup.h"

#include "core/Activity.h"
#include "core/Database.h"
#include "core/ProfileSync.h"

#include "platform/display/Bitmap.h"

namespace tavrin {

namespace {
StartupServices& slot() {
    static StartupServices s = defaultServices();
    return s;
}
} // namespace

StartupServices& services() { return slot(); }

StartupServices defaultServices() {
    StartupServices s;
    s.initializeSQL = [] { return initializeSQL(); };
    s.closeSQL = [] { closeSQL(); };
    s.loadStoredUserProfile = [] { return loadStoredUserProfile(); };
    s.downloadUserJsonProfile = [](const std::string& id, bool force) { downloadUserJsonProfile(id, force); };
    s.downloadUserJsonTimeline = [](const std::string& id) { downloadUserJsonTimeline(id); };
    s.armPeriodicProfileRefresh = [] { startPeriodicProfileRefresh(); };
    s.guestLocalStorageMasterController = [](const std::string& mode) {
        return guestLocalStorageMasterController(mode);
    };
    // Decoded pictures that no image node holds any more.
    s.reclaimMemory = [] { tav::ImageCache::instance().clear(); };
    return s;
}

void resetServices() { slot() = defaultServices(); }

} // namespace tavrin
