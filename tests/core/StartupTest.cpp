// Start-up on the virtual clock: the order of the sequence, the requests it
// sends, the timers it arms and when they fire, the first screen and its
// parameters, the watchdog, and the boot splash.
#include "StartupFixture.h"

#include "core/Activity.h"
#include "core/AppState.h"
#include "core/BootAnimation.h"
#include "core/Database.h"
#include "core/Install.h"
#include "core/Main.h"
#include "core/ProfileSync.h"
#include "core/Startup.h"

#include "platform/app/Runtime.h"
#include "platform/screens/ScreenManager.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace tavrin::test {
namespace {

class StartupTest : public StartupFixture {
protected:
    void boot() {
        loop.guard([] { main::run(); });
    }
    void storeAccount(const std::string& id, const std::string& state, const std::string& embark) {
        if (!id.empty()) savePref("user_name", id);
        if (!state.empty()) savePref("user_logged_in", state);
        if (!embark.empty()) savePref("embark_process_complete", embark);
    }
    // A stored profile, written (and dated) as the app writes it.
    void storeProfile() {
        ASSERT_TRUE(fs->write(tav::fs::Dir::Documents, kUserProfileFile,
                              R"({"subjects":["science","business"],"name":"Reader"})"));
    }
    bool guestFilesWritten() const {
        return fs->exists(tav::fs::Dir::Documents, kGuestTimelineFile) &&
               fs->exists(tav::fs::Dir::Documents, kGuestSubjectsFile);
    }
    // Loop times of the requests whose address starts with `prefix`.
    std::vector<double> sentAt(const std::string& prefix) const {
        std::vector<double> out;
        for (auto* r : transport->matching(prefix)) out.push_back(r->atMs);
        return out;
    }
    std::string profilePrefix() const { return G.BACKEND_REQUEST_STRING + "/api/user/view?mobileid=" + kId; }
    std::string timelinePrefix() const { return G.BACKEND_REQUEST_TIMELINE_LIST + "?mobileid=" + kId; }
    const std::string kId = "0123456789abcdef0123456789abcdef";
};

TEST_F(StartupTest, FreshInstallOpensOnboardingWithoutLaunchSummary) {
    bool databaseAtShow = false, guestFilesAtShow = false;
    onShow = [&](const std::string&) {
        databaseAtShow = databaseOpen();
        guestFilesAtShow = guestFilesWritten();
    };
    boot();
    EXPECT_EQ(G.bootStage, "main end");
    EXPECT_TRUE(G.firstScreenChosen);
    EXPECT_TRUE(G.GUEST_INITIAL_STARTUP);
    // The database is open and the guest's files, missing on a fresh
    // install, start afresh, before onboarding opens.
    EXPECT_TRUE(databaseOpen());
    EXPECT_TRUE(fs->exists(tav::fs::Dir::Documents, kDatabaseFile));
    EXPECT_TRUE(databaseAtShow);
    EXPECT_TRUE(guestFilesAtShow);
    EXPECT_EQ(readDoc(kGuestTimelineFile), "[]");
    EXPECT_EQ(G.USER_PROFILE, (nlohmann::json{{"subjects", nlohmann::json::array()}, {"redrawRequired", false}}));
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].name, "scene19-embark");
    EXPECT_EQ(gotos[0].timeMs, 0) << "shown at once";
    EXPECT_TRUE(gotos[0].params.empty());
    EXPECT_EQ(readDoc("user_logged_in.pref"), "guest\n");
    EXPECT_EQ(readDoc("boot_counter.pref"), "1\n");
    EXPECT_EQ(readDoc("crash_counter.pref"), "0\n");

    EXPECT_EQ(G.loadScreenAnimation, nullptr) << "the splash waits for the next tick";
    loop.advance(1);
    ASSERT_NE(G.loadScreenAnimation, nullptr);
    EXPECT_TRUE(G.loadScreenAnimation->shown());
    EXPECT_THAT(requestedUrls(), IsEmpty()) << "no stored user id: the home screen asks for Home itself";

    // The version policy is asked for once, at 10 s.
    loop.advance(9998);
    EXPECT_THAT(requestedUrls(), IsEmpty());
    loop.advance(1);
    EXPECT_THAT(requestedUrls(), ElementsAre("GET " + G.BACKEND_REQUEST_STRING + "/static/version.json"));
    EXPECT_EQ(transport->requests()[0].atMs, 10000);
    // The periodic refresh runs every 500 s from start-up but sends nothing
    // for a guest ...
    loop.advance(600000);
    EXPECT_EQ(transport->requests().size(), 1u);
    // ... and the profile and the timeline once there is an account.
    G.USER_NAME = kId;
    G.USER_LOGGED_IN = "user logged in";
    loop.advance(401000);
    EXPECT_EQ(sentAt(profilePrefix()), std::vector<double>{1007000});
    EXPECT_EQ(sentAt(timelinePrefix()), std::vector<double>{1010500});
}

