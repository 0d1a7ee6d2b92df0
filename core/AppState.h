#pragma once
// resetAppState: the app's state back to that of a fresh process, for tests
// (never at run time): G, the private state of every module, the home
// screen's hooks, the start-up services, the display state and the settings
// overrides. Tests call only resetAppState.
//
// The reset*State functions below each belong to one module (defined in its
// .cpp) and are called only by resetAppState.

namespace tavrin {

void resetAppState();

void resetTopicsState();         // core/Topics.cpp
void resetProposedState();       // core/Proposed.cpp
void resetLocationState();       // core/Location.cpp
void resetStartupState();        // core/Main.cpp
void resetCrashReporterState();  // core/CrashReporter.cpp
void resetVersionPolicyState();  // core/VersionPolicy.cpp
void resetProfileSyncState();    // core/ProfileSync.cpp
void resetAccountsState();       // core/Accounts.cpp
void resetMessageBarState();     // core/MessageBar.cpp

} // namespace tavrin
