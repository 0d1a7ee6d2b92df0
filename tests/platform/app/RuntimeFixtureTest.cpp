// The base fixture's re-boot: what it hands out (stage, screens, Http, the
// fake transport, the clock, the device) follows the new runtime, and the
// old runtime's temporary directory is gone.

#include "tests/support/RuntimeFixture.h"

#include "platform/display/Shapes.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tav;

namespace {

class Reboot : public tav::testing::RuntimeBase {};

TEST_F(Reboot, EverythingTheFixtureHandsOutFollowsTheNewRuntime) {
    const std::string firstDir = rt->dataDir();
    const double phoneWidth = stage->contentWidth();
    advance(500);

    reboot("ipad-air", true);

    EXPECT_FALSE(std::filesystem::exists(firstDir));
    EXPECT_NE(rt->dataDir(), firstDir);
    EXPECT_EQ(device().profile().id, "ipad-air");
    EXPECT_EQ(stage.get(), &rt->stage());
    EXPECT_EQ(Stage::current(), stage.get());
    EXPECT_GT(stage->contentWidth(), phoneWidth);
    EXPECT_EQ(screens, &rt->screens());
    EXPECT_EQ(screens::ScreenManager::current(), screens);
    EXPECT_EQ(http, &rt->http());
    EXPECT_EQ(net::Http::current(), http);
    ASSERT_EQ(transport, rt->fakeTransport());
    EXPECT_EQ(clock.nowMs(), 0);  // the new runtime's clock, not the old one at 500

    // Requests through the Http handed out reach the transport handed out;
    // a tap reaches a node on the new stage.
    http->request("http://x.test/a", "GET", [](const net::Completion&) {});
    EXPECT_EQ(transport->requests().size(), 1u);
    int taps = 0;
    auto r = Rect::create(stage->screens(), phoneWidth + 10, 10, 50, 50);
    r->addTapListener([&](const TouchEvent&) { return ++taps, true; });
    tap(phoneWidth + 30, 30);
    EXPECT_EQ(taps, 1);
}

} // namespace