TEST_F(StartupTest, ReturningGuestWithDeviceAccountGetsLaunchSummaryAndHome) {
    storeAccount(kId, "pending", "complete");
    storeProfile();
    savePref("crash_counter", "3");
    savePref("boot_counter", "6");
    loop.advance(250);
    bool databaseAtShow = false;
    nlohmann::json profileAtShow;
    onShow = [&](const std::string&) {
        databaseAtShow = databaseOpen();
        profileAtShow = G.USER_PROFILE;
    };
    // The launch request must go out before the splash is built.
    bool splashAtRequest = true;
    transport->on([&](const tav::net::FakeRequest& r) {
        if (r.url.find("/summary/user") != std::string::npos) splashAtRequest = G.loadScreenAnimation != nullptr;
        return false;
    }, tav::net::FakeReply::never());
    boot();
    EXPECT_FALSE(G.GUEST_INITIAL_STARTUP);
    // The database is open and the stored profile loaded (no guest files)
    // before the home screen opens.
    EXPECT_TRUE(databaseOpen());
    EXPECT_TRUE(databaseAtShow);
    EXPECT_EQ(profileAtShow.value("name", ""), "Reader");
    EXPECT_EQ(G.USER_PROFILE.value("name", ""), "Reader");
    EXPECT_EQ(readDoc("user_profile_subject_count.pref"), "2\n");
    EXPECT_FALSE(fs->exists(tav::fs::Dir::Documents, kGuestTimelineFile));
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].name, "scene1");
    EXPECT_EQ(gotos[0].timeMs, 0) << "shown at once";
    EXPECT_EQ(gotos[0].params, (nlohmann::json{{"summaryRequestedTime", 250}}));

    EXPECT_THAT(requestedUrls(), IsEmpty()) << "armed for the next tick";
    loop.advance(1);
    ASSERT_EQ(transport->requests().size(), 1u);
    const auto& r = transport->requests()[0];
    EXPECT_EQ(r.url, G.BACKEND_REQUEST_STRING + "/summary/user?json=1&mobileid=" + kId +
                         "&type=launch&build=55&os=android&version=5.1&model=Nexus%205&cpu=armeabi-v7a"
                         "&crash_counter=3&boot_counter=7&location_permitted=enabled");
    EXPECT_EQ(r.timeoutMs, 6000);
    EXPECT_FALSE(splashAtRequest);
    EXPECT_NE(G.loadScreenAnimation, nullptr);
    // The start-up timing is the time since launch when it is sent.
    loop.advance(9);
    auto timings = hits("timing");
    ASSERT_EQ(timings.size(), 1u);
    EXPECT_EQ(timings[0]["time"], 260);
    // The periodic refresh, armed at start-up: the profile (stored 500 s
    // ago, old enough) 7 s after the first 500 s, the timeline 10.5 s after.
    loop.advance(507249 - 260);
    EXPECT_THAT(sentAt(profilePrefix()), IsEmpty());
    loop.advance(3501);
    EXPECT_EQ(sentAt(profilePrefix()), std::vector<double>{507250});
    EXPECT_EQ(sentAt(timelinePrefix()), std::vector<double>{510750});
}

