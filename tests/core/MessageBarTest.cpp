/*
 * Checks the message bar's timing and its effect on a floating control by stepping the loop and
 * reading positions at chosen milliseconds. displaySnackboxAlert puts the bar and its text in the
 * top layer and, when given a control that may be lifted, raises it by 58 while the bar is up. An
 * end step, due 362 ms after the message's duration, removes the nodes and clears the control's
 * isAnimating flag. That flag and the resting place are kept with the control from one message to
 * the next, so several tests show two messages in a row. Times passed to at() are absolute.
 */
#include "core/MessageBar.h"

#include "TopLayerFixture.h"

#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin::test {
namespace {

constexpr const char* kTpl = "Temporary popup template";

class MessageBarTest : public TopLayerFixture {
protected:
    void SetUp() override {
        TopLayerFixture::SetUp();
        G.DEVICE_TYPE = "ios";
        G.DEVICE_IS_TABLET = false;
    }
    // A floating button resting at y 500.
    LiftablePtr fab(std::optional<double> origY = 500.0, std::optional<bool> animating = false) {
        auto r = tav::Rect::create(stage->screens(), 300, 500, 40, 40);
        nodes.push_back(r);
        return Liftable::create(r, origY, animating);
    }
    static double y(const LiftablePtr& c) { return c->node.lock()->y(); }

