#pragma once
// RuntimeBase: the one way a test gets the engine. It builds a whole
// tav::Runtime with test options (virtual clock, headless, a FakeTransport
// behind Http and the reachability probe, fixed or Pango text metrics, a
// fresh temporary data directory removed afterwards, the repository's
// resources/, every native stand-in) on a chosen device profile; the
// Runtime installs each service as its module's current() and clears them
// when the test ends. reboot() starts it again on another profile. Every
// other fixture derives from it and adds only what is its own; most do so
// through RuntimeFixture, which adds references to the services for a test
// that keeps one runtime throughout.
//
// A test drives it as a user would (tap, drag, the clock) and looks at what
// a user or a peer sees: the display tree, requests, files, the stand-ins'
// records, and a PNG of the stage saved under the build tree
// (TAVRIN_TEST_OUTPUT_DIR/<name>.png).
//
// Test programs that use it link platform_app (the header alone costs
// nothing).

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/app/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/fs/FileSystem.h"
#include "platform/input/Input.h"
#include "platform/location/Location.h"
#include "platform/loop/Loop.h"
#include "platform/native/Native.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"
#include "platform/net/Reachability.h"
#include "platform/screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#ifndef TAVRIN_SOURCE_DIR
#define TAVRIN_SOURCE_DIR "."
#endif
#ifndef TAVRIN_TEST_OUTPUT_DIR
#define TAVRIN_TEST_OUTPUT_DIR "test-output"
#endif

namespace tav::testing {

// The repository's read-only resource directory.
inline std::string repositoryResources() { return std::string(TAVRIN_SOURCE_DIR) + "/resources"; }

// Options of a test run on `device`: everything virtual, in memory and
// temporary. `pangoText` picks the real Roboto metrics over the fixed ones.
inline RuntimeOptions testOptions(const std::string& device = "iphone5", bool pangoText = false) {
    RuntimeOptions o;
    o.device = device;
    o.dataDir.clear();  // a fresh temporary directory, removed with the runtime
    o.resourcesDir = repositoryResources();
    o.virtualTime = true;
    o.headless = true;
    o.pangoText = pangoText;
    o.logToDataDir = false;
    o.realNetwork = false;
    return o;
}

// Options of a run against a real server: the wall clock and libcurl,
// otherwise as testOptions().
inline RuntimeOptions liveOptions(const std::string& device = "iphone5") {
    RuntimeOptions o = testOptions(device);
    o.virtualTime = false;
    o.realNetwork = true;
    return o;
}

// The runtime's clock as a test handles it: readings on either clock; the
// virtual clock's wall jumps (a failure on the wall clock, which cannot jump).
// It follows the fixture's runtime through a re-boot.
class TestClock {
public:
    explicit TestClock(const std::unique_ptr<Runtime>& rt) : rt_(rt) {}
    double nowMs() const { return rt_->clock().nowMs(); }
    double wallSeconds() const { return rt_->clock().wallSeconds(); }
    void jumpWall(double seconds) {
        if (auto* v = rt_->virtualClock()) v->jumpWall(seconds);
        else ADD_FAILURE() << "the wall clock cannot jump";
    }
    void setWallSeconds(double s) {
        if (auto* v = rt_->virtualClock()) v->setWallSeconds(s);
        else ADD_FAILURE() << "the wall clock cannot be set";
    }

private:
    const std::unique_ptr<Runtime>& rt_;
};

// The one base: the runtime, what follows it through a re-boot (the clock,
// the stage, the screen manager, Http and the fake transport) and the
// helpers that drive it. A fixture that moves to another device profile in
// the middle of a test derives from this and calls reboot(); a fixture that
// stays on one runtime derives from RuntimeFixture below, which adds plain
// references to the other services.
class RuntimeBase : public ::testing::Test {
protected:
    explicit RuntimeBase(RuntimeOptions options = testOptions()) : clock(rt) { buildRuntime(std::move(options)); }
    ~RuntimeBase() override { tearDownRuntime(); }