// The theme colours are loaded after device detection: the status-bar colour
// is the detected platform's.
TEST_F(StartupTest, ThemeColoursFollowTheDetectedPlatform) {
    boot();
    EXPECT_EQ(G.DEVICE_TYPE, "android");
    EXPECT_EQ(G.STATUS_BAR.r, 35 / 255.0);
    EXPECT_EQ(G.STATUS_BAR.g, 180 / 255.0);
    EXPECT_EQ(G.STATUS_BAR.b, 255 / 255.0);
}

// The database opens before the guest's files are read: with all three
// damaged, they are set aside in that order.
TEST_F(StartupTest, TheDatabaseOpensBeforeTheGuestFilesAreRead) {
    storeAccount("", "guest", "complete");
    writeFile(tav::fs::Dir::Documents, kDatabaseFile, std::string(8192, 'x'));
    writeFile(tav::fs::Dir::Documents, kGuestTimelineFile, "{\"not\": \"a list\"}");
    writeFile(tav::fs::Dir::Documents, kGuestSubjectsFile, "[\"not a profile\"]");
    boot();
    std::vector<std::string> setAside;
    for (auto& e : errorDescriptions())
        if (e.starts_with("damaged")) setAside.push_back(e);
    EXPECT_THAT(setAside, ElementsAre("damaged local database set aside", "damaged guest timeline file set aside",
                                      "damaged guest subjects file set aside"));
    EXPECT_TRUE(databaseOpen());
    EXPECT_EQ(readDoc(kGuestTimelineFile), "[]");
}

struct FirstScreenCase {
    const char* state;   // "" = absent
    const char* embark;  // "" = absent
    const char* screen;
};

class FirstScreenTest : public StartupTest, public ::testing::WithParamInterface<FirstScreenCase> {};

TEST_P(FirstScreenTest, FollowsOnboardingAndAccountState) {
    const auto& c = GetParam();
    storeAccount(kId, c.state, c.embark);
    storeProfile();
    boot();
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].name, c.screen);
    EXPECT_EQ(gotos[0].params.contains("summaryRequestedTime"), std::string(c.screen) == "scene1");
    // The stored profile or the guest's files, never both: a registered
    // user's profile is not overwritten by a guest file.
    // With an ID stored, an absent state counts as "pending" (a stored
    // account is never read as a guest).
    const bool guest = std::string(c.state) == "guest";
    EXPECT_EQ(G.USER_PROFILE.value("name", ""), guest ? "" : "Reader");
    EXPECT_EQ(guestFilesWritten(), guest);
}

INSTANTIATE_TEST_SUITE_P(States, FirstScreenTest,
                         ::testing::Values(FirstScreenCase{"", "", "scene19-embark"},
                                           FirstScreenCase{"guest", "not complete", "scene19-embark"},
                                           FirstScreenCase{"guest", "complete", "scene1"},
                                           FirstScreenCase{"pending", "not complete", "scene19-embark"},
                                           FirstScreenCase{"user logged in", "not complete", "scene1"},
                                           FirstScreenCase{"user logged in", "", "scene1"},
                                           FirstScreenCase{"user logged in", "complete", "scene1"}),
                         [](const auto& info) {  // "user logged in" + "" -> UserLoggedIn_Absent
                             std::string name;
                             for (std::string word : {info.param.state, "_", info.param.embark}) {
                                 if (word.empty()) word = "absent";
                                 bool start = true;
                                 for (char c : word) {
                                     if (c != ' ') name += start && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
                                     start = c == ' ' || c == '_';
                                 }
                             }
                             return name;
                         });