    // Steps frame by frame to `ms`, returning the lowest y the control took.
    double minYUntil(const LiftablePtr& c, double ms) {
        double lo = std::numeric_limits<double>::infinity();
        while (loop.now() < ms) {
            // The last step is cut short so that the loop stops exactly at ms. A lower y is higher
            // on the screen, so the result is the highest point seen. If ms has already passed, no
            // step is made and infinity comes back.
            loop.advance(std::min(tav::Loop::kFrameMs, ms - loop.now()));
            lo = std::min(lo, y(c));
        }
        return lo;
    }
    std::vector<tav::NodePtr> nodes;
};

TEST_F(MessageBarTest, BarRisesHoldsLeavesAndIsCleanedUpOnTime) {
    struct Case {
        double seconds;
        double endMs;  // D + OVERLAY_ALERT_FADE_SPEED + 2
    } cases[] = {{2, 2362}, {2.5, 2862}, {1, 1362}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The loop's time runs on from case to case, so the checkpoints count from here.
        const double t0 = loop.now();
        const double D = c.seconds * 1000;
        displaySnackboxAlert(kTpl, nullptr, "Saved bookmark", c.seconds);
        auto bar = snackboxBar();
        auto text = std::dynamic_pointer_cast<tav::Text>(snackboxText());
        ASSERT_TRUE(bar && text);
        ASSERT_EQ(bar->parent(), stage->top());
        EXPECT_DOUBLE_EQ(bar->y(), H);
        EXPECT_DOUBLE_EQ(bar->width(), W);
        EXPECT_DOUBLE_EQ(bar->height(), 58);
        EXPECT_NEAR(bar->fill().r, 0.196, 1e-9);
        EXPECT_EQ(text->text(), "Saved bookmark");
        EXPECT_DOUBLE_EQ(text->x(), 22);
        EXPECT_NEAR(text->y(), H - 35.96, 1e-9);
        EXPECT_EQ(text->font(), "Roboto-Regular");
        EXPECT_DOUBLE_EQ(text->fontSize(), fontSizeAdjustForDevice(15));
        EXPECT_DOUBLE_EQ(text->boxWidth(), 0);  // one line
        EXPECT_DOUBLE_EQ(text->alpha(), 0);

        at(t0 + 100);
        EXPECT_NEAR(bar->y(), H - 57 * 0.5, 5);  // within a frame of half way
        EXPECT_DOUBLE_EQ(text->alpha(), 0);
        at(t0 + 217);
        // The bar is 58 high but rises 57, so its last unit stays below the screen's edge. Its
        // text appears only after the rise: still invisible at 100 ms, full at 317.
        EXPECT_DOUBLE_EQ(bar->y(), H - 57);
        at(t0 + 317);
        EXPECT_DOUBLE_EQ(text->alpha(), 1);
        at(t0 + D - 1);
        EXPECT_DOUBLE_EQ(bar->y(), H - 57);
        EXPECT_DOUBLE_EQ(text->alpha(), 1);
        at(t0 + D + 117);
        EXPECT_DOUBLE_EQ(bar->y(), H);
        EXPECT_DOUBLE_EQ(text->alpha(), 0);
        // The end step falls on an exact millisecond: for 2.5 s that is 2500 + 362 = 2862. One
        // millisecond earlier the bar is already off the screen but still alive.
        at(t0 + c.endMs - 1);
        EXPECT_TRUE(bar->isAlive());
        EXPECT_TRUE(snackboxEndPending());
        at(t0 + c.endMs);
        EXPECT_FALSE(bar->isAlive());
        EXPECT_FALSE(text->isAlive());
        EXPECT_EQ(snackboxBar(), nullptr);
        EXPECT_FALSE(snackboxEndPending());
    }
}

TEST_F(MessageBarTest, DefaultsToThreeSecondsAndSitsHigherOnAndroid) {
    G.DEVICE_TYPE = "android";
    // A duration that is not a number or is negative counts as 3 s, as does leaving it out, so the
    // bar goes at 3000 + 362 = 3362 ms.
    for (double bad : {std::nan(""), -1.0}) {
        const double t0 = loop.now();
        displaySnackboxAlert(kTpl, nullptr, "Network problem", bad);
        EXPECT_NEAR(snackboxText()->y(), H - 35.96 - 3, 1e-9);
        auto bar = snackboxBar();
        at(t0 + 3361);
        EXPECT_TRUE(bar->isAlive());
        at(t0 + 3362);
        EXPECT_FALSE(bar->isAlive());
    }
    displaySnackboxAlert(kTpl, nullptr, "Network problem");
    auto bar = snackboxBar();
    loop.advance(3362);
    EXPECT_FALSE(bar->isAlive());
}

TEST_F(MessageBarTest, NewMessageReplacesTheBarAtOnceAndKeepsItsFullTime) {
    displaySnackboxAlert(kTpl, nullptr, "first", 2.5);
    auto first = snackboxBar();
    at(1000);
    displaySnackboxAlert(kTpl, nullptr, "second", 2.5);
    EXPECT_FALSE(first->isAlive());  // gone without sliding
    auto second = snackboxBar();
    ASSERT_NE(second, first);
    EXPECT_EQ(std::dynamic_pointer_cast<tav::Text>(snackboxText())->text(), "second");
    at(2862);  // where the first bar's end step would have run
    EXPECT_TRUE(second->isAlive());
    EXPECT_DOUBLE_EQ(second->y(), H - 57);
    // The second bar was shown at 1000, so its end step comes at 3862. The end step of the first,
    // due at 2862, must not remove it.
    at(1000 + 2862 - 1);
    EXPECT_TRUE(second->isAlive());
    at(1000 + 2862);
    EXPECT_FALSE(second->isAlive());
}

TEST_F(MessageBarTest, LiftsAControlAndPutsItBack) {
    auto c = fab();
    displaySnackboxAlert(kTpl, nullptr, "Saved bookmark", 2, c);
    EXPECT_EQ(c->isAnimating, true);
    at(100);
    EXPECT_NEAR(y(c), 500 - 29, 1.5);
    at(217);
    EXPECT_DOUBLE_EQ(y(c), 442);
    at(1999);
    // Still fully lifted one millisecond before the message's 2 s are over. The return starts then
    // and is half done, 29 of 58, at 2100.
    EXPECT_DOUBLE_EQ(y(c), 442);
    at(2100);
    EXPECT_NEAR(y(c), 471, 1.5);  // on its way down
    at(2217);
    EXPECT_DOUBLE_EQ(y(c), 500);
    at(2361);
    // The control has been at rest since 2217, but the flag stays up until the end step at 2362.
    EXPECT_EQ(c->isAnimating, true);
    at(2362);
    EXPECT_EQ(c->isAnimating, false);
    at(2600);
    EXPECT_DOUBLE_EQ(y(c), 500);
}

TEST_F(MessageBarTest, ControlWithoutTheFlagIsLiftedFromItsSecondMessage) {
    auto c = fab(std::nullopt, std::nullopt);
    displaySnackboxAlert(kTpl, nullptr, "one", 1, c);
    // A control without the flag is left where it is. The end step then writes false, and that is
    // what lets the second message lift it.
    EXPECT_FALSE(c->isAnimating.has_value());
    EXPECT_DOUBLE_EQ(minYUntil(c, 1362), 500);  // not lifted
    EXPECT_EQ(c->isAnimating, false);           // but now it may be
    at(1600);
    displaySnackboxAlert(kTpl, nullptr, "two", 1, c);
    at(1817);
    EXPECT_DOUBLE_EQ(y(c), 442);
}

TEST_F(MessageBarTest, BareNodeHasOneLiftRecord) {
    auto r = tav::Rect::create(stage->screens(), 0, 300, 40, 40);
    auto rec = liftableFor(r);
    // A node gets one record, however often it is asked for. The messages below use the same one,
    // so what the first leaves in the flag is there for the second.
    EXPECT_EQ(liftableFor(r), rec);
    EXPECT_EQ(liftableFor(nullptr), nullptr);
    displaySnackboxAlert(kTpl, nullptr, "one", 1, tav::NodePtr(r));
    loop.advance(1400);
    EXPECT_DOUBLE_EQ(r->y(), 300);
    EXPECT_EQ(rec->isAnimating, false);
    displaySnackboxAlert(kTpl, nullptr, "two", 1, tav::NodePtr(r));
    loop.advance(217);
    EXPECT_DOUBLE_EQ(r->y(), 242);
}

// A second message taking the same control at any point of its lift lifts it
// from its resting place again: it never climbs higher than one lift, and it
// ends at rest.
TEST_F(MessageBarTest, RepeatedMessagesNeitherDriftNorOverlap) {
    struct Case {
        const char* what;
        double secondAt;
    } cases[] = {
        {"while rising", 100},       {"while held", 1000},           {"while going down", 2100},
        {"after going down", 2250},  {"during the end step's return", 2400},
    };
    for (bool withOrigY : {true, false}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (withOrigY ? " with origY" : " without origY"));
            const double t0 = loop.now();
            // A fresh control each round, with or without origY. Both must end at 500, so without
            // origY the resting place has to be remembered from before the first lift.
            auto c = fab(withOrigY ? std::optional<double>(500) : std::nullopt);
            displaySnackboxAlert(kTpl, nullptr, "one", 2, c);
            EXPECT_GE(minYUntil(c, t0 + k.secondAt), 442);
            displaySnackboxAlert(kTpl, nullptr, "two", 2, c);
            EXPECT_EQ(c->isAnimating, true);
            const double t1 = loop.now();
            at(t1 + 217);
            EXPECT_DOUBLE_EQ(y(c), 442);  // clear of the bar (top at 583), one lift high
            // Stops 10 ms before the second message's own return begins. A return left over from
            // the first message would have moved the control by now: in the "while held" case it
            // was due 1000 ms after the second message.
            EXPECT_GE(minYUntil(c, t1 + 1990), 442);
            EXPECT_DOUBLE_EQ(y(c), 442);
            at(t1 + 2362);
            EXPECT_EQ(c->isAnimating, false);
            at(t1 + 2700);
            EXPECT_DOUBLE_EQ(y(c), 500);
            // The remembered resting place is dropped once the control is back.
            EXPECT_FALSE(c->liftBase.has_value());
        }
    }
}

