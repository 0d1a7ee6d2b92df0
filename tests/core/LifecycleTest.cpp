// The answers to suspend, resume, exit, low memory and resize, with the
// thresholds of each, on the virtual clock (the wall clock jumps while the
// app sleeps).
#include "StartupFixture.h"

#include "core/CacheFiles.h"
#include "core/Database.h"
#include "core/Lifecycle.h"
#include "core/Main.h"
#include "core/TextHelpers.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tavrin::test {
namespace {

// Drives the app's system-event listeners and reads the outcome from what the fixture records:
// screen calls in calls, screen changes in gotos, analytics events, and requests in transport.
// SetUp creates the screen stacks and registers the listeners, so a test only has to put the
// global state in place and send an event.
class LifecycleTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // The flag is set here and again in TearDown, so a test that clears it, as the share panel
        // part of the suspend test does, cannot leave it cleared for the next one.
        tavrinutils::setProcessCacheOnExit(true);
        createScreenStacks();
        main::registerPlatformListeners();
    }
    void TearDown() override {
        tavrinutils::setProcessCacheOnExit(true);
        StartupFixture::TearDown();
    }
    // Puts the user past the conditions a resume looks at: logged in, onboarding complete, refresh
    // wanted. The counter is text, so one increment turns "7" into "8". It ends by showing scene1,
    // so a test that needs another screen must show that one afterwards.
    void registeredUser() {
        G.USER_NAME = "0123456789abcdef0123456789abcdef";
        G.USER_LOGGED_IN = "user logged in";
        G.EMBARK_PROCESS_COMPLETE = "complete";
        G.REFRESH_ON_RESUME = "refresh";
        G.BOOT_COUNTER = "7";
        show("scene1");
    }
    void system(const std::string& type) { input.sendSystem({type, ""}); }
    // Suspends with the database closed, sleeps, resumes.
    void sleepFor(double seconds) {
        system("applicationSuspend");
        // Closing the database by hand makes databaseOpen() after the resume proof that the resume
        // itself opened it.
        closeSQL();
        clock.jumpWall(seconds);
        // Drops only the calls made by the suspend. Requests and analytics events stay, so a test
        // that sleeps twice clears the log or compares request counts itself.
        calls.clear();
        system("applicationResume");
    }
    std::vector<std::string> requestedPaths() const {
        std::vector<std::string> out;
        // Cuts the query off, so paths compare without their parameters. A url with no '?' is kept
        // whole, because find then gives npos.
        for (auto& r : transport->requests()) out.push_back(r.url.substr(0, r.url.find('?')));
        return out;
    }
    // The size sweep records the caches' total each time it runs.
    bool swept() {
        // Reading uses up the answer: the file is removed afterwards, so the next call tells only
        // of sweeps made since this one.
        bool was = fs->exists(tav::fs::Dir::Documents, "cache_directory_size.pref");
        std::filesystem::remove(docPath("cache_directory_size.pref"));
        return was;
    }
};

// What a resume should do after a sleep of the given seconds. Downloads have their own flag
// because they start at a shorter sleep than the boot count and the rebuild.
struct SleepCase {
    double asleep;
    bool downloads, bootCount, rebuild;
    const char* event;
};

