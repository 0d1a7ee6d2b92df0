#pragma once
// RuntimeFixture: the one way a test gets the engine. It builds a whole
// tav::Runtime with test options (virtual clock, headless, a FakeTransport
// behind Http and the reachability probe, fixed or Pango text metrics, a
// fresh temporary data directory removed afterwards, the repository's
// resources/, every native stand-in) on a chosen device profile; the
// Runtime installs each service as its module's current() and clears them
// when the test ends. Every other fixture derives from this one and adds
// only what is its own.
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

#include <filesystem>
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

class RuntimeFixture : public ::testing::Test {
protected:
    explicit RuntimeFixture(RuntimeOptions options = testOptions())
        : rt(std::make_unique<Runtime>(std::move(options))),
          clock(*rt->virtualClock()),
          loop(rt->loop()),
          stage(rt->stagePtr()),
          tweens(rt->tweens()),
          input(rt->input()),
          files(rt->files()),
          screens(&rt->screens()),
          native(rt->native()),
          analytics(rt->analytics()),
          location(rt->location()),
          http(&rt->http()),
          transport(rt->fakeTransport()) {}
    ~RuntimeFixture() override {
        // Widgets go before the loop and tweens they are bound to.
        if (stage) stage->removeAll();
        stage.reset();
        rt.reset();
    }

    Runtime& runtime() { return *rt; }
    device::Device& device() { return rt->device(); }

    // Lets `ms` of virtual time pass (timers, completions, tweens, frames).
    void advance(double ms) { loop.advance(ms); }
    void frames(int n) { loop.advance(n * Loop::kFrameMs); }

    // A finger down and up at (x, y) in content points: the touch phases and
    // the tap, through real hit testing.
    void tap(double x, double y) {
        input.touchBegan(x, y);
        input.touchEnded(x, y);
    }
    // A drag in steps of one frame each, from (x0, y0) to (x1, y1), released
    // at the end point one frame after the last move.
    void drag(double x0, double y0, double x1, double y1, int steps = 5, bool release = true) {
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
    VirtualClock& clock;
    Loop& loop;
    std::shared_ptr<Stage> stage;
    anim::Tweens& tweens;
    input::Dispatcher& input;
    fs::FileSystem& files;
    screens::ScreenManager* screens;
    native::Native& native;
    analytics::Analytics& analytics;
    location::Location& location;
    net::Http* http;
    net::FakeTransport* transport;
};

} // namespace tav::testing