// What killed writes and downloads left half-done is removed at start;
// the files they were writing stay as they were.
TEST_F(StartupTest, StartRemovesTheLeftoversOfKilledWritesAndDownloads) {
    storeAccount(kId, "user logged in", "complete");
    writeFile(tav::fs::Dir::Documents, ".tmp-write-0123456789abcdef", "half a preference");
    writeFile(tav::fs::Dir::Documents, ".dl-0123456789abcdef-user-profile.json", "{\"subj");
    writeFile(tav::fs::Dir::Caches, ".dl-fedcba9876543210-1001.png", std::string(4096, 'p'));
    writeFile(tav::fs::Dir::Caches, "1001.png", "picture");
    boot();
    auto entries = [](const std::filesystem::path& dir) {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    for (auto& name : entries(root / "documents")) EXPECT_FALSE(tav::fs::FileSystem::isTemporaryName(name)) << name;
    EXPECT_EQ(entries(root / "caches"), std::vector<std::string>{"1001.png"});
    EXPECT_EQ(readDoc("user_name.pref"), kId + "\n");
}

// The stored account state read against the stored id: an account is never
// taken for a guest (it would be replaced by a new device account five
// articles later), and a state without an account falls back to guest.
TEST_F(StartupTest, StoredStateIsReadAgainstTheStoredAccount) {
    struct Case {
        std::string id, stored;  // "<none>" = no file
        std::string state;       // in memory after start-up
        std::string file;        // user_logged_in.pref afterwards
        bool firstRun;
    };
    const std::string none = "<none>";
    for (const Case& c : std::vector<Case>{
             {kId, none, "pending", "pending\n", false},
             {kId, "", "pending", "pending\n", false},
             {kId, "logged in!", "pending", "pending\n", false},
             {kId, "guest", "guest", "guest\n", false},
             {kId, "user logged in", "user logged in", "user logged in\n", false},
             {"", "pending", "guest", "guest\n", false},
             {"", "user logged in", "guest", "guest\n", false},
             {"", "garbage", "guest", "guest\n", false},
             {"", none, "guest", "guest\n", true},
         }) {
        SCOPED_TRACE("id '" + c.id + "', stored '" + c.stored + "'");
        resetGlobals();
        fs->removeContents(tav::fs::Dir::Documents);
        if (!c.id.empty()) savePref("user_name", c.id);
        if (c.stored == "") writeFile(tav::fs::Dir::Documents, "user_logged_in.pref", "");
        else if (c.stored != none) savePref("user_logged_in", c.stored);
        savePref("embark_process_complete", "complete");
        boot();
        EXPECT_EQ(G.USER_LOGGED_IN, c.state);
        EXPECT_EQ(readDoc("user_logged_in.pref"), c.file);
        EXPECT_EQ(G.GUEST_INITIAL_STARTUP, c.firstRun);
        EXPECT_EQ(G.USER_NAME, c.id) << "the stored id is kept";
    }
}

TEST_F(StartupTest, LaunchReplyReachesTheHomeHookOnlyWhenItExists) {
    storeAccount(kId, "user logged in", "complete");
    transport->on("http", tav::net::FakeReply::ok(std::string(200, ' ') + "[[]]"));
    std::vector<tav::net::Completion> got;
    homeHooks().jsonForcePrependItemsToTab1 = [&](const tav::net::Completion& c) { got.push_back(c); };
    boot();
    loop.advance(50);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].isError);
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[0].responseFile, "user-summary.json");
    EXPECT_EQ(got[0].responseDir, tav::fs::Dir::Documents);
    EXPECT_THAT(readDoc("user-summary.json"), HasSubstr("[[]]"));
}

// Only a Home summary replaces the stored one; the home screen's hook still
// learns of the reply (and finds no new file).
TEST_F(StartupTest, LaunchRepliesThatAreNoHomeSummaryKeepTheStoredOne) {
    const std::string stored = "[[{\"id\":\"1\"}]," + std::string(150, ' ') + "[]]";
    const std::string good = "[[]," + std::string(150, ' ') + "[]]";
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() - 1)},
        {"garbage", std::string(300, '\x07')},
        {"error object", "{\"status\":-1,\"error\":\"unknown user\"}" + std::string(150, ' ')},
        {"a short list", "[[],[]]"},
    };
    G.USER_NAME = kId;
    std::vector<tav::net::Completion> got;
    homeHooks().jsonForcePrependItemsToTab1 = [&](const tav::net::Completion& c) { got.push_back(c); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(tav::fs::Dir::Documents, "user-summary.json", stored);
        transport->clearRules();
        transport->on("http", tav::net::FakeReply::ok(c.body));
        got.clear();
        main::requestLaunchSummary();
        loop.advance(50);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_FALSE(got[0].fileWritten);
        EXPECT_EQ(readDoc("user-summary.json"), stored);
    }
    transport->clearRules();
    transport->on("http", tav::net::FakeReply::ok(good));
    main::requestLaunchSummary();
    loop.advance(50);
    EXPECT_EQ(readDoc("user-summary.json"), good);
}

