#pragma once
// The app's answers to the platform's life-cycle events.
//
// handleSystemEvent takes the platform's event type ("applicationStart",
// "applicationSuspend", "applicationResume", "applicationExit",
// "applicationOpen"):
//  - exit: close the database, sweep the caches, empty the temporary dir;
//  - suspend: with the cache-on-exit flag set, reclaim memory and sweep the
//    caches unless the previous suspend was under 30 s ago; always remember
//    the time (APP_SUSPENDED_TIME);
//  - resume: reopen the database and set the cache-on-exit flag; then, unless
//    this is a guest's first run, after 60 s or more asleep a registered
//    user with onboarding complete downloads profile and timeline again, and
//    after more than an hour the boot counter grows and the home screen is
//    rebuilt (RESUME_FROM_SUSPEND) unless the user turned that off. The
//    rebuild is skipped while the forced-upgrade page, account sync or the
//    Facebook account loader is shown (the rest of the resume still runs);
//  - start and open: nothing.
// handleLowMemoryWarning removes the throw-away screens (onboarding, dialog,
// the Facebook screens, the second article view) except the one shown and
// any that SCREEN_STACK will go back to.

#include <string>

namespace tavrin {

inline constexpr double kSuspendSweepThrottleSeconds = 30;
inline constexpr double kResumeDownloadSeconds = 60;
inline constexpr double kResumeRefreshSeconds = 3600;

void handleSystemEvent(const std::string& type);
void handleLowMemoryWarning();
void handleResize();
// Deletes every file of the temporary directory.
void purgeTemporaryFiles();

} // namespace tavrin
