/*
 * Builds whole Runtime objects on named device profiles and checks what an app would observe
 * through them: the installed services, the stage size, input events, dialogs and written files.
 * The later tests send script text through parseScript into a ScriptDriver, which acts on the
 * runtime, and then compare what listeners recorded with the expected list. The services are
 * reachable through process-wide current() pointers, so a test lets one runtime go before it makes
 * the next. Loop time moves through step() or script commands such as wait, not through real
 * waiting, which is why the tests can compare times exactly.
 */
#include "platform/app/Runtime.h"
#include "platform/app/ScriptDriver.h"

#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/device/Device.h"
#include "platform/location/Location.h"
#include "platform/native/Native.h"
#include "platform/screens/ScreenManager.h"
#include "platform/native/TextField.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tav;

namespace {

namespace sfs = std::filesystem;

// The second round shows that a destroyed runtime leaves nothing behind that would disturb the
// next one in the same process.
TEST(Runtime, InstallsAndClearsCurrentServicesTwiceInOneProcess) {
    // Declared outside the inner block because the path is still needed after the runtime is gone.
    std::string dataDir;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            // The inner block ends this runtime's life before the null checks below. No data
            // directory is given, so the runtime makes a temporary one and owns its removal.
            Runtime rt(RuntimeOptions{});
            dataDir = rt.dataDir();
            EXPECT_EQ(Runtime::current(), &rt);
            EXPECT_EQ(device::Device::current(), &rt.device());
            EXPECT_EQ(Loop::current(), &rt.loop());
            EXPECT_EQ(Stage::current(), &rt.stage());
            EXPECT_EQ(anim::Tweens::current(), &rt.tweens());
            EXPECT_EQ(input::Dispatcher::current(), &rt.input());
            EXPECT_EQ(fs::FileSystem::current(), &rt.files());
            EXPECT_EQ(native::Native::current(), &rt.native());
            EXPECT_EQ(location::Location::current(), &rt.location());
            EXPECT_EQ(screens::ScreenManager::current(), &rt.screens());
            EXPECT_EQ(net::Http::current(), &rt.http());
            EXPECT_NE(rt.fakeTransport(), nullptr) << "tests get the fake transport";
            rt.http().request("http://127.0.0.1:1/x", "GET", [](const net::Completion&) {});
            EXPECT_TRUE(sfs::is_directory(sfs::path(dataDir) / "documents"));
            EXPECT_TRUE(sfs::is_directory(sfs::path(dataDir) / "tmp"));
            // Timers and tweens of the dying runtime must not outlive it.
            auto r = Rect::create(rt.stage().screens(), 0, 0, 10, 10);
            // The tween needs 1000 ms and the timer 500 ms, but the loop is stepped by only 100,
            // so both are still pending when the runtime is destroyed.
            anim::TweenSpec spec;
            spec.to = {{anim::Prop::X, 100}};
            spec.time = 1000;
            rt.tweens().to(r, spec);
            rt.loop().setTimer(500, [] {});
            rt.step(100);
        }
        EXPECT_EQ(Runtime::current(), nullptr);
        EXPECT_EQ(device::Device::current(), nullptr);
        EXPECT_EQ(Loop::current(), nullptr);
        EXPECT_EQ(Stage::current(), nullptr);
        EXPECT_EQ(anim::Tweens::current(), nullptr);
        EXPECT_EQ(input::Dispatcher::current(), nullptr);
        EXPECT_EQ(fs::FileSystem::current(), nullptr);
        EXPECT_EQ(native::Native::current(), nullptr);
        EXPECT_EQ(location::Location::current(), nullptr);
        EXPECT_EQ(screens::ScreenManager::current(), nullptr);
        EXPECT_EQ(net::Http::current(), nullptr);
        EXPECT_EQ(net::Reachability::current(), nullptr);
        EXPECT_FALSE(sfs::exists(dataDir)) << "a temporary data dir is removed with its runtime";
    }
}