TEST_F(StartupTest, DarkThemeRecoloursTheStatusBarBeforeTheHomeScreen) {
    storeAccount(kId, "user logged in", "complete");
    savePref("dark_theme_enabled", "enabled");
    boot();
    ASSERT_EQ(gotos.size(), 1u);
    tav::Node* band = nullptr;
    for (auto& c : stage->top()->children())
        if (c->name() == "permanentStatusBar") band = c.get();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->fill(), (tav::Color{1 / 255.0, 87 / 255.0, 155 / 255.0, 1}));
}

TEST_F(StartupTest, WithoutTheHomeHookTheLaunchReplyOnlyLandsInItsFile) {
    storeAccount(kId, "user logged in", "complete");
    transport->on("http", tav::net::FakeReply::ok(std::string(200, ' ') + "[1]"));
    boot();
    loop.advance(50);
    EXPECT_THAT(readDoc("user-summary.json"), HasSubstr("[1]"));
    EXPECT_EQ(gotos.size(), 1u);
}

TEST_F(StartupTest, LaunchQueryLeavesOutValuesThatAreNotText) {
    setGlobalConstants();
    G.USER_NAME = "a b&c";
    G.DEVICE_TYPE = "ios";
    device.platformVersion.clear();
    device.model = "iPhone";
    device.architecture.clear();
    applyFacts();
    G.CRASH_COUNTER.clear();
    G.BOOT_COUNTER = "2";
    G.DEVICE_LOCATION_PERMITTED.clear();
    EXPECT_EQ(main::launchSummaryUrl(),
              G.BACKEND_REQUEST_STRING + "/summary/user?json=1&mobileid=a%20b%26c&type=launch&build=55&os=ios"
                                         "&model=iPhone&boot_counter=2");
}

TEST_F(StartupTest, ArmedWorkFiresInOrderAfterTheSequence) {
    storeAccount(kId, "user logged in", "complete");
    savePref("journo_mode", "active");
    // Values that tell every dimension apart.
    savePref("user_profile_subject_count", "7");
    savePref("cache_directory_size", "123456");
    savePref("num_articles_read", "11");
    savePref("crash_counter", "4");
    savePref("boot_counter", "8");
    savePref("magic_slider_setting", "3");
    boot();
    // Analytics started with the twelve dimensions of this moment.
    ASSERT_TRUE(analytics.initialised());
    const auto& cfg = analytics.config();
    EXPECT_EQ(cfg.appName, "Tavrin");
    EXPECT_EQ(cfg.appVersion, "55");
    EXPECT_EQ(cfg.clientId, G.RANDOM_ANALYTICS_ID);
    EXPECT_FALSE(cfg.debug);
    EXPECT_EQ(cfg.dimensions, (std::array<std::string, 12>{"enabled", "user logged in", "3", "Top + Trending News", "7",
                                                            "123456", "Nexus 5", "9", "not logged in", "11",
                                                            "no location", "4"}));
    loop.advance(10);
    auto timings = hits("timing");
    ASSERT_EQ(timings.size(), 1u);
    EXPECT_EQ(timings[0]["time"], 10);
    EXPECT_EQ(timings[0]["category"], "Startup");
    EXPECT_EQ(timings[0]["variable"], "Startup summary requested");
    EXPECT_EQ(timings[0]["label"], 1);

    EXPECT_EQ(messageBarText(), "");
    loop.advance(1489);
    EXPECT_EQ(messageBarText(), "");
    loop.advance(1);
    EXPECT_EQ(messageBarText(), "Journalist mode active") << "at 1500 ms";
    EXPECT_DOUBLE_EQ(messageBarSeconds(loop), 1);
}

