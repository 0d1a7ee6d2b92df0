/*
 * Drives a Location through a Loop on a virtual clock and checks what its listeners receive. Each
 * test starts a listener, sets a fix or an error, then advances the loop, because events are
 * expected from a loop turn and not from inside the setter. The fixture's vector gathers the
 * events of listener(), so its size shows missing as well as extra deliveries.
 */
#include "platform/location/Location.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tav;
using namespace tav::location;

namespace {

class LocationTest : public ::testing::Test {
protected:
    void SetUp() override { Loop::setCurrent(&loop); }
    void TearDown() override { Loop::setCurrent(nullptr); }
    LocationListener listener() {
        return [this](const LocationEvent& e) { events.push_back(e); };
    }
    VirtualClock clock;
    // Built from clock, so it must stay declared after it: members are constructed in declaration
    // order.
    Loop loop{clock};
    Location loc;
    std::vector<LocationEvent> events;
};

} // namespace

TEST_F(LocationTest, FixIsDeliveredOnTheLoopToActiveListeners) {
    loc.setAccuracy(1000);
    int id = loc.start(listener());
    ASSERT_NE(id, 0);
    EXPECT_TRUE(loc.active());
    loc.setFix(48.8566, 2.3522, 50);
    EXPECT_TRUE(events.empty());
    loop.advance(20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].isError);
    EXPECT_DOUBLE_EQ(events[0].latitude, 48.8566);
    EXPECT_DOUBLE_EQ(events[0].longitude, 2.3522);
    EXPECT_DOUBLE_EQ(events[0].accuracy, 50);
    EXPECT_DOUBLE_EQ(loc.log().last("setAccuracy")["metres"].get<double>(), 1000);

    // The result tells whether the id was still active, so a second stop with the same id gives
    // false.
    EXPECT_TRUE(loc.stop(id));
    EXPECT_FALSE(loc.stop(id));
    loc.setFix(1, 1);
    loop.advance(20);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(LocationTest, StartingWithAKnownFixReportsIt) {
    loc.setFix(40.7, -74.0);
    loop.advance(20);
    loc.start(listener());
    loop.advance(20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_DOUBLE_EQ(events[0].latitude, 40.7);
}

TEST_F(LocationTest, ErrorsAreDeliveredButNotRemembered) {
    loc.start(listener());
    loc.setError(1, "denied");
    loop.advance(20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].isError);
    EXPECT_EQ(events[0].errorCode, 1);
    EXPECT_EQ(events[0].errorMessage, "denied");
    loc.stopAll();
    // Unlike a known fix, the earlier error is not replayed to a new listener, so the count stays
    // at 1.
    loc.start(listener());
    loop.advance(20);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(LocationTest, StoppingBeforeDeliveryAndBadInput) {
    int id = loc.start(listener());
    loc.setFix(10, 10);
    loc.stop(id);  // before the posted delivery ran
    loop.advance(20);
    EXPECT_TRUE(events.empty());

    // The fix at 10, 10 was kept although its listener had stopped, so this start is owed one
    // event. Latitude 91 is out of range and the NaN longitude is no number; both are dropped and
    // leave the kept fix alone.
    loc.start(listener());
    loc.setFix(91, 0);
    loc.setFix(0, std::nan(""));
    loop.advance(20);
    EXPECT_TRUE(events.size() == 1u && events[0].latitude == 10);  // the start's known fix only

    loc.setAvailable(false);
    EXPECT_EQ(loc.start(listener()), 0);
}

TEST_F(LocationTest, AListenerMayStopItselfWhileOthersStillHear) {
    int second = 0;
    // first is captured by reference and read when the callback runs, after start() has returned
    // and assigned it. The listener leaves during the first fix, yet the other one must still
    // count both.
    int first = loc.start([&](const LocationEvent&) { loc.stop(first); });
    loc.start([&](const LocationEvent&) { ++second; });
    loc.setFix(1, 2);
    loc.setFix(3, 4);
    loop.advance(20);
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(loc.stop(first));
}
