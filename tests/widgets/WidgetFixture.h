#pragma once
// The engine for widget tests: the runtime of the base fixture on a device
// profile with Pango text, the globals reset and the device detected as
// start-up would. Widgets go into `screen`, a group in the screens layer.
// boot(device) starts the app again on another profile, in the middle of a
// test if need be.
//
// at(ms) moves the clock to ms after the test began and steps the tweens at
// exactly that moment, so a value can be checked at any time, not only on
// frame boundaries.

#include "tests/support/RuntimeFixture.h"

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

class WidgetFixture : public tav::testing::RuntimeBase {
protected:
    explicit WidgetFixture(const std::string& device = "iphone5")
        : RuntimeBase(tav::testing::testOptions(device, true)) {}

    void SetUp() override { startApp(); }
    void TearDown() override { stopApp(); }

    void boot(const std::string& device) {
        stopApp();
        reboot(device, true);
        startApp();
    }

    void at(double ms) {
        const double now = rt->loop().now() - t0;
        if (ms > now) rt->step(ms - now);
        rt->tweens().step();
    }

    double W() const { return rt->stage().contentWidth(); }
    double H() const { return rt->stage().contentHeight(); }
    static double widthOf(const std::string& text, const std::string& font, double size) {
        return tav::Text(text, font, size).textWidth();
    }
    // A whole tap (began and ended) at a content point, on a free finger.
    void tap(double x, double y) { rt->input().tap(x, y); }
    std::string pngPath(const std::string& name) const { return std::string(TAVRIN_BINARY_DIR) + "/" + name; }

    std::shared_ptr<tav::Group> screen;
    double t0 = 0;

private:
    void startApp() {
        resetAppState();
        detectDevice();
        setDefaultVariablesOnBoot();
        loadThemeColors();
        screen = tav::Group::create(rt->stage().screens());
        t0 = rt->loop().now();
    }
    // The app's state (its nodes, an open database) goes while the runtime
    // it refers to is still there.
    void stopApp() {
        screen.reset();
        resetAppState();
    }
};

// The profiles every geometry test runs on: phones and tablets of both
// platforms.
inline const std::string kProfiles[] = {"iphone5", "android-phone", "ipad-air", "android-tablet"};

// The runtime is built on the parameter's profile from the start.
class WidgetProfileTest : public WidgetFixture, public ::testing::WithParamInterface<std::string> {
protected:
    WidgetProfileTest() : WidgetFixture(GetParam()) {}
};

} // namespace tavrin::test