TEST_F(StartupTest, WatchdogOnlyRemovesTheSplashOnceAScreenWasChosen) {
    boot();
    loop.advance(4149);
    ASSERT_NE(G.loadScreenAnimation, nullptr);
    auto splash = G.loadScreenAnimation;
    EXPECT_TRUE(splash->shown());
    loop.advance(1);
    EXPECT_FALSE(splash->shown());
    EXPECT_EQ(G.loadScreenAnimation, nullptr);
    EXPECT_EQ(gotos.size(), 1u);
    EXPECT_EQ(messageBarText(), "");
    // Later calls are harmless.
    main::endBootAnimation();
    main::endBootAnimation();
    loop.advance(500);
    EXPECT_EQ(gotos.size(), 1u);
}

TEST_F(StartupTest, AStepThatThrowsLeadsToRecoveryByTheWatchdog) {
    services().initializeSQL = [] () -> bool { throw std::runtime_error("disk on fire"); };
    transport->on("http", tav::net::FakeReply::ok("{}"));
    boot();
    EXPECT_EQ(G.bootStage, "defaults set");
    EXPECT_FALSE(G.firstScreenChosen);
    EXPECT_THAT(gotos, IsEmpty());
    // The crash record names the stage reached.
    ASSERT_EQ(transport->requests().size(), 1u);
    EXPECT_THAT(transport->requests()[0].body, HasSubstr("scene=defaults%20set"));
    EXPECT_THAT(transport->requests()[0].body, HasSubstr("error_type=internal%20app%20error"));

    loop.advance(1);
    EXPECT_NE(G.loadScreenAnimation, nullptr) << "timers armed before the error still fire";
    loop.advance(4148);
    EXPECT_THAT(gotos, IsEmpty());
    loop.advance(1);
    EXPECT_EQ(G.loadScreenAnimation, nullptr);
    EXPECT_EQ(messageBarText(), "Recovering from boot error");
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0].name, "scene1");
    EXPECT_EQ(gotos[0].timeMs, 0) << "shown at once";
    EXPECT_EQ(gotos[0].params, (nlohmann::json{{"mode", "embark"}}));
    auto errors = hits("error");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back()["description"], "recovering from boot error");
    EXPECT_EQ(errors.back()["fatal"], true);
    EXPECT_DOUBLE_EQ(messageBarSeconds(loop), 2.5);
    // The steps after the failing one never ran: no version policy at 10 s.
    loop.advance(6000);
    EXPECT_EQ(transport->requests().size(), 1u);
}

// The screen manager runs a screen's create under the loop's guard, so a
// first screen that throws while it is built is reported as a crash and
// start-up still counts it as chosen: the watchdog only ends the splash.
// (Recovery by the watchdog when start-up itself stops is tested above.)
TEST_F(StartupTest, AFirstScreenThatThrowsWhileBuiltIsReportedAndNotReplaced) {
    // Onboarding fails while it is built.
    struct Failing : RecordingScreen {
        using RecordingScreen::RecordingScreen;
        void create(const tav::screens::Params&) override {
            throw std::runtime_error("attempt to call method 'x' (a nil value)");
        }
    };
    screens->registerScreen(scenes::kScene19Embark,
                            [this] { return std::make_shared<Failing>(&gotos, &calls, &recording); });
    boot();
    EXPECT_EQ(G.bootStage, "main end");
    EXPECT_TRUE(G.firstScreenChosen);
    EXPECT_EQ(hits("error").at(0)["description"], "nonexistent method error");
    loop.advance(4150);
    EXPECT_EQ(G.loadScreenAnimation, nullptr);
    EXPECT_EQ(screens->currentScreen(), "scene19-embark");
    EXPECT_EQ(messageBarText(), "") << "no recovery message";
}

// --- the splash ------------------------------------------------------------

class BootSplashTest : public StartupFixture {};