TEST_F(MessageBarTest, OwnerAnimatingFlagIsClearedAndControlPutAtOrigY) {
    auto c = fab(500.0, true);
    // The lift must start from 500 and not from here: 500 - 58 = 442, while starting from 520
    // would give 462.
    c->node.lock()->setY(520);  // the owner's own animation left it off its place
    displaySnackboxAlert(kTpl, nullptr, "one", 1, c);
    EXPECT_DOUBLE_EQ(y(c), 500);
    EXPECT_EQ(c->isAnimating, true);  // then lifted by this message
    at(217);
    EXPECT_DOUBLE_EQ(y(c), 442);
}

TEST_F(MessageBarTest, DismissRemovesTheBarAndCancelsTheEndStep) {
    auto c = fab();
    displaySnackboxAlert(kTpl, nullptr, "one", 2, c);
    auto bar = snackboxBar(), text = snackboxText();
    at(500);
    // Dismissing removes the nodes and cancels the end step, but not the control's own movement.
    // The flag therefore stays true, and the next message has to cope with that.
    dismissSnackboxAlert();
    EXPECT_FALSE(bar->isAlive());
    EXPECT_FALSE(text->isAlive());
    EXPECT_FALSE(snackboxEndPending());
    at(3000);
    EXPECT_DOUBLE_EQ(y(c), 500);          // its own return still ran
    EXPECT_EQ(c->isAnimating, true);      // no end step cleared it
    displaySnackboxAlert(kTpl, nullptr, "two", 1, c);  // and the next one still lifts it
    at(3217);
    EXPECT_DOUBLE_EQ(y(c), 442);
    dismissSnackboxAlert();
    dismissSnackboxAlert();  // twice is harmless
}

TEST_F(MessageBarTest, RemovedControlsAndMissingServicesAreHarmless) {
    auto c = fab();
    c->node.lock()->removeSelf();
    displaySnackboxAlert(kTpl, nullptr, "gone before", 1, c);
    EXPECT_EQ(c->isAnimating, false);
    loop.advance(1400);

    auto d = fab();
    displaySnackboxAlert(kTpl, nullptr, "gone during", 1, d);
    loop.advance(300);
    d->node.lock()->removeSelf();
    // Drops the fixture's own reference, so the weak pointer has nothing left to find when the end
    // step runs.
    nodes.clear();
    loop.advance(1200);  // the end step finds no node
    EXPECT_EQ(snackboxBar(), nullptr);

    // Without a current stage there is nowhere to put a bar, so none is made and no end step is
    // left waiting.
    tav::Stage::setCurrent(nullptr);
    displaySnackboxAlert(kTpl, nullptr, "no stage", 1, fab());
    EXPECT_EQ(snackboxBar(), nullptr);
    EXPECT_FALSE(snackboxEndPending());
}

} // namespace
} // namespace tavrin::test
