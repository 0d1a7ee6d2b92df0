#pragma once
// The entry module `main`: the start-up sequence and the boot splash's end.
//
// run() goes through start-up in one go, in this order: the four platform
// listeners (uncaught errors, application events, low memory, resize); the
// 4 s splash watchdog; the constants; the stored user id; the launch
// summary, armed for the next tick; the per-user defaults; the screen
// stacks; device detection and the boot defaults; the theme colours; the
// splash, armed for the next tick after the launch request; the database;
// the version policy (10 s) and the periodic profile refresh (500 s); the
// stored profile (registered user) or the guest files; analytics; the
// status bar and the orientation time; the journalist-mode notice; then the
// first screen: onboarding "scene19-embark" while onboarding is not complete
// and the user is not "user logged in", else "scene1" with
// summaryRequestedTime. G.bootStage records the last step reached.
//
// A step that throws skips the rest (the caller's guard hands the error to
// the crash reporter). The watchdog then finds no first screen chosen: it
// shows "Recovering from boot error" and opens "scene1" in mode "embark".
// firstScreenChosen is set only once the call that opens the first screen
// returned.
//
// Armed work runs on later turns of the loop, after the whole sequence, so
// it sees every value the later steps set.

#include <cstddef>
#include <string>

namespace tavrin::main {

inline constexpr double kWatchdogMs = 4000;
inline constexpr double kSplashEndDelayMs = 150;
inline constexpr double kVersionPolicyDelayMs = 10000;
inline constexpr const char* kLaunchSummaryFile = "user-summary.json";
// The Home summary's minimum length: a shorter reply counts as empty.
inline constexpr std::size_t kLaunchSummaryMinBytes = 150;

void run();
// Step 1 alone (also used by tests that drive the handlers directly).
void registerPlatformListeners();

// The launch summary request (first tick after start-up). Nothing without a
// stored user id. The reply goes to "user-summary.json" (documents), only
// when it is a list of at least kLaunchSummaryMinBytes (otherwise the stored
// one stays), and its completion to the home screen's
// jsonForcePrependItemsToTab1 when that hook is registered.
void requestLaunchSummary();
std::string launchSummaryUrl();

// Starts the analytics client with the twelve custom dimensions taken now.
void startAnalytics();

// Ends the boot splash 150 ms later; safe to call any number of times.
void endBootAnimation();

} // namespace tavrin::main