// The stage is measured in points and the output in device pixels. The scale differs by device:
// iphone5 gives 640 / 320 = 2, iphone6plus gives 1242 / 414 = 3.
TEST(Runtime, StageSizeAndPixelScaleFollowTheDevice) {
    struct Case {
        const char* device;
        double w, h;
        int pw, ph;
    } cases[] = {
        {"iphone4s", 320, 480, 640, 960},
        {"iphone5", 320, 568, 640, 1136},
        {"iphone6plus", 414, 736, 1242, 2208},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        RuntimeOptions o;
        o.device = c.device;
        Runtime rt(o);
        EXPECT_EQ(rt.stage().contentWidth(), c.w);
        EXPECT_EQ(rt.stage().contentHeight(), c.h);
        EXPECT_EQ(rt.pixelWidth(), c.pw);
        EXPECT_EQ(rt.pixelHeight(), c.ph);
    }
}

// The android-phone row has shake without the reader sheet, so the two capabilities cannot be
// mixed up or tied to one flag without a failure.
TEST(Runtime, ProfileCapabilitiesReachTheStandIns) {
    struct Case {
        const char* device;
        bool readerSheet, shake;
    } cases[] = {{"iphone5", true, true}, {"android-phone", false, true}, {"desktop", false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        RuntimeOptions o;
        o.device = c.device;
        o.pangoText = false;
        Runtime rt(o);
        EXPECT_EQ(rt.native().capabilities().readerSheet, c.readerSheet);
        int shakes = 0;
        // isShake is added as 0 or 1, so accelerometer events that are not shakes leave the count
        // alone.
        rt.input().addAccelerometerListener([&](const input::AccelerometerEvent& e) { shakes += e.isShake; });
        // shake() tells whether the device can be shaken; where it returns false, no shake event
        // may arrive either.
        EXPECT_EQ(rt.shake(), c.shake);
        EXPECT_EQ(shakes, c.shake ? 1 : 0);
    }
}

TEST(Runtime, EntryRunsOnceUnderGuardThenStartIsSent) {
    Runtime rt(RuntimeOptions{});
    std::vector<std::string> seen;
    // The listener has to be in place before start(), which is what sends applicationStart.
    rt.input().addSystemListener([&](const input::SystemEvent& e) { seen.push_back(e.type); });
    int calls = 0;
    auto entry = [&](Runtime& r) {
        ++calls;
        EXPECT_EQ(&r, &rt);
        Rect::create(r.stage().screens(), 0, 0, 5, 5)->setName("built");
        throw std::runtime_error("boom in entry");
    };
    // The exception is caught and counted inside start(), and the start event still goes out. The
    // second call must neither run the entry nor send the event again: one call, one error and one
    // applicationStart are expected for the two starts.
    rt.start(entry);
    rt.start(entry);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rt.uncaughtErrors(), 1u);
    EXPECT_EQ(rt.stage().screens()->numChildren(), 1u) << "what the entry built before the throw stays";
    EXPECT_EQ(seen, std::vector<std::string>{"applicationStart"});
}

// Holds one started iphone5 runtime per test: 320 x 568 points, 640 x 1136 pixels. The coordinates
// in the tests below depend on that size.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = sfs::temp_directory_path() / ("tavrin-driver-" + std::to_string(::getpid()));
        sfs::create_directories(tmp_);
        RuntimeOptions o;
        o.device = "iphone5";
        // The data directory is named here, under tmp_, so the fixture cleans it up together with
        // the files the tests write.
        o.dataDir = (tmp_ / "data").string();
        rt_ = std::make_unique<Runtime>(o);
        rt_->start();
    }
    void TearDown() override {
        // The runtime goes first, while its data directory still exists; that directory lies under
        // tmp_.
        rt_.reset();
        sfs::remove_all(tmp_);
    }
    // A new driver is made for each call but the runtime stays, so a suspend in one script still
    // holds in the next. Line numbers in errors start again at 1 with each call.
    app::DriverResult run(const std::string& script) {
        app::ScriptDriver d(*rt_, &log_);
        return d.run(app::parseScript(script));
    }
    sfs::path tmp_;
    std::unique_ptr<Runtime> rt_;
    std::ostringstream log_;
};

