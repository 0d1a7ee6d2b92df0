// The home screen's life: build and resume schedules by device class,
// hidden tabs held back, the resume reset, re-layout, Local News for each
// location outcome, and the core's hooks.

#include "tests/screens/home/Scene1Fixture.h"

#include "core/FileUtil.h"
#include "core/Preferences.h"

#include "platform/input/Input.h"
#include "platform/location/Location.h"

#include <gmock/gmock.h>

namespace tavrin::test {
namespace {

using ::testing::ElementsAre;
using tav::fs::Dir;

// Shares two helpers among the suites below: one reads the time of a request, the other plants a
// stored location whose age is measured on the test's wall clock.
class Scene1LifecycleTest : public Scene1Fixture {
protected:
    // When each tab's first request went out, by its address.
    double sentAt(const std::string& part) const {
        // Gives -1 when no request matches, so a comparison with a schedule time fails cleanly
        // instead of calling front() on an empty list.
        auto r = sent(part);
        return r.empty() ? -1 : r.front()->atMs;
    }
    // The age is fixed against the wall clock at the moment of the call, so a test that later
    // moves the clock must call this again to keep the fix fresh. cachedFix(60) plants a fix one
    // minute old.
    void cachedFix(double ageSeconds, double lat = 45.5, double lon = -73.57) {
        savePreference("cached_location", "Montreal, QC");
        savePreference("cached_location_lat", lat);
        savePreference("cached_location_lon", lon);
        savePreference("cached_location_time", clock.wallSeconds() - ageSeconds);
    }
};

// Times are in milliseconds: the n-th tab load is expected at base + n * step after the build.
struct ScheduleCase {
    const char* name;
    bool retina;
    double base, step;
};

class ScheduleTest : public Scene1LifecycleTest, public ::testing::WithParamInterface<ScheduleCase> {};

// For HighDensity the four loads fall at 900, 1400, 1900 and 2400 ms after the build, for Other at
// 1700, 2550, 3400 and 4250 ms.
TEST_P(ScheduleTest, TabsLoadStaggeredAfterTheBuild) {
    const auto& c = GetParam();
    // Must precede open(), so that the build sees the device class of this case.
    G.IS_RETINA_DEVICE = c.retina;
    // A usable fix lets the Local News slot send its request straight away; with an unusable one
    // the location service would start and /local_search would not go out.
    cachedFix(60);
    const double t0 = loop.now();
    open();
    EXPECT_TRUE(sent("/summary/").empty()) << "a registered user waits for the launch summary";
    // Runs 10 ms past the last slot, so all four loads have been sent before their times are read.
    advance(c.base + 4 * c.step + 10);
    EXPECT_EQ(sentAt("/stream?"), t0 + c.base + c.step);
    EXPECT_EQ(sentAt("/trending?"), t0 + c.base + 2 * c.step);
    EXPECT_EQ(sentAt("/local_search?"), t0 + c.base + 3 * c.step);
    EXPECT_EQ(sentAt("/topics?"), t0 + c.base + 4 * c.step);
}

// The lambda turns each case's name into the test's suffix, so names must be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Devices, ScheduleTest,
                         ::testing::Values(ScheduleCase{"HighDensity", true, 400, 500},
                                           ScheduleCase{"Other", false, 850, 850}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scene1LifecycleTest, GuestsAndEmbarkLoadHomeThemselvesWithTypeLaunch) {
    guest();
    open();
    ASSERT_EQ(sent("/summary/topics").size(), 1u);
    EXPECT_NE(sent("/summary/topics")[0]->url.find("&type=launch"), std::string::npos);
    EXPECT_EQ(page(2), "no recommended with button");
    // The guest's screen has to go before the user state changes, so that the next open() builds
    // anew in embark mode.
    screens->removeScreen(Scene1::kName);
    G.USER_NAME = kUserId;
    G.USER_LOGGED_IN = "pending";
    tav::screens::Params p;
    p.set("mode", "embark");
    open(p);
    ASSERT_EQ(sent("/summary/user").size(), 1u);
    EXPECT_EQ(page(2), "pending with button");
}

TEST_F(Scene1LifecycleTest, HiddenTabsAreHeldBackUntilLookedAtAndANewerListReplacesTheHeldOne) {
    open();
    scene()->feedRequestController("force new", 3);
    // stories(n, first) numbers its entries upwards from first, so this held list is 100 to 102
    // and the later one is 200 and 201; the ids drawn at the end tell which list won.
    ASSERT_TRUE(answer("/trending?", stories(3, 100).dump()));
    EXPECT_TRUE(scene()->held(3));
    EXPECT_TRUE(tab(3).rows.empty());
    scene()->feedRequestController("force new", 3);
    ASSERT_TRUE(answer("/trending?", stories(2, 200).dump()));
    EXPECT_TRUE(tab(3).rows.empty()) << "still hidden";
    switchTo(3);
    EXPECT_THAT(rowIds(3), ElementsAre("200", "201"));
    EXPECT_FALSE(scene()->held(3));
    // Two replies arrived while the tab was hidden, yet there is a single fade-in: holding a list
    // back does not count as drawing it.
    EXPECT_EQ(tab(3).fadeIns, 1);
    EXPECT_EQ(G.ACTIVE_TAB, 3);
    // An alert page drops a held list.
    switchTo(1);
    scene()->feedRequestController("force new", 3);
    ASSERT_TRUE(answer("/trending?", stories(2, 300).dump()));
    ASSERT_TRUE(scene()->held(3));
    scene()->showTabAlert(3, "download empty error");
    EXPECT_FALSE(scene()->held(3));
    switchTo(3);
    EXPECT_EQ(page(3), "download empty error");
}

// The test first leaves a held list on tab 3 and an unanswered load on tab 1, then resumes through
// a screen change and measures what is sent from that moment.
TEST_F(Scene1LifecycleTest, ResumeResetReloadsEveryTabAndClearsHeldMarksAndLostLoads) {
    G.IS_RETINA_DEVICE = true;
    cachedFix(60);
    open();
    scene()->feedRequestController("force new", 3);
    ASSERT_TRUE(answer("/trending?", stories(3).dump()));
    ASSERT_TRUE(scene()->held(3));
    scene()->feedRequestController("force new", 1);  // lost while asleep
    ASSERT_TRUE(scene()->loading(1));
    screens->gotoScreen(scenes::kScene9Settings);
    // The high-density schedule ends at 2400 ms, so its requests lie before the index taken below
    // and cannot be mistaken for the resume's.
    advance(3000);  // the build's schedule has run
    transport->clearRules();
    G.RESUME_FROM_SUSPEND = true;
    const double t0 = loop.now();
    // Requests from this index on belong to the resume. The size check further down must pass
    // before the index is used.
    const auto before = transport->requests().size();
    screens->gotoScreen(Scene1::kName);
    EXPECT_FALSE(G.RESUME_FROM_SUSPEND);
    EXPECT_EQ(scene()->startKind(), "resume");
    EXPECT_FALSE(scene()->held(3));
    EXPECT_EQ(scene()->tabs()->getActiveTab(), 1);
    ASSERT_GT(transport->requests().size(), before);
    EXPECT_NE(transport->requests()[before].url.find("&type=resume"), std::string::npos);
    // Resume has its own pace, 500 ms plus 450 ms a slot: the first tab load is due at 950 ms, the
    // last at 2300 ms, and this stops at 2310 ms.
    advance(500 + 4 * 450 + 10);
    auto at = [&](const std::string& part) {
        // Looks at requests sent since the resume and gives the first match's offset from t0, or
        // -1 if there is none, which fails the checks below.
        for (std::size_t i = before; i < transport->requests().size(); ++i)
            if (transport->requests()[i].url.find(part) != std::string::npos) return transport->requests()[i].atMs - t0;
        return -1.0;
    };
    EXPECT_NEAR(at("/stream?"), 500 + 450, 1e-6);
    EXPECT_NEAR(at("/topics?"), 500 + 4 * 450, 1e-6);
    EXPECT_EQ(G.NEWS_VIEW_SELECTION, "Summary");
}

// Tab 2 gets its list while in view and tab 5 gets one while hidden, so a single resize shows how
// both kinds are treated.
TEST_F(Scene1LifecycleTest, RelayoutDrawsTheActiveTabAndHoldsTheOthers) {
    open();
    switchTo(2);
    scene()->feedRequestController("force new", 2);
    ASSERT_TRUE(answer("/stream?", stories(3, 100).dump()));
    switchTo(1);
    scene()->feedRequestController("force new", 5);
    ASSERT_TRUE(answer("/topics?", stories(1, 400).dump()));  // one entry: not rebuilt
    switchTo(2);
    const int before = tab(2).redraws;
    // A turn while another screen is on top: the re-layout waits 100 ms.
    screens->gotoScreen(scenes::kScene9Settings);
    input.sendResize();
    // The count is read once before the delay has passed and once after, which proves the redraw
    // is deferred and happens a single time.
    EXPECT_EQ(tab(2).redraws, before);
    advance(100);
    EXPECT_EQ(tab(2).redraws, before + 1);
    EXPECT_FALSE(scene()->held(2));
    EXPECT_TRUE(tab(5).rows.empty()) << "a one-story list is left as it is";
}

// --- Local News --------------------------------------------------------------------

TEST_F(Scene1LifecycleTest, LocalNewsFromAFreshCachedFixAndStoredReply) {
    cachedFix(4 * 60);
    store(Dir::Documents, "localnews.json", stories(3, 600).dump());
    // The stored reply is now 17 minutes old and still accepted; two minutes more, at 19, it is
    // not, so the limit lies between the two.
    clock.setWallSeconds(clock.wallSeconds() + 17 * 60);
    // Without this second call the fix would be 21 minutes old, and a fix of 6 minutes already
    // counts as too old.
    cachedFix(4 * 60);
    open();
    scene()->localNewsController("");
    EXPECT_TRUE(sent("/local_search").empty());
    EXPECT_EQ(scene()->tabList(4).size(), 3u);
    EXPECT_EQ(tab(4).label, "Montreal, QC");
    // 19 minutes: the backend is asked with the cached coordinates.
    clock.setWallSeconds(clock.wallSeconds() + 2 * 60);
    cachedFix(4 * 60);
    scene()->localNewsController("");
    ASSERT_EQ(sent("/local_search").size(), 1u);
    EXPECT_NE(sent("/local_search")[0]->url.find("lat=45.5&lon=-73.57"), std::string::npos);
}

// Each case spoils one condition and keeps the others good: an age of 360 seconds, a latitude of
// -999, or a permission still pending.
struct FixCase {
    const char* name;
    const char* permitted;
    double ageSeconds;
    double lat;
};

class LocationFallbackTest : public Scene1LifecycleTest, public ::testing::WithParamInterface<FixCase> {};

TEST_P(LocationFallbackTest, UnusableFixesStartTheLocationService) {
    const auto& c = GetParam();
    cachedFix(c.ageSeconds, c.lat);
    open();
    // Set after open(), because a build under "pending" already puts up the permission page, as
    // the next test shows.
    G.DEVICE_LOCATION_PERMITTED = c.permitted;
    scene()->localNewsController("");
    EXPECT_TRUE(location.active()) << "the location service was started";
    EXPECT_TRUE(sent("/local_search").empty());
}

INSTANTIATE_TEST_SUITE_P(Fixes, LocationFallbackTest,
                         ::testing::Values(FixCase{"TooOld", "enabled", 6 * 60, 45.5},
                                           FixCase{"FailedFix", "enabled", 60, -999},
                                           FixCase{"NotPermitted", "pending", 60, 45.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scene1LifecycleTest, NoLocationSourceAndPermissionStatesShowTheirPages) {
    location.setAvailable(false);
    open();
    scene()->localNewsController("");
    EXPECT_EQ(page(4), "location unsupported");
    screens->removeScreen(Scene1::kName);
    G.DEVICE_LOCATION_PERMITTED = "pending";
    open();
    EXPECT_EQ(page(4), "location not enabled with button");
    // Five seconds outlast even the slower schedule, whose last slot is at 4250 ms, so the Local
    // News slot has passed without replacing the page.
    advance(5000);
    EXPECT_EQ(page(4), "location not enabled with button") << "the schedule leaves it";
}

TEST_F(Scene1LifecycleTest, ANewFixAsksForLocalNewsWithoutTheCache) {
    open();
    // A freshly stored reply would satisfy an ordinary load; the request expected below shows that
    // the hook passes it over.
    store(Dir::Documents, "localnews.json", stories(3, 600).dump());
    G.LAST_RECORDED_TRUNCATED_LAT = 48.85;
    G.LAST_RECORDED_TRUNCATED_LON = 2.35;
    G.LAST_RECORDED_FORMATTED_LOCATION = "Paris, France";
    ASSERT_TRUE(callHome(&HomeHooks::_renderLocalNewsAfterDownload));
    ASSERT_EQ(sent("/local_search?lat=48.85&lon=2.35").size(), 1u);
    // A fix that moves while the request runs: the old place is not drawn.
    G.LAST_RECORDED_TRUNCATED_LAT = 40.71;
    ASSERT_TRUE(answer("/local_search?lat=48.85", stories(2, 700).dump()));
    EXPECT_TRUE(scene()->tabList(4).empty());
    EXPECT_EQ(sent("/local_search?lat=40.71").size(), 1u);
    // With no formatted place name the hook shows an alert page instead of a list.
    G.LAST_RECORDED_FORMATTED_LOCATION.clear();
    ASSERT_TRUE(callHome(&HomeHooks::_renderLocalNewsAfterDownload));
    EXPECT_EQ(page(4), "no location android");
}

// --- hooks ------------------------------------------------------------------------------

TEST_F(Scene1LifecycleTest, HooksAreFilledWhileTheScreenLivesAndTheLaunchReplyIsDrawn) {
    // Before the screen is built the hooks are empty, so the checks after open() and after removal
    // show that their life follows the screen's.
    EXPECT_FALSE(homeHooks().jsonForcePrependItemsToTab1);
    open();
    auto& h = homeHooks();
    EXPECT_TRUE(h.jsonForcePrependItemsToTab1 && h._redrawMenuCallback && h._redrawRecommendedImplicit &&
                h._redrawRecommendedCallback && h._redrawRecommendedDecrement && h._locationErrorCallback &&
                h._renderLocalNewsAfterDownload && h._removeItemsBeforeSceneDeletion);

    // The launch reply is an array of lists, and its first list is the one drawn on tab 1.
    Json home = Json::array({stories(3, 100)});
    store(Dir::Documents, "user-summary.json", home.dump());
    tav::net::Completion c;
    c.status = 200;
    c.fileWritten = true;
    c.responseFile = "user-summary.json";
    c.responseDir = Dir::Documents;
    G.APP_IS_BOOTING = true;
    callHome(&HomeHooks::jsonForcePrependItemsToTab1, c);
    EXPECT_THAT(rowIds(1), ElementsAre("100", "101", "102"));

    // Even a delay of 0 is followed by a step of the loop before the page is checked.
    callHome(&HomeHooks::_redrawRecommendedImplicit, std::string("accountCreationRecommendedListener"), 0.0);
    advance(1);
    EXPECT_EQ(page(2), "pending with button");
    G.USER_LOGGED_IN = "guest";
    // Three articles read leave two to go in the message checked below, so the count runs down
    // from five.
    G.NUM_ARTICLES_READ = 3;
    callHome(&HomeHooks::_redrawRecommendedDecrement, std::string("accountCreationMasterController"), 1.0);
    advance(1);
    EXPECT_EQ(page(2), "no recommended with button");
    EXPECT_EQ(tab(2).errorMetadata->value("textLine1", ""), "After you read 2 more articles,");
    G.USER_LOGGED_IN = "user logged in";
    callHome(&HomeHooks::_redrawRecommendedCallback, std::string("accountCreationRecommendedListener"), 100.0);
    // The 100 ms delay has not begun to run here. The test advances 102 ms in all, well short of
    // the first scheduled tab load, so the request that follows comes from this hook.
    EXPECT_TRUE(sent("/stream?").empty());
    advance(100);
    EXPECT_EQ(sent("/stream?").size(), 1u);
    // The first text names the page shown on tab 4, the second is the error that gets recorded.
    callHome(&HomeHooks::_locationErrorCallback, std::optional<std::string>("location timeout android"),
             std::optional<std::string>("location timeout"));
    EXPECT_EQ(page(4), "location timeout android");
    EXPECT_THAT(errors(), ::testing::Contains("location timeout"));

    screens->removeScreen(Scene1::kName);
    EXPECT_FALSE(homeHooks().jsonForcePrependItemsToTab1) << "cleared with the screen";
    // callHome() reports false for an empty hook, so a late reply reaches no destroyed screen.
    EXPECT_FALSE(callHome(&HomeHooks::jsonForcePrependItemsToTab1, c)) << "a launch reply without scene1 is dropped";
}

TEST_F(Scene1LifecycleTest, ARebuiltScreenNeverRunsItsPredecessorsWork) {
    open();
    // Both screens are built at the same loop time, so a timer surviving from the first would fire
    // in the same window as the second's and raise the count to two.
    scene()->feedRequestController("force new", 2);  // left pending
    screens->removeScreen(Scene1::kName);
    open();
    // Taken after the second build, so the forced load above is left out of the count.
    const auto before = transport->requests().size();
    advance(850 + 850 + 1);
    // Only the new screen's Recommended load, not two.
    std::size_t streams = 0;
    for (std::size_t i = before; i < transport->requests().size(); ++i)
        streams += transport->requests()[i].url.find("/stream?") != std::string::npos;
    EXPECT_EQ(streams, 1u);
    EXPECT_TRUE(scene()->networkMonitor());
}

} // namespace
} // namespace tavrin::test
