#pragma once
// The engine for widget tests: one Runtime on a device profile with the
// virtual clock, Pango text, the repository's resources and a temporary
// data directory; the globals reset and the device detected as start-up
// would. Widgets go into `screen`, a group in the screens layer.
//
// at(ms) moves the clock to ms after the test began and steps the tweens at
// exactly that moment, so a value can be checked at any time, not only on
// frame boundaries.

#include "core/AppServices.h"
#include "core/AppState.h"
#include "core/Constants.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "tests/core/Recorded.h"

#include "platform/app/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/render/Capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tavrin::test {

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override { boot("iphone5"); }
    void TearDown() override { shutdown(); }

    void boot(const std::string& device) {
        shutdown();
        tav::RuntimeOptions o;
        o.device = device;
        o.virtualTime = true;
        o.pangoText = true;
        o.resourcesDir = std::string(TAVRIN_SOURCE_DIR) + "/resources";
        rt = std::make_unique<tav::Runtime>(o);
        resetAppState();
        detectDevice();
        setDefaultVariablesOnBoot();
        loadThemeColors();
        screen = tav::Group::create(rt->stage().screens());
        t0 = rt->loop().now();
    }

    void shutdown() {
        if (!rt) return;
        screen.reset();
        resetAppState();
        rt.reset();
    }

    void at(double ms) {
        const double now = rt->loop().now() - t0;
        if (ms > now) rt->step(ms - now);
        rt->tweens().step();
    }

    double W() const { return rt->stage().contentWidth(); }
    static double widthOf(const std::string& text, const std::string& font, double size) {
        return tav::Text(text, font, size).textWidth();
    }
    // A whole tap (began and ended) at a content point.
    void tap(double x, double y) { rt->input().tap(x, y); }
    std::string pngPath(const std::string& name) const { return std::string(TAVRIN_BINARY_DIR) + "/" + name; }

    std::unique_ptr<tav::Runtime> rt;
    std::shared_ptr<tav::Group> screen;
    double t0 = 0;
};

// The profiles every geometry test runs on: phones and tablets of both
// platforms.
inline const std::string kProfiles[] = {"iphone5", "android-phone", "ipad-air", "android-tablet"};

class WidgetProfileTest : public WidgetFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override { boot(GetParam()); }
};

} // namespace tavrin::test
