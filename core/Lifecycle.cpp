/*
 * Answers the platform's events by type: exit, suspend and resume each have a handler here, while
 * low memory and resize arrive through entry points of their own. Suspend and resume work as a
 * pair through G.APP_SUSPENDED_TIME: the first writes it, the second subtracts it from the current
 * time to decide how much of the app to renew. The cache-on-exit flag links them the other way,
 * since a resume sets it and the next suspend acts on it.
 */
#include "core/Lifecycle.h"

#include "core/MessageBar.h"
#include "core/StoredWords.h"
#include "core/SceneNames.h"
#include "core/AppServices.h"
#include "core/BootAnimation.h"
#include "core/CacheFiles.h"
#include "core/Database.h"
#include "core/Device.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/Preferences.h"
#include "core/ProfileSync.h"

#include "platform/display/Bitmap.h"
#include "platform/screens/ScreenManager.h"
#include "platform/text/Number.h"

#include <algorithm>

namespace tavrin {

namespace {

void sweepCaches() { sweepCacheDirectory(Dir::Caches, G.IMAGE_CACHE_MAX_SIZE_BYTES); }

// Drops the decoded pictures: an image node keeps its own, so only those no
// node shows any more are freed.
void reclaim() { tav::ImageCache::instance().clear(); }

void incrementBootCounter() {
    // An empty counter is reported and left alone: neither the global nor the preference changes.
    if (G.BOOT_COUNTER.empty()) {
        analyticsError("unable to increment boot counter", false);
        return;
    }
    // "7" becomes 8, while "2.5" or text that is no number starts again at 1.
    auto n = tav::text::parseNumber(G.BOOT_COUNTER);
    bool whole = n && *n == static_cast<double>(static_cast<long long>(*n));
    G.BOOT_COUNTER = whole ? tav::text::formatNumber(*n + 1) : "1";
    savePreference("boot_counter", G.BOOT_COUNTER);
}

// Screens that a rebuild of the home screen must not replace: the user is in
// the middle of something there.
bool rebuildBlockedBy(const std::string& screen) {
    return screen == scenes::kScene18Error || screen == scenes::kScene21Sync || screen == scenes::kScene25FacebookLoad;
}

void onSuspend() {
    const double now = nowSeconds();
    if (tavrinutils::getProcessCacheOnExit()) {
        reclaim();
        // The throttle counts from the previous suspend, not from the previous sweep: suspends at
        // 0, 20 and 40 s sweep only at 0. With no suspend on record the sweep runs.
        if (!(G.APP_SUSPENDED_TIME && now - *G.APP_SUSPENDED_TIME < kSuspendSweepThrottleSeconds)) sweepCaches();
    }
    G.APP_SUSPENDED_TIME = now;
}

void onResume() {
    // Opened ahead of the early returns below, so a guest's first run and a resume without a
    // recorded suspend have the database too.
    initializeSQL();
    tavrinutils::setProcessCacheOnExit(true);
    if (G.GUEST_INITIAL_STARTUP) {
        analyticsEvent("User", "resume from sleep at guest embark");
        return;
    }
    if (!G.APP_SUSPENDED_TIME) return;
    const double asleep = nowSeconds() - *G.APP_SUSPENDED_TIME;
    const bool embarked = G.EMBARK_PROCESS_COMPLETE == "complete";
    // Both limits differ at the edge: exactly 60 s already downloads, exactly 3600 s does not yet
    // refresh. After 600 s a registered user gets new data but keeps the screen and the boot
    // counter.
    if (asleep >= kResumeDownloadSeconds && !isGuest() && !G.USER_NAME.empty() && embarked) {
        downloadUserJsonProfile(G.USER_NAME, false);
        downloadUserJsonTimeline(G.USER_NAME);
    }
    if (asleep > kResumeRefreshSeconds) incrementBootCounter();
    if (asleep > kResumeRefreshSeconds && embarked && G.REFRESH_ON_RESUME != "no refresh") {
        // Set even when the shown screen blocks the rebuild below.
        G.RESUME_FROM_SUSPEND = true;
        tavrinutils::setStatusBarColor("normal");
        analyticsEvent("User", "resume from sleep with refresh");
        auto* screens = tav::screens::ScreenManager::current();
        if (screens && !rebuildBlockedBy(screens->currentScreen())) screens->gotoScreen(scenes::kScene1, "fade", 0);
    } else {
        analyticsEvent("User", "resume from sleep without refresh");
    }
}

void onExit() {
    closeSQL();
    sweepCaches();
    purgeTemporaryFiles();
}

} // namespace

void handleSystemEvent(const std::string& type) {
    if (type == "applicationExit") onExit();
    else if (type == "applicationSuspend") onSuspend();
    else if (type == "applicationResume") onResume();
    // "applicationStart" and "applicationOpen": nothing to do.
}

void handleLowMemoryWarning() {
    reclaim();
    analyticsError("low memory warning", false);
    auto* screens = tav::screens::ScreenManager::current();
    if (!screens) return;
    // The name is copied before the loop starts removing screens.
    const std::string shown = screens->currentScreen();
    for (const char* name : {scenes::kScene19Embark, scenes::kScene23DialogBox, scenes::kScene24FacebookSave, scenes::kScene25FacebookLoad,
                             scenes::kScene2a}) {
        if (shown == name) continue;
        // A screen the back stack returns to keeps its state.
        if (G.SCREEN_STACK) {
            const auto& names = G.SCREEN_STACK->list();
            if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        }
        screens->removeScreen(name);
    }
}

void handleResize() {
    tavrinutils::setStatusBarColor("orientation change");
    analyticsEvent("Orientation", tavrinutils::isLandscapeOrientation() ? "switch to landscape" : "switch to portrait");
    // The message bar takes its width and height position from the stage when it is shown, so it
    // would not fit the new orientation.
    dismissSnackboxAlert();
    if (G.loadScreenAnimation) G.loadScreenAnimation->layout();
}

void purgeTemporaryFiles() {
    for (const auto& name : files::list(Dir::Temporary)) deleteCachedFile(name, Dir::Temporary);
}

} // namespace tavrin