    // The app starting again on `device`: the runtime is torn down and built
    // anew with the same options on that profile (a fresh temporary data
    // directory unless the options name one). What the fixture holds that
    // refers into the runtime (widgets, the app's state, an open database)
    // goes first: the caller drops it before and builds it again after.
    void reboot(const std::string& device, bool pangoText) {
        RuntimeOptions o = rt->options();
        o.device = device;
        o.pangoText = pangoText;
        tearDownRuntime();
        buildRuntime(std::move(o));
    }

    Runtime& runtime() { return *rt; }
    device::Device& device() { return rt->device(); }

    // Lets `ms` of loop time pass (timers, completions, tweens, frames): at
    // once on the virtual clock, in real time on the wall clock.
    void advance(double ms) { rt->step(ms); }
    void frames(int n) { rt->step(n * Loop::kFrameMs); }

    // Runs the loop a frame at a time until `done` holds or `seconds` of
    // wall time have passed; whether it held.
    bool waitFor(const std::function<bool()>& done, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            rt->stepFrame();
        }
        return true;
    }

    // A finger down and up at (x, y) in content points: the touch phases and
    // the tap, through real hit testing.
    void tap(double x, double y) {
        rt->input().touchBegan(x, y);
        rt->input().touchEnded(x, y);
    }
    // A drag in steps of one frame each, from (x0, y0) to (x1, y1), released
    // at the end point one frame after the last move.
    void drag(double x0, double y0, double x1, double y1, int steps = 5, bool release = true) {
        auto& input = rt->input();
        auto& loop = rt->loop();
        input.touchBegan(x0, y0);
        for (int i = 1; i <= steps; ++i) {
            loop.advance(Loop::kFrameMs);
            input.touchMoved(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
        if (release) {
            loop.advance(Loop::kFrameMs);
            input.touchEnded(x1, y1);
        }
    }

    // The stage at device pixels into <build>/test-output/<name>.png; the
    // path written, or "" (with a test failure) when it could not be saved.
    std::string savePng(const std::string& name) {
        std::error_code ec;
        std::filesystem::create_directories(TAVRIN_TEST_OUTPUT_DIR, ec);
        std::string path = std::string(TAVRIN_TEST_OUTPUT_DIR) + "/" + name + ".png";
        std::string err;
        if (!rt->screenshot(path, &err)) {
            ADD_FAILURE() << "screenshot " << path << ": " << err;
            return {};
        }
        return path;
    }

    std::unique_ptr<Runtime> rt;
    TestClock clock;
    std::shared_ptr<Stage> stage;
    screens::ScreenManager* screens = nullptr;
    net::Http* http = nullptr;
    net::FakeTransport* transport = nullptr;  // null on a live run

    // Widgets go before the loop and tweens they are bound to; the runtime
    // then closes its services, files last, and removes its temporary
    // directory. Idempotent: a fixture that removes a directory of its own
    // calls it first.
    void tearDownRuntime() {
        screens = nullptr;
        http = nullptr;
        transport = nullptr;
        if (stage) stage->removeAll();
        stage.reset();
        rt.reset();
    }

private:
    void buildRuntime(RuntimeOptions options) {
        rt = std::make_unique<Runtime>(std::move(options));
        stage = rt->stagePtr();
        screens = &rt->screens();
        http = &rt->http();
        transport = rt->fakeTransport();
    }
};

// The base with plain references to the runtime's other services, for the
// fixtures that keep one runtime for the whole test. A reference cannot
// follow a re-boot, so these fixtures have none.
class RuntimeFixture : public RuntimeBase {
protected:
    explicit RuntimeFixture(RuntimeOptions options = testOptions())
        : RuntimeBase(std::move(options)),
          loop(rt->loop()),
          tweens(rt->tweens()),
          input(rt->input()),
          files(rt->files()),
          native(rt->native()),
          analytics(rt->analytics()),
          location(rt->location()) {}

    void reboot(const std::string&, bool) = delete;

    Loop& loop;
    anim::Tweens& tweens;
    input::Dispatcher& input;
    fs::FileSystem& files;
    native::Native& native;
    analytics::Analytics& analytics;
    location::Location& location;
};

} // namespace tav::testing