TEST_F(DriverTest, WaitAdvancesLoopTimeExactly) {
    // Times are taken relative to t0, so the test does not depend on where the clock stands after
    // start().
    double t0 = rt_->loop().now();
    std::vector<double> fired;
    // Inside the callback the loop's clock must read the timer's own due time, 250, and not the
    // end of the whole wait, 400.
    rt_->loop().setTimer(250, [&] { fired.push_back(rt_->loop().now() - t0); });
    auto r = run("wait 400\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_DOUBLE_EQ(rt_->loop().now() - t0, 400);
    EXPECT_EQ(fired, std::vector<double>{250});
}

TEST_F(DriverTest, TapReachesTheNodeUnderThePointOnly) {
    auto hit = Rect::create(rt_->stage().screens(), 100, 100, 50, 50);
    auto miss = Rect::create(rt_->stage().screens(), 0, 0, 20, 20);
    std::vector<std::pair<double, double>> taps;
    int missTaps = 0;
    hit->addTapListener([&](const TouchEvent& e) {
        // The event carries stage coordinates: a tap at (120, 130) is reported as such, not as
        // (20, 30) inside the rectangle at (100, 100).
        taps.push_back({e.x, e.y});
        return true;
    });
    miss->addTapListener([&](const TouchEvent&) { return ++missTaps, true; });
    // The first point lies inside 100..150 on both axes. The second hits neither rectangle, so it
    // must not add a tap.
    auto r = run("tap 120 130\ntap 300 300\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], (std::pair<double, double>{120, 130}));
    EXPECT_EQ(missTaps, 0);
}

TEST_F(DriverTest, DragMovesOncePerFrameFromStartToEndWithoutATap) {
    auto pad = Rect::create(rt_->stage().screens(), 0, 0, 320, 568);
    std::vector<TouchEvent> touches;
    int taps = 0;
    pad->addTouchListener([&](const TouchEvent& e) { return touches.push_back(e), true; });
    // The same node listens for touches and taps, so a drag wrongly taken for a tap would be
    // counted. The finger travels 100 across and 200 down.
    pad->addTapListener([&](const TouchEvent&) { return ++taps, true; });
    double t0 = rt_->loop().now();
    auto r = run("drag 10 20 110 220 100\n");
    ASSERT_TRUE(r.ok) << r.error;
    // Stops the test on too few events, since front() and back() on an empty vector are undefined.
    ASSERT_GE(touches.size(), 3u);
    EXPECT_EQ(touches.front().phase, TouchPhase::Began);
    EXPECT_EQ(touches.back().phase, TouchPhase::Ended);
    EXPECT_EQ(touches.back().x, 110);
    EXPECT_EQ(touches.back().y, 220);
    // The last event still carries the point where the touch began, next to its own position.
    EXPECT_EQ(touches.back().xStart, 10);
    EXPECT_EQ(touches.back().yStart, 20);
    // 100 ms = 6 frames of moves, each further along than the last.
    std::size_t moves = 0;
    // Starts at the drag's first x, so the first move must already have left it, and a move that
    // repeats a position fails.
    double lastX = 10;
    for (auto& e : touches) {
        if (e.phase != TouchPhase::Moved) continue;
        ++moves;
        EXPECT_GT(e.x, lastX);
        lastX = e.x;
    }
    EXPECT_EQ(moves, 6u);
    EXPECT_EQ(taps, 0);
    EXPECT_GT(rt_->loop().now() - t0, 100);
}

TEST_F(DriverTest, SwipeLeftCrossesTheStageRightToLeft) {
    auto pad = Rect::create(rt_->stage().screens(), 0, 0, 320, 568);
    std::vector<TouchEvent> touches;
    pad->addTouchListener([&](const TouchEvent& e) { return touches.push_back(e), true; });
    ASSERT_TRUE(run("swipe left\n").ok);
    ASSERT_FALSE(touches.empty());
    // 160 is half the stage width and 284 half its height. The exact end points are left open; the
    // swipe must cross the middle and end at mid-height.
    EXPECT_GT(touches.front().x, 160);
    EXPECT_LT(touches.back().x, 160);
    EXPECT_DOUBLE_EQ(touches.back().y, 284);
}

TEST_F(DriverTest, SystemCommandsReachTheAppAndSuspendStopsTime) {
    // All listeners write into one list, so the comparison at the end also checks the order
    // between different kinds of event.
    std::vector<std::string> events;
    auto& in = rt_->input();
    in.addSystemListener([&](const input::SystemEvent& e) { events.push_back(e.type); });
    in.addKeyListener([&](const input::KeyEvent& e) { return events.push_back("key " + e.keyName + " " + e.phase), true; });
    in.addMemoryWarningListener([&] { events.push_back("memory"); });
    in.addAccelerometerListener([&](const input::AccelerometerEvent& e) {
        if (e.isShake) events.push_back("shake");
    });
    in.addOrientationListener([&](const input::OrientationEvent& e) { events.push_back("orientation " + e.type); });
    in.addResizeListener([&] { events.push_back("resize"); });
    int ticks = 0;
    // If suspension let time through, this 10 ms timer would fire during the 1000 ms wait below.
    rt_->loop().setTimer(10, [&] { ++ticks; }, 0);

    ASSERT_TRUE(run("key back\nlowmemory\nshake\nsuspend\n").ok);
    int before = ticks;
    // Two clocks are compared across the suspension: loop time must stand still, while the wall
    // clock gains 1.0 second for "wait 1000".
    double tBefore = rt_->loop().now();
    double wallBefore = rt_->loop().wallSeconds();
    ASSERT_TRUE(run("wait 1000\n").ok);
    EXPECT_EQ(ticks, before) << "no timers while suspended";
    EXPECT_EQ(rt_->loop().now(), tBefore);
    EXPECT_NEAR(rt_->loop().wallSeconds() - wallBefore, 1.0, 1e-9) << "the wall clock goes on";
    ASSERT_TRUE(run("resume\nrotate landscapeLeft\nexit\nwait 100\n").ok);
    EXPECT_GT(ticks, before);
    // Rotation swaps the stage from 320 x 568 to 568 x 320.
    EXPECT_EQ(rt_->stage().contentWidth(), 568);
    EXPECT_EQ(rt_->stage().contentHeight(), 320);
    EXPECT_EQ(rt_->native().statusBar().height(), 0) << "iPhones hide the status bar in landscape";

    // One key command yields two events, down and then up. For the rotation, resize is expected
    // ahead of the orientation event.
    std::vector<std::string> want = {"key back down", "key back up", "memory", "shake",
                                     "applicationSuspend", "applicationResume", "resize",
                                     "orientation landscapeLeft", "applicationExit"};
    EXPECT_EQ(events, want);
}

// Leaving shows in two places, the driver's quit result and an applicationExit event to the app;
// on iphone5 neither may appear.
TEST(Driver, UnconsumedBackKeyLeavesTheAppOnAndroidOnly) {
    for (const char* dev : {"android-phone", "iphone5"}) {
        SCOPED_TRACE(dev);
        RuntimeOptions o;
        o.device = dev;
        o.pangoText = false;
        Runtime rt(o);
        std::vector<std::string> sys;
        rt.input().addSystemListener([&](const input::SystemEvent& e) { sys.push_back(e.type); });
        app::ScriptDriver d(rt);
        auto r = d.run(app::parseScript("key back\nwait 10\n"));
        bool android = std::string(dev) == "android-phone";
        EXPECT_EQ(r.quit, android);
        EXPECT_EQ(sys, android ? std::vector<std::string>{"applicationExit"} : std::vector<std::string>{});
        // Consumed, it leaves nobody.
        rt.input().addKeyListener([](const input::KeyEvent&) { return true; });
        // The same driver is used again after it has reported a quit on Android, so quit must
        // describe the latest run and not stick from the one before.
        EXPECT_FALSE(d.run(app::parseScript("key back\n")).quit);
    }
}

TEST_F(DriverTest, ExitAndQuitStopTheScript) {
    int fired = 0;
    // The timer is due at 50 ms and the wait after quit would take 100, so a count of 0 shows that
    // the wait was not carried out. Quitting counts as success: ok stays true.
    rt_->loop().setTimer(50, [&] { ++fired; });
    auto r = run("quit\nwait 100\n");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.quit);
    EXPECT_EQ(fired, 0);
}

// A screen with a card and a tappable button, as an app screen would build them.
class CardScreen : public screens::Screen {
public:
    int taps = 0;
    void create(const screens::Params&) override {
        // The local handles end with this method; the nodes live on because their parents hold
        // them. The text sits at (5, 6) in a group at (10, 20), which the dump test relies on.
        auto g = Group::create(view());
        g->setName("card");
        g->setPosition(10, 20);
        auto t = Text::create(g.get(), "Hello", 5, 6, "Roboto-Regular", 12);
        t->setName("headline");
        auto b = Rect::create(view(), 100, 400, 80, 40);
        b->setName("button");
        // The listener holds a bare pointer to the screen, so the screen must outlive the button.
        // The test keeps its own shared_ptr.
        b->addTapListener([this](const TouchEvent&) { return ++taps, true; });
    }
};

TEST_F(DriverTest, DumpWritesTheTreeWithTheScreenItsNodesAndMissingScreens) {
    auto screen = std::make_shared<CardScreen>();
    // The factory hands back the test's own object instead of a new one, so the test can read its
    // tap count.
    rt_->screens().registerScreen("scene-cards", [screen] { return screen; });
    ASSERT_TRUE(rt_->screens().gotoScreen("scene-cards", "crossFade", 300));
    // Nothing is registered under this name. The current screen must stay scene-cards, and the
    // name must turn up in the dump's missingScreens.
    rt_->screens().gotoScreen("scene-nowhere");
    // 400 ms outlasts the 300 ms cross-fade, so the tap arrives after the transition. (140, 420)
    // is the centre of the button at 100..180 by 400..440.
    ASSERT_TRUE(run("wait 400\ntap 140 420\n").ok);
    EXPECT_EQ(screen->taps, 1);
    auto path = (tmp_ / "tree.json").string();
    auto r = run("dump " + path + "\n");
    ASSERT_TRUE(r.ok) << r.error;
    std::ifstream f(path);
    // With exceptions switched off, bad JSON gives a discarded value, which the next line turns
    // into a plain test failure.
    auto j = nlohmann::json::parse(f, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["screen"], "scene-cards");
    EXPECT_EQ(j["missingScreens"], nlohmann::json::array({"scene-nowhere"}));
    EXPECT_EQ(j["alert"], nullptr);
    EXPECT_EQ(j["keyboardFocus"], nullptr);
    // Find the text wherever it sits.
    std::function<const nlohmann::json*(const nlohmann::json&)> find = [&](const nlohmann::json& n) -> const nlohmann::json* {
        // Depth-first search that calls itself by name, hence the std::function. It returns a
        // pointer into j, so j must stay alive and unchanged while the result is used.
        if (n.value("name", "") == "headline") return &n;
        if (n.contains("children"))
            for (auto& c : n["children"])
                if (auto* p = find(c)) return p;
        return nullptr;
    };
    auto* h = find(j["root"]);
    ASSERT_NE(h, nullptr) << j.dump(1);
    EXPECT_EQ((*h)["kind"], "text");
    EXPECT_EQ((*h)["text"], "Hello");
    // x is relative to the parent, while bounds add the group's offset: 10 + 5 = 15 and 20 + 6 =
    // 26.
    EXPECT_EQ((*h)["x"], 5);
    EXPECT_DOUBLE_EQ((*h)["bounds"][0].get<double>(), 15) << "bounds are in content points";
    EXPECT_DOUBLE_EQ((*h)["bounds"][1].get<double>(), 26);
    EXPECT_EQ((*h)["visible"], true);
}

TEST_F(DriverTest, AlertAnswersTheShownAlertAndFailsWhenThereIsNone) {
    std::vector<std::pair<std::string, int>> answers;
    auto cb = [&](const native::AlertEvent& e) { answers.push_back({e.action, e.index}); };
    auto& alerts = rt_->native().alerts();
    // Both alerts are raised before either is answered. "alert 2" can succeed only on "One", since
    // "Two" has a single button, so the first one shown is answered first. The cancel then goes to
    // "Two" and reports index 0.
    alerts.show("One", "first", {"OK", "Later"}, cb);
    alerts.show("Two", "second", {"OK"}, cb);
    auto r = run("alert 2\nalert cancel\n");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::pair<std::string, int>> want = {{"clicked", 2}, {"cancelled", 0}};
    EXPECT_EQ(answers, want);

    r = run("wait 10\nalert 1\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "script line 2: alert: no alert is shown");
    alerts.show("Three", "", {"OK"}, cb);
    auto j = rt_->dumpTree();
    EXPECT_EQ(j["alert"]["title"], "Three");
    // The parser accepts button numbers up to 1000; whether the shown alert has that many can be
    // told only when the command runs.
    r = run("alert 3\n");
    EXPECT_EQ(r.error, "script line 1: alert: the alert has no button 3");
}

TEST_F(DriverTest, TypeGoesToTheFocusedTextField) {
    auto field = native::TextField::create(rt_->stage().screens(), 10, 10, 200, 30);
    std::vector<std::string> phases;
    field->setListener([&](const native::TextFieldEvent& e) { phases.push_back(e.phase); });
    // Without a focused field the line still parses and fails when it is run.
    auto r = run("type abc\n");
    EXPECT_EQ(r.error, "script line 1: type: no text field has the keyboard focus");
    native::TextField::setKeyboardFocus(field.get());
    // The doubled backslashes put the escapes \b and \n into the script text, where the parser
    // decodes them. "hello" loses two letters to become "hel", then "p" makes "help", and the
    // decoded newline submits the field.
    r = run("type hello\\b\\bp\\n\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(field->text(), "help");
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.back(), "submitted");
    // Focus is set through a static function, so it is given up here before the field, a local of
    // this test, goes away.
    native::TextField::setKeyboardFocus(nullptr);
}

TEST_F(DriverTest, LocationFixesAndErrorsReachTheListener) {
    std::vector<location::LocationEvent> got;
    rt_->location().start([&](const location::LocationEvent& e) { got.push_back(e); });
    // Both coordinates have exact binary forms, so they can be compared without a tolerance.
    auto r = run("location 51.5 -0.125\nlocation error 2\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].isError);
    EXPECT_EQ(got[0].latitude, 51.5);
    EXPECT_EQ(got[0].longitude, -0.125);
    EXPECT_TRUE(got[1].isError);
    EXPECT_EQ(got[1].errorCode, 2);
}

TEST_F(DriverTest, NetworkCommandChangesTheReportedConnection) {
    std::vector<std::pair<bool, bool>> seen;
    rt_->networkStatus().addListener([&](const net::NetworkState& s) { seen.emplace_back(s.connected, s.mobileData); });
    auto r = run("network offline\nnetwork mobile\nnetwork wifi\n");
    ASSERT_TRUE(r.ok) << r.error;
    // Pairs are connected, then mobile data. Exactly three entries also means that adding the
    // listener reports nothing by itself.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {true, false}}));
}

TEST_F(DriverTest, ScreenshotWritesThePngOfExactlyThatNameAtDevicePixels) {
    // A blue background and a red rectangle can be told apart by the blue channel alone.
    rt_->stage().background = Color{0, 0, 1, 1};
    auto r = Rect::create(rt_->stage().screens(), 10, 20, 30, 40);
    r->setFill(1, 0, 0);
    auto path = (tmp_ / "shot.screen").string();   // no ".png": none is added
    auto res = run("screenshot " + path + "\n");
    ASSERT_TRUE(res.ok) << res.error;
    ASSERT_TRUE(sfs::exists(path));
    EXPECT_FALSE(sfs::exists(path + ".png"));
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    auto bmp = ImageCache::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width, 640);
    EXPECT_EQ(bmp->height, 1136);
    int cr, cg, cb, ca;
    // Points are doubled to pixels: (25, 40) lies inside the rectangle, which covers 10..40 by
    // 20..60, and is read at pixel (50, 80).
    bmp->rgba(2 * 25, 2 * 40, cr, cg, cb, ca);   // inside the rect
    EXPECT_EQ(cr, 255);
    EXPECT_EQ(cb, 0);
    bmp->rgba(600, 1000, cr, cg, cb, ca);        // the background
    EXPECT_EQ(cb, 255);
    EXPECT_EQ(ca, 255);

    auto nested = (tmp_ / "out" / "deeper" / "b.png").string();
    res = run("screenshot " + nested + "\n");
    ASSERT_TRUE(res.ok) << res.error;
    EXPECT_TRUE(sfs::exists(nested)) << "missing folders are made";

    std::ofstream(tmp_ / "plain-file") << "x";
    // A regular file stands where a folder is needed, so the path cannot be created. Only the
    // start of the message is compared, not the reason that follows it.
    res = run("screenshot " + (tmp_ / "plain-file" / "x.png").string() + "\n");
    EXPECT_EQ(res.error.rfind("script line 1: screenshot: ", 0), 0u) << res.error;
}

TEST_F(DriverTest, DumpToAnUnwritablePathFailsWithTheLine) {
    std::ofstream(tmp_ / "plain-file") << "x";
    auto r = run("wait 1\ndump " + (tmp_ / "plain-file" / "tree.json").string() + "\nquit\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("script line 2: dump: ", 0), 0u) << r.error;
}

} // namespace