class ResumeThresholdTest : public LifecycleTest, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(ResumeThresholdTest, RegisteredUserWithOnboardingDone) {
    const auto& c = GetParam();
    registeredUser();
    // A status bar in another colour (the search screen's white): only the
    // rebuilding resume puts back the normal one.
    device.statusBarPortrait = 24;
    applyDevice();
    tavrinutils::setStatusBarColor("boot");
    tavrinutils::setStatusBarColor("search");
    // The database is open again when the downloads go out.
    std::vector<bool> databaseAtRequest;
    // The comma expression notes whether the database is open and then yields false, so this
    // predicate watches the requests without matching one.
    transport->on([&](const tav::net::FakeRequest&) { return databaseAtRequest.push_back(databaseOpen()), false; },
                  tav::net::FakeReply::never());
    sleepFor(c.asleep);
    EXPECT_TRUE(databaseOpen());
    std::vector<std::string> want;
    if (c.downloads) {
        want.push_back(G.BACKEND_REQUEST_STRING + "/api/user/view");
        want.push_back(G.BACKEND_REQUEST_TIMELINE_LIST);
    }
    EXPECT_EQ(requestedPaths(), want);
    EXPECT_EQ(databaseAtRequest, std::vector<bool>(want.size(), true));
    if (c.downloads) EXPECT_NE(transport->requests()[0].url.find("mobileid=" + G.USER_NAME), std::string::npos);
    EXPECT_EQ(G.BOOT_COUNTER, c.bootCount ? "8" : "7");
    // registeredUser sets the counter in memory only, so the file has content only if the resume
    // incremented and saved it.
    EXPECT_EQ(readDoc("boot_counter.pref"), c.bootCount ? "8\n" : "");
    EXPECT_EQ(G.RESUME_FROM_SUSPEND, c.rebuild);
    ASSERT_EQ(gotos.size(), c.rebuild ? 1u : 0u);
    if (c.rebuild) {
        EXPECT_EQ(gotos[0].name, "scene1");
        EXPECT_EQ(gotos[0].timeMs, 0) << "shown at once";
        EXPECT_TRUE(gotos[0].params.empty());
    }
    EXPECT_THAT(eventActions(), ElementsAre(std::string("User/") + c.event));
    tav::Node* band = nullptr;
    // The band is looked up by name among the top layer's children. The raw pointer is only
    // borrowed; the stage goes on owning the node.
    for (auto& n : stage->top()->children())
        if (n->name() == "permanentStatusBar") band = n.get();
    ASSERT_NE(band, nullptr);
    // White here means that the search colour set before the sleep was left alone.
    EXPECT_EQ(band->fill(), c.rebuild ? (tav::Color{G.STATUS_BAR.r, G.STATUS_BAR.g, G.STATUS_BAR.b, 1})
                                      : (tav::Color{1, 1, 1, 1}));
}

// The values sit on both sides of each limit. 59 and 60 show that downloads start at 60 s itself;
// 3600 and 3601 show that the boot count and the rebuild need more than an hour.
INSTANTIATE_TEST_SUITE_P(
    Asleep, ResumeThresholdTest,
    ::testing::Values(SleepCase{59, false, false, false, "resume from sleep without refresh"},
                      SleepCase{60, true, false, false, "resume from sleep without refresh"},
                      SleepCase{3600, true, false, false, "resume from sleep without refresh"},
                      SleepCase{3601, true, true, true, "resume from sleep with refresh"}),
    [](const auto& info) { return "For" + std::to_string(static_cast<int>(info.param.asleep)) + "s"; });

// Sleeps well past the hour twice, with one condition for the rebuild missing each time: first the
// setting, then the onboarding.
TEST_F(LifecycleTest, LongSleepRebuildNeedsOnboardingAndTheSetting) {
    registeredUser();
    G.REFRESH_ON_RESUME = "no refresh";
    sleepFor(4000);
    EXPECT_EQ(G.BOOT_COUNTER, "8");
    EXPECT_THAT(gotos, IsEmpty());
    EXPECT_FALSE(G.RESUME_FROM_SUSPEND);
    EXPECT_THAT(eventActions(), ElementsAre("User/resume from sleep without refresh"));

    analytics.log().clear();
    G.REFRESH_ON_RESUME = "refresh";
    G.EMBARK_PROCESS_COMPLETE = "not complete";
    // The first sleep has already sent its downloads, so the second is judged by whether this
    // count grows.
    const auto sent = transport->requests().size();
    sleepFor(4000);
    EXPECT_TRUE(databaseOpen());
    EXPECT_EQ(transport->requests().size(), sent) << "no downloads before onboarding is done";
    // The count goes from 8 to 9 although nothing was downloaded or rebuilt: it depends on neither
    // onboarding nor the setting.
    EXPECT_EQ(G.BOOT_COUNTER, "9");
    EXPECT_THAT(gotos, IsEmpty());
}