TEST_F(BootSplashTest, CoversTheScreenFadesInAndSwallowsTouches) {
    int tapsBelow = 0, touchesBelow = 0;
    auto below = tav::Rect::create(stage->screens(), 0, 0, 360, 640);
    below->addTapListener([&](const tav::TouchEvent&) { return ++tapsBelow, true; });
    below->addTouchListener([&](const tav::TouchEvent&) { return ++touchesBelow, true; });
    G.FB_FULL_NAME = "none";
    native.activity().set(true);
    auto splash = BootAnimation::create();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(native.activity().on()) << "the splash replaces the activity indicator";
    auto* back = static_cast<tav::Rect*>(splash->group()->child(0).get());
    EXPECT_EQ(back->contentBounds().xMin, -180);
    EXPECT_EQ(back->contentBounds().yMax, 960);
    EXPECT_EQ(back->fill(), (tav::Color{G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b, 1}));
    EXPECT_EQ(splash->title()->text(), "Tavrin News");
    EXPECT_EQ(splash->title()->font(), "Roboto-Thin");
    EXPECT_EQ(splash->title()->fontSize(), 27);
    EXPECT_EQ(splash->greeting(), nullptr) << "no name: no greeting";

    EXPECT_EQ(splash->title()->alpha(), 0);
    loop.advance(75);
    EXPECT_GT(splash->title()->alpha(), 0);
    EXPECT_LT(splash->title()->alpha(), 0.2) << "exponential ease-in is slow at first";
    loop.advance(80);
    EXPECT_EQ(splash->title()->alpha(), 1);

    input.tap(100, 100);
    EXPECT_EQ(tapsBelow, 0);
    EXPECT_EQ(touchesBelow, 0);
    splash->remove();
    splash->remove();
    input.tap(100, 100);
    EXPECT_EQ(tapsBelow, 1);
}

TEST_F(BootSplashTest, TitleAndGreetingFollowReleaseDeviceAndName) {
    G.EARLY_RELEASE_CANDIDATE = "yes";
    G.FB_FIRST_NAME = "Ada";
    auto splash = BootAnimation::create();
    EXPECT_EQ(splash->title()->text(), "Tavrin News early release");
    EXPECT_EQ(splash->title()->fontSize(), 21);
    ASSERT_NE(splash->greeting(), nullptr);
    EXPECT_EQ(splash->greeting()->text(), "for Ada");
    EXPECT_EQ(splash->greeting()->fontSize(), 18.5);
    EXPECT_EQ(splash->greeting()->y(), 640 * 0.75);
    splash->remove();

    G.EARLY_RELEASE_CANDIDATE = "no";
    G.DEVICE_IS_TABLET = true;
    splash = BootAnimation::create();
    EXPECT_EQ(splash->title()->fontSize(), 33 + 1.5);
}

// The splash of start-up (or the one onboarding builds later) lives through
// rotations: it covers the whole screen, keeps title and greeting centred and
// takes every tap and touch in every orientation.
TEST_F(StartupTest, SplashStaysWholeAndCentredThroughRotations) {
    boot();
    loop.advance(1);
    ASSERT_NE(G.loadScreenAnimation, nullptr);
    G.FB_FIRST_NAME = "Ada";
    G.loadScreenAnimation->remove();
    G.loadScreenAnimation = BootAnimation::create();
    auto splash = G.loadScreenAnimation;
    ASSERT_NE(splash->greeting(), nullptr);
    int tapsBelow = 0, touchesBelow = 0;
    auto below = tav::Rect::create(stage->screens(), 0, 0, 640, 640);
    below->addTapListener([&](const tav::TouchEvent&) { return ++tapsBelow, true; });
    below->addTouchListener([&](const tav::TouchEvent&) { return ++touchesBelow, true; });
    auto* back = splash->group()->child(0).get();

    for (const char* turn : {"landscapeLeft", "portrait", "landscapeRight", "portraitUpsideDown"}) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(rt->rotate(turn));
        const double w = stage->contentWidth(), h = stage->contentHeight();
        EXPECT_EQ(w, std::string(turn).starts_with("landscape") ? 640 : 360);
        const auto b = back->contentBounds();
        EXPECT_EQ(b.xMin, -w / 2);
        EXPECT_EQ(b.yMin, -h / 2);
        EXPECT_EQ(b.xMax, w * 1.5);
        EXPECT_EQ(b.yMax, h * 1.5);
        EXPECT_EQ(splash->title()->x(), w / 2);
        EXPECT_EQ(splash->title()->y(), h / 2);
        EXPECT_EQ(splash->greeting()->x(), w / 2);
        EXPECT_EQ(splash->greeting()->y(), h * 0.75);
        for (auto [x, y] : {std::pair{1.0, 1.0}, {w - 1, 1}, {w - 1, h - 1}, {1, h - 1}, {w / 2, h / 2}}) input.tap(x, y);
        EXPECT_EQ(tapsBelow, 0);
        EXPECT_EQ(touchesBelow, 0);
    }
    G.loadScreenAnimation->remove();
    G.loadScreenAnimation.reset();
    rt->rotate("landscapeLeft");  // no splash: nothing to lay out
    input.tap(600, 100);
    EXPECT_EQ(tapsBelow, 1);
}

