#pragma once
// CoreFixture plus the services the tavrinutils prompts and reports reach:
// a stage with tweens and input, a screen manager with recorder screens, the
// native stand-ins, analytics, a device from a built-in profile, and an Http
// over a FakeTransport installed as the app's backend. Message-bar lines
// are recorded instead of drawn.

#include "tests/core/CoreFixture.h"
#include "Recorded.h"

#include "core/Backend.h"
#include "core/Reports.h"

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/native/Native.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Http.h"
#include "platform/screens/ScreenManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavrin::test {

struct Opened {
    std::string screen;
    nlohmann::json params;
};

// Records every entry into it (first and later shows alike) and counts its
// builds.
class RecorderScreen : public tav::screens::Screen {
public:
    RecorderScreen(std::vector<Opened>* log, std::map<std::string, int>* builds) : log_(log), builds_(builds) {}
    void create(const tav::screens::Params&) override { ++(*builds_)[name()]; }
    void willShow(const tav::screens::Params& p) override { log_->push_back({name(), p.data}); }

private:
    std::vector<Opened>* log_;
    std::map<std::string, int>* builds_;
};

class UtilsFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        for (const char* name : {"scene1", "scene9-settings", "scene8-webview", "scene13-physics-subject-selection",
                                 "scene24-facebook-save"})
            screens->registerScreen(name, [this] { return std::make_shared<RecorderScreen>(&opened, &builds); });
        useDevice("android-phone");
        screens->gotoScreen("scene1");
        opened.clear();
    }
    void TearDown() override {
        CoreFixture::TearDown();
    }

    // Installs the device of a built-in profile and detects it.
    void useDevice(const std::string& profileId) {
        ASSERT_TRUE(tav::device::profile(profileId)) << profileId;
        dev = &useProfile(profileId);
        detectDevice();
    }

    // Analytics events as "category/action".
    std::vector<std::string> events() const {
        return analyticsEventNames(analytics);
    }
    std::vector<std::string> errors() const {
        return analyticsErrorTexts();
    }

    tav::device::Device* dev = nullptr;
    std::vector<Opened> opened;
    std::map<std::string, int> builds;
};

} // namespace tavrin::test