TEST_F(LifecycleTest, LongSleepDoesNotReplaceScreensTheUserMustFinish) {
    for (const char* screen : {"scene18-error", "scene21-sync", "scene25-facebook-load"}) {
        SCOPED_TRACE(screen);
        registeredUser();
        // The previous round leaves this flag true, so it must be lowered for the check below to
        // mean something. registeredUser likewise puts the counter back to 7, which is why each
        // round expects 8.
        G.RESUME_FROM_SUSPEND = false;
        analytics.log().clear();
        show(screen);
        sleepFor(3700);
        EXPECT_THAT(gotos, IsEmpty());
        EXPECT_TRUE(G.RESUME_FROM_SUSPEND) << "the home screen still reloads when it is next shown";
        EXPECT_EQ(G.BOOT_COUNTER, "8");
        EXPECT_THAT(eventActions(), ElementsAre("User/resume from sleep with refresh"));
    }
    // The counterpart: the same 3700 s on an ordinary screen does lead to a screen change. gotos
    // is not cleared in this test, so the count of 1 covers the loop as well.
    registeredUser();
    show("scene9-settings");
    sleepFor(3700);
    EXPECT_EQ(gotos.size(), 1u);
}

TEST_F(LifecycleTest, GuestFirstRunAndMissingSuspendTimeDoNothingMore) {
    registeredUser();
    G.GUEST_INITIAL_STARTUP = true;
    // 5000 s is past both limits, so only the guest flag can be holding back the downloads, the
    // count and the rebuild. The database is opened all the same.
    sleepFor(5000);
    EXPECT_TRUE(databaseOpen());
    EXPECT_THAT(transport->requests(), IsEmpty());
    EXPECT_EQ(G.BOOT_COUNTER, "7");
    EXPECT_THAT(gotos, IsEmpty());
    EXPECT_THAT(eventActions(), ElementsAre("User/resume from sleep at guest embark"));

    // A resume with no suspend recorded yet.
    G.GUEST_INITIAL_STARTUP = false;
    G.APP_SUSPENDED_TIME.reset();
    analytics.log().clear();
    system("applicationResume");
    EXPECT_THAT(eventActions(), IsEmpty());
}

TEST_F(LifecycleTest, BootCounterThatIsNotTextIsReportedAndTheResumeGoesOn) {
    registeredUser();
    // An empty counter cannot be incremented. The error is reported and the rebuild still follows,
    // so a damaged counter does not block the resume.
    G.BOOT_COUNTER.clear();
    sleepFor(4000);
    EXPECT_EQ(hits("error").at(0)["description"], "unable to increment boot counter");
    EXPECT_EQ(gotos.size(), 1u);
}

TEST_F(LifecycleTest, SuspendSweepsAtMostEveryThirtySecondsAndOnlyWithTheFlag) {
    // A picture has to be in the cache first, or the count of zero after the suspend would prove
    // nothing.
    ASSERT_GT(cachePicture(), 0u);
    system("applicationSuspend");
    EXPECT_TRUE(swept());
    EXPECT_EQ(G.APP_SUSPENDED_TIME, clock.wallSeconds());
    EXPECT_EQ(cachedPictures(), 0u) << "the decoded pictures are dropped";
    system("applicationResume");
    // The clock moves between a resume and the next suspend, so the app is awake meanwhile. What
    // counts is the gap between suspends, not the length of a sleep.
    clock.jumpWall(20);
    system("applicationSuspend");
    EXPECT_FALSE(swept()) << "20 s after the previous suspend";
    system("applicationResume");
    clock.jumpWall(30);
    system("applicationSuspend");
    EXPECT_TRUE(swept()) << "30 s after the previous suspend";

    // Sent to a share panel: the flag is cleared, nothing is swept, but the
    // time is still remembered; the resume sets the flag again.
    system("applicationResume");
    tavrinutils::setProcessCacheOnExit(false);
    // 100 s is far past the 30 s limit, so only the cleared flag can prevent the sweep.
    clock.jumpWall(100);
    ASSERT_GT(cachePicture(), 0u);
    system("applicationSuspend");
    EXPECT_FALSE(swept());
    EXPECT_GT(cachedPictures(), 0u) << "the pictures are kept";
    EXPECT_EQ(G.APP_SUSPENDED_TIME, clock.wallSeconds());
    system("applicationResume");
    EXPECT_TRUE(tavrinutils::getProcessCacheOnExit());
}