TEST_F(BootSplashTest, GreetingTextCutsLongNamesAtACharacterBoundary) {
    struct Case {
        const char* first;
        const char* full;
        std::string want;
    } cases[] = {
        {"", "none", ""},
        {"", "", ""},
        {"", "Grace Hopper", "for Grace Hopper"},
        {"Grace", "Grace Hopper", "for Grace"},
        {"", "Abcdefghijklmnopqrstuvwxyz", "for Abcdefghijklmnopqrstuvwxyz"},        // 30 bytes: kept
        {"", "Abcdefghijklmnopqrstuvwxyz1", "for Abcdefghijklmnopqrstuvwx..."},      // 31: cut to 28
        {"", "Abcdefghijklmnopqrstuvw\xC3\xA9xyz", "for Abcdefghijklmnopqrstuvw..."},  // é straddles byte 28
        {"", "Abcdefghijklmnopqrstuv\xC3\xA9xyz", "for Abcdefghijklmnopqrstuv\xC3\xA9..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(BootAnimation::greetingText(c.first, c.full), c.want);
    }
}

} // namespace
} // namespace tavrin::test

// --- the glue to the runtime ---------------------------------------------------

namespace tavrin::test {
namespace {

// The installed entry on a runtime of the one base fixture, with the
// repository's resources and a backend given on the command line.
class InstallTest : public tav::testing::RuntimeFixture {
protected:
    InstallTest() : RuntimeFixture(options()) {}
    static tav::RuntimeOptions options() {
        auto o = tav::testing::testOptions("android-phone");
        o.backend = "http://backend.test:8080/";
        return o;
    }
    void SetUp() override { resetAppState(); }
    void TearDown() override { resetAppState(); }
};

TEST_F(InstallTest, EntryRunsStartUpOnTheRuntimesServices) {
    rt->start(appEntry);
    rt->step(200);
    EXPECT_EQ(G.BACKEND_REQUEST_STRING, "http://backend.test:8080");
    EXPECT_EQ(G.DEVICE_TYPE, "android") << "device facts come from the runtime's profile";
    EXPECT_EQ(G.bootStage, "main end");
    EXPECT_EQ(screens->missingRequests(), std::vector<std::string>{"scene19-embark"});
    EXPECT_EQ(native.statusBar().style(), "translucent");
    EXPECT_TRUE(analytics.initialised());
    EXPECT_TRUE(files.exists(tav::fs::Dir::Documents, "data.db"));
    // Errors reach the runtime's analytics; uncaught ones the crash reporter.
    loop.guard([] { throw std::runtime_error("attempt to index global 'x' (a nil value)"); });
    auto errors = analytics.log().calls("error");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back()["description"], "nonexistent object error");
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->matching("http://backend.test:8080/crash").size(), 1u);
    G.loadScreenAnimation.reset();
}

} // namespace
} // namespace tavrin::test
