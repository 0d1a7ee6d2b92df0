#include "core/AppState.h"

#include "core/Device.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/Settings.h"
#include "core/Startup.h"

namespace tavrin {

void resetAppState() {
    // The message bar's nodes go before G's, while the stage still holds both.
    resetMessageBarState();
    resetGlobals();
    resetTopicsState();
    resetProposedState();
    resetLocationState();
    resetStartupState();
    resetCrashReporterState();
    resetVersionPolicyState();
    resetProfileSyncState();
    resetAccountsState();
    homeHooks() = {};
    resetServices();
    tavrinutils::resetDisplayState();
    settings::reset();
}

} // namespace tavrin
