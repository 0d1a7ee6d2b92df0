/*
 * Runs start-up in one pass, arming work on the loop for after it, and makes sure a screen appears
 * even when a step fails. run() fills G step by step and notes its progress in G.bootStage;
 * chooseFirstScreen ends the pass and sets G.firstScreenChosen. endBootAnimation, armed at the
 * beginning, later removes the splash and reads that flag to decide whether to open the home
 * screen in recovery. The launch summary and analytics read G when they are called, so their place
 * in the order decides which values they send.
 */
#include "core/Main.h"

#include "core/AppState.h"
#include "core/MessageBar.h"
#include "core/StoredWords.h"
#include "core/SceneNames.h"
#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/BootAnimation.h"
#include "core/Activity.h"
#include "core/Constants.h"
#include "core/CrashReporter.h"
#include "core/Database.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/JsonDownload.h"
#include "core/Lifecycle.h"
#include "core/Preferences.h"
#include "core/ProfileSync.h"
#include "core/Startup.h"
#include "core/TextHelpers.h"
#include "core/VersionPolicy.h"

#include "platform/screens/ScreenManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/fs/FileSystem.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

namespace tavrin {

namespace {

// What start-up keeps (reset by resetAppState).
struct StartupState {
    // Loop ms taken right after the launch summary was armed.
    std::optional<double> launchSummaryTime;
};
StartupState& startupState() {
    static StartupState s;
    return s;
}

} // namespace

void resetStartupState() { startupState() = StartupState{}; }

} // namespace tavrin

namespace tavrin::main {

namespace {

void showSplash() {
    // An earlier splash is taken off the stage first; replacing the pointer alone is not relied on
    // to do that.
    if (G.loadScreenAnimation) G.loadScreenAnimation->remove();
    G.loadScreenAnimation = BootAnimation::create();
}

void chooseFirstScreen() {
    auto* screens = tav::screens::ScreenManager::current();
    // Both conditions are needed: a logged-in user goes home even with onboarding unfinished, and
    // so does a guest whose state is neither empty nor "not complete".
    const bool onboarding = (G.EMBARK_PROCESS_COMPLETE.empty() || G.EMBARK_PROCESS_COMPLETE == "not complete") &&
                            !isUserLoggedIn();
    if (onboarding) {
        if (screens) screens->gotoScreen(scenes::kScene19Embark, "fade", 0);
    } else {
        if (G.DARK_THEME_ENABLED == "enabled") tavrinutils::setStatusBarColor("normal");
        tav::screens::Params params;
        // Hands the home screen the time at which the summary was armed, or 0 when none was
        // recorded.
        params.set("summaryRequestedTime", startupState().launchSummaryTime.value_or(0));
        if (screens) screens->gotoScreen(scenes::kScene1, "fade", 0, params);
    }
    // Only once the call returned: an error inside it leaves the recovery
    // to the watchdog.
    G.firstScreenChosen = true;
}

} // namespace

// Loop and dispatcher are looked up separately: without a loop the three system listeners are
// still added, and without a dispatcher error reporting still works.
void registerPlatformListeners() {
    if (auto* loop = tav::Loop::current()) {
        loop->setUncaughtErrorListener([](const tav::UncaughtError& e) {
            // Empty texts become nullopt, so handleSystemErrors can tell a missing message or
            // trace from a present one. Its result goes back to the loop as the listener's answer.
            return handleSystemErrors(e.message.empty() ? std::nullopt : std::optional<std::string>(e.message),
                                      e.trace.empty() ? std::nullopt : std::optional<std::string>(e.trace));
        });
    }
    // Once per run: the Runtime runs the entry once, on a fresh dispatcher.
    auto* d = tav::input::Dispatcher::current();
    if (!d) return;
    d->addSystemListener([](const tav::input::SystemEvent& e) { handleSystemEvent(e.type); });
    d->addMemoryWarningListener([] { handleLowMemoryWarning(); });
    d->addResizeListener([] { handleResize(); });
}

std::string launchSummaryUrl() {
    using tav::text::percentEncode;
    // The user name directly follows the configured address; every later value has a key. All
    // inserted values are percent-encoded, so a "&" in a name can't start a new parameter.
    std::string url = G.BACKEND_REQUEST_SUMMARY + percentEncode(G.USER_NAME) + "&type=launch&build=" +
                      percentEncode(tav::text::formatNumber(G.APP_VERSION));
    const DeviceFacts f = deviceFacts();
    // An empty value drops its key as well: with no cpu known, the model is followed directly by
    // the crash counter.
    auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) url += std::string("&") + key + "=" + percentEncode(value);
    };
    add("os", G.DEVICE_TYPE);
    add("version", f.platformVersion);
    add("model", f.model);
    add("cpu", f.architecture);
    add("crash_counter", G.CRASH_COUNTER);
    add("boot_counter", G.BOOT_COUNTER);
    add("location_permitted", G.DEVICE_LOCATION_PERMITTED);
    return url;
}

void requestLaunchSummary() {
    // Without a name the address would ask for nobody's summary.
    if (G.USER_NAME.empty()) return;
    auto* http = tav::net::Http::current();
    if (!http) return;
    tav::net::RequestParams params;
    params.timeoutSeconds = 6;
    params.responseFile = tav::net::ResponseFile{kLaunchSummaryFile, tav::fs::Dir::Documents};
    // Only a Home summary replaces the stored one: a truncated, empty or
    // garbage 200 would otherwise stand in for the user's Home.
    params.accept = acceptJson(JsonShape::List, kLaunchSummaryMinBytes);
    // The completion is passed on without a check, failed or rejected replies included, so the
    // hook has to look at the outcome itself.
    http->request(launchSummaryUrl(), "GET",
                  [](const tav::net::Completion& c) {
                      callHome(&HomeHooks::jsonForcePrependItemsToTab1, c);
                  },
                  std::move(params));
}