TEST_F(LifecycleTest, ExitClosesTheDatabaseSweepsAndEmptiesTheTemporaryDirectory) {
    writeFile(tav::fs::Dir::Temporary, "capture.png", "x");
    writeFile(tav::fs::Dir::Temporary, "mail.png", "y");
    writeFile(tav::fs::Dir::Documents, "keep.json", "z");
    ASSERT_TRUE(initializeSQL());
    // This second reference keeps the object alive after G.db is reset, so the test can ask it
    // whether it was really closed.
    auto db = G.db;
    system("applicationExit");
    EXPECT_EQ(G.db, nullptr);
    EXPECT_FALSE(db->isOpen()) << "closed, not only forgotten";
    EXPECT_TRUE(swept());
    EXPECT_THAT(fs->list(tav::fs::Dir::Temporary).value_or(std::vector<std::string>{}), IsEmpty());
    EXPECT_TRUE(fs->exists(tav::fs::Dir::Documents, "keep.json"));

    // Start and open events are expected to do nothing: the database stays shut, the new picture
    // stays cached, and the link causes neither a request nor a screen change.
    ASSERT_GT(cachePicture(), 0u);
    system("applicationStart");
    input.sendSystem({"applicationOpen", "tavrin://story/1"});
    EXPECT_EQ(G.db, nullptr);
    EXPECT_GT(cachedPictures(), 0u);
    EXPECT_THAT(transport->requests(), IsEmpty());
    EXPECT_THAT(gotos, IsEmpty());
}

// Five screens may be removed, less the shown one and those on the back stack. In the last case
// the stack holds scene2a and scene23-dialogbox, which leaves three of the five. The removals are
// compared in order.
TEST_F(LifecycleTest, LowMemoryKeepsTheShownScreenAndThoseTheBackStackNeeds) {
    struct Case {
        const char* shown;
        std::vector<std::string> stack;
        std::vector<std::string> removed;
    } cases[] = {
        {"scene1", {}, {"scene19-embark", "scene23-dialogbox", "scene24-facebook-save", "scene25-facebook-load", "scene2a"}},
        {"scene24-facebook-save", {}, {"scene19-embark", "scene23-dialogbox", "scene25-facebook-load", "scene2a"}},
        {"scene9-settings", {"scene1", "scene2a", "scene23-dialogbox"}, {"scene19-embark", "scene24-facebook-save", "scene25-facebook-load"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        createScreenStacks();
        G.SCREEN_STACK->push(c.stack);
        // Every screen a low-memory warning may remove exists.
        build({"scene19-embark", "scene23-dialogbox", "scene24-facebook-save", "scene25-facebook-load", "scene2a"},
              c.shown);
        // Cleared after build, so that only what the warning itself causes is compared.
        calls.clear();
        analytics.log().clear();
        ASSERT_GT(cachePicture(), 0u);
        // The pictures go before the screens.
        std::vector<std::size_t> picturesAtRemoval;
        onRemove = [&](const std::string&) { picturesAtRemoval.push_back(cachedPictures()); };
        input.sendMemoryWarning();
        // The hook refers to a vector local to this round, so it must be taken off before that
        // vector goes out of scope.
        onRemove = nullptr;
        std::vector<std::string> want;
        for (auto& r : c.removed) want.push_back("removeScreen " + r);
        EXPECT_EQ(calls, want);
        EXPECT_EQ(cachedPictures(), 0u);
        // Expects one zero for each removed screen: the picture cache was already empty at the
        // first removal.
        EXPECT_EQ(picturesAtRemoval, std::vector<std::size_t>(c.removed.size(), 0));
        auto errors = hits("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0]["description"], "low memory warning");
        EXPECT_EQ(errors[0]["fatal"], false);
    }
}

TEST_F(LifecycleTest, ResizeRemeasuresTheStatusBarReportsTheOrientationAndDropsTheMessageBar) {
    device.statusBarPortrait = 24;
    applyDevice();
    tavrinutils::setStatusBarColor("boot");
    device.statusBarLandscape = 0;
    applyDevice("landscapeLeft");
    displaySnackboxAlert("", nullptr, "a message", 3);
    input.sendResize();
    EXPECT_EQ(G.STATUS_BAR_OFFSET, 0);
    EXPECT_EQ(snackboxBar(), nullptr) << "the message bar goes at once";
    device.statusBarPortrait = 24;
    applyDevice("portrait");
    // The new measurements are applied before the resize is sent, because the handler reads them
    // then. Three applyDevice calls but only two resizes give two orientation events, so it is the
    // resize that reports.
    input.sendResize();
    EXPECT_EQ(G.STATUS_BAR_OFFSET, 24);
    EXPECT_THAT(eventActions(), ElementsAre("Orientation/switch to landscape", "Orientation/switch to portrait"));
}

} // namespace
} // namespace tavrin::test
