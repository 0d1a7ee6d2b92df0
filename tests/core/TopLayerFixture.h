#pragma once
// CoreFixture plus what the top-layer notices need: a 360 x 640 stage, tweens,
// a fake transport behind the reachability probe, the device's network
// status and an analytics client, all installed as the current ones.

#include "tests/core/CoreFixture.h"
#include "Recorded.h"

#include "platform/analytics/Analytics.h"
#include "platform/anim/Tween.h"
#include "platform/display/Stage.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Reachability.h"

#include <string>
#include <vector>

namespace tavrin::test {

class TopLayerFixture : public CoreFixture {
protected:
    static constexpr double W = 360, H = 640;

    void SetUp() override {
        CoreFixture::SetUp();
        tav::Stage::setCurrent(stage.get());
        tav::anim::Tweens::setCurrent(&tweens);
        tav::net::Reachability::setCurrent(&reach);
        tav::net::NetworkStatus::setCurrent(&network);
        tav::analytics::Analytics::setCurrent(&analytics);
    }
    void TearDown() override {
        tav::analytics::Analytics::setCurrent(nullptr);
        tav::net::NetworkStatus::setCurrent(nullptr);
        tav::net::Reachability::setCurrent(nullptr);
        tav::anim::Tweens::setCurrent(nullptr);
        tav::Stage::setCurrent(nullptr);
        resetGlobals();  // drops the message bar's nodes before the stage goes
        CoreFixture::TearDown();
    }

    // Moves the clock to `ms` after the start of the test.
    void at(double ms) { loop.advance(ms - loop.now()); }

    // The analytics events sent so far, as "category/action".
    std::vector<std::string> events() const {
        return analyticsEventNames(analytics);
    }

    std::shared_ptr<tav::Stage> stage = tav::Stage::create(W, H);
    tav::anim::Tweens tweens{loop};
    std::shared_ptr<tav::net::FakeTransport> transport = std::make_shared<tav::net::FakeTransport>(loop);
    tav::net::Reachability reach{loop, transport};
    tav::net::NetworkStatus network{loop};
    tav::analytics::Analytics analytics;
};

} // namespace tavrin::test