void startAnalytics() {
    auto* a = tav::analytics::Analytics::current();
    if (a) {
        tav::analytics::Config c;
        c.productionId = G.GOOGLE_ANALYTICS_APP_ID;
        c.testId = G.GOOGLE_ANALYTICS_TESTING_ID;
        c.appName = G.GOOGLE_ANALYTICS_APP_NAME;
        c.appVersion = tav::text::formatNumber(G.APP_VERSION);
        c.clientId = G.RANDOM_ANALYTICS_ID;
        c.debug = false;
        // The values carry no names and are told apart by position, so inserting or reordering one
        // would shift the meaning of those after it. They are copied now; later changes in G don't
        // reach this list. An empty place name is sent as "no location".
        c.dimensions = {G.DEVICE_LOCATION_PERMITTED,
                        G.USER_LOGGED_IN,
                        tav::text::formatNumber(G.MAGIC_SLIDER_SETTING),
                        G.PULL_DOWN_HOT_NEWS_PREF,
                        G.USER_PROFILE_SUBJECT_COUNT,
                        G.CACHE_DIRECTORY_SIZE,
                        G.DEVICE_SUBTYPE,
                        G.BOOT_COUNTER,
                        G.FACEBOOK_LOGGED_IN,
                        tav::text::formatNumber(G.NUM_ARTICLES_READ),
                        G.LAST_RECORDED_FORMATTED_LOCATION.empty() ? std::string("no location")
                                                                   : G.LAST_RECORDED_FORMATTED_LOCATION,
                        G.CRASH_COUNTER};
        a->init(c);
    }
    // The time is read inside the callback, about 10 ms later, not when this is armed.
    if (G.APP_IS_BOOTING)
        later(10, [] { analyticsTiming(nowMs(), "Startup", "Startup summary requested", 1); });
}

// The callback does two jobs: it takes the splash away, then checks that a first screen exists.
// Armed by the watchdog, it runs about 4000 + 150 = 4150 ms after that was set.
void endBootAnimation() {
    later(kSplashEndDelayMs, [] {
        if (G.loadScreenAnimation) {
            G.loadScreenAnimation->remove();
            // Leaves the pointer null, so a second call finds no splash to remove.
            G.loadScreenAnimation.reset();
        }
        if (G.firstScreenChosen) return;
        // Set before the screen is opened, unlike in chooseFirstScreen: should opening it fail,
        // another call of endBootAnimation does not start the recovery again.
        G.firstScreenChosen = true;
        displaySnackboxAlert("Temporary popup template", nullptr, "Recovering from boot error", 2.5);
        analyticsError("recovering from boot error", true);
        tav::screens::Params params;
        params.set("mode", "embark");
        if (auto* screens = tav::screens::ScreenManager::current()) screens->gotoScreen(scenes::kScene1, "fade", 0, params);
    });
}

void run() {
    // What writes and downloads of a killed run left half-done (before any
    // request of this run starts).
    if (auto* files = tav::fs::FileSystem::current()) files->removeLeftovers();
    // Comes before the steps that fill G, so the listeners are in place when those run.
    registerPlatformListeners();                         // 1
    // Armed before the first step that could throw, since a step that never runs can't arm its own
    // rescue.
    later(kWatchdogMs, [] { endBootAnimation(); });        // 2
    setGlobalConstants();                                // 3
    G.bootStage = "constants set";
    // Read after the constants are set, and before the per-user defaults and the guest checks that
    // follow.
    G.USER_NAME = getPreference("user_name").value_or("");  // 4
    later(1, [] { requestLaunchSummary(); });              // 5
    startupState().launchSummaryTime = nowMs();                       // 6
    // The stage names the last group of steps completed: an error in loadThemeColors, for
    // instance, leaves "summary requested" here, because "defaults set" is written only after it.
    G.bootStage = "summary requested";
    setDefaultVariablesWhenSwitchingUsers("boot");       // 7
    createScreenStacks();                                // 8
    detectDevice();                                      // 9
    setDefaultVariablesOnBoot();                         // 10
    loadThemeColors();                                   // 11
    G.bootStage = "defaults set";
    later(1, [] { showSplash(); });                        // 12
    if (auto& open = services().initializeSQL) open();   // 13 (a test's stand-in)
    else initializeSQL();
    G.bootStage = "sql initialized";
    later(kVersionPolicyDelayMs, [] { requestVersionPolicy(); });  // 14
    startPeriodicProfileRefresh();                       // 15
    // A user who is no guest but has no stored name gets neither the profile nor the guest files.
    if (!isGuest() && !G.USER_NAME.empty())              // 16
        loadStoredUserProfile();
    G.bootStage = "user profile loaded";
    if (isGuest()) guestLocalStorageMasterController("load");  // 17
    // After the profile or guest files are loaded, so the dimensions are taken from G as those
    // steps left it.
    startAnalytics();                                    // 18
    tavrinutils::setStatusBarColor("boot");              // 19
    tavrinutils::updateOrientationTime();
    if (G.JOURNO_MODE == "active")                       // 20
        later(1500, [] { displaySnackboxAlert("Temporary popup template", nullptr, "Journalist mode active", 1); });
    // Written before the first screen opens, so an error while opening it is recorded under "main
    // end".
    G.bootStage = "main end";                            // 21
    chooseFirstScreen();                                 // 22
}

} // namespace tavrin::main
