/*
 * Presses a button made of two looks by feeding touches to the input, and watches three things:
 * which look shows, what the callback hears and what reaches the node lying under the button. The
 * consume flag decides whether a touch goes on to that node or to a scroll view behind. Two tests
 * let a scroll view take the touch over, once from the callback and once by itself. The last one
 * covers the spinner, which turns with the loop's frames.
 */
#include "platform/ui/PressButton.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Spinner.h"

#include "UiFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace tav;
using namespace tav::ui;

namespace {

struct ButtonFixture : uitest::UiFixture {
    std::vector<std::string> calls;  // "began touch event", ...
    std::vector<std::string> below;  // touch phases seen by the node under the button
    std::shared_ptr<Rect> under;

    // The parent may be null, for a test that inserts the button into a scroll view afterwards.
    PressButtonPtr make(Group* parent, bool consume) {
        under = Rect::create(parent, 0, 0, 320, 300);
        // Returning false lets the touch go on, so this node only watches.
        under->addTouchListener([this](const TouchEvent& e) { return below.push_back(phaseName(e.phase)), false; });
        auto up = std::make_shared<Rect>(100, 50);
        auto down = std::make_shared<Rect>(100, 50);
        up->setName("up");
        down->setName("down");
        auto b = PressButton::create(
            parent, up, down, [this](const TouchEvent& e, const std::string& name) {
                calls.push_back(std::string(phaseName(e.phase)) + " " + name);
            },
            consume);
        // The looks are 100 by 50, so the button covers 50 to 150 across and 50 to 100 down, and a
        // touch at (100, 75) hits its middle.
        b->setPosition(50, 50);
        return b;
    }
};

} // namespace

TEST_F(ButtonFixture, PressedLookWhileTheFingerIsDownOnItAndEveryPhaseToTheCallback) {
    auto b = make(screen(), true);
    EXPECT_TRUE(b->defaultLook()->visible());
    EXPECT_FALSE(b->pressedLook()->visible());

    // Once the button has the focus it also gets moves that leave its area. That is how it can
    // drop the pressed look at y 250 and take it up again at y 80.
    input.touchBegan(100, 75);
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(b->pressedLook()->visible());
    EXPECT_FALSE(b->defaultLook()->visible());
    EXPECT_EQ(input.focus(), b.get());  // focus on "began"
    input.touchMoved(100, 250);         // off the button
    EXPECT_FALSE(b->isPressed());
    input.touchMoved(110, 80);          // back on it
    EXPECT_TRUE(b->isPressed());
    input.touchEnded(110, 80);
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(b->defaultLook()->visible());
    EXPECT_EQ(calls, (std::vector<std::string>{"began touch event", "moved touch event", "moved touch event",
                                               "ended touch event"}));
}

struct ConsumeCase {
    bool consume;
    // Phases the node under the button should see.
    std::vector<std::string> below;
};

class ButtonConsume : public ButtonFixture, public ::testing::WithParamInterface<ConsumeCase> {};

TEST_P(ButtonConsume, ConsumeFlagDecidesWhetherTheTouchGoesOn) {
    auto b = make(screen(), GetParam().consume);
    int taps = 0;
    under->addTapListener([&](const TouchEvent&) { return ++taps, true; });
    input.touchBegan(100, 75);
    input.touchEnded(100, 75);
    EXPECT_EQ(below, GetParam().below);
    EXPECT_EQ(calls.front(), "began touch event");
    EXPECT_EQ(taps, 1);  // the button takes no taps itself, whatever the flag
}

INSTANTIATE_TEST_SUITE_P(Flag, ButtonConsume,
                         ::testing::Values(ConsumeCase{true, {}}, ConsumeCase{false, {"began", "ended"}}),
                         [](const auto& info) { return std::string(info.param.consume ? "Consumes" : "PassesOn"); });

TEST_F(ButtonFixture, HandedOverTouchCancelsThePress) {
    ScrollViewOptions o;
    o.width = 320, o.height = 480;
    auto view = ScrollView::create(screen(), o);
    view->insert(std::make_shared<Rect>(320, 2000));
    auto b = make(nullptr, true);
    view->insert(b);
    // Replaces the callback given in make, so calls holds bare phase names here.
    b->setCallback([&](const TouchEvent& e, const std::string&) {
        calls.push_back(phaseName(e.phase));
        // The move from 75 to 65 is 10 points, past the threshold of 5. The view takes the touch
        // while the callback runs, so "cancelled" arrives before touchMoved returns.
        if (e.phase == TouchPhase::Moved && std::abs(e.y - e.yStart) > 5) view->takeFocus(e);
    });
    input.touchBegan(100, 75);
    input.touchMoved(100, 65);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "moved", "cancelled"}));
    input.touchMoved(100, 25);
    // Counted from 65, where the touch was handed over, not from 75 where it began.
    EXPECT_DOUBLE_EQ(view->getContentPosition().y, -40);
}

TEST_F(ButtonFixture, ButtonThatPassesTheTouchOnLetsAScrollViewBehindTakeTheDrag) {
    ScrollViewOptions o;
    o.width = 320, o.height = 480;
    auto view = ScrollView::create(screen(), o);
    view->insert(std::make_shared<Rect>(320, 2000));
    auto b = make(nullptr, false);
    view->insert(b);
    input.touchBegan(100, 75);
    // The button saw "began" and shows its pressed look although the view behind got the focus. It
    // notices the loss only with the next frame.
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(input.focus(), view.get());
    frames(1);
    EXPECT_FALSE(b->isPressed());  // another node holds the touch now
    input.touchMoved(100, 35);
    EXPECT_DOUBLE_EQ(view->getContentPosition().y, -40);
}

TEST_F(ButtonFixture, TintAlphaAndBadLooks) {
    auto b = make(screen(), true);
    b->setTint(Color{1, 0, 0, 1});
    EXPECT_EQ(b->defaultLook()->fill(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b->pressedLook()->fill(), (Color{1, 0, 0, 1}));
    b->setAlpha(0.65);
    EXPECT_DOUBLE_EQ(b->alpha(), 0.65);
    // A button needs both looks; without one, or when the image files are missing, none is made.
    EXPECT_EQ(PressButton::create(screen(), nullptr, std::make_shared<Rect>(1, 1)), nullptr);
    EXPECT_EQ(PressButton::fromFiles(screen(), fs::Dir::Resources, "no-such.png", "no-such-either.png"), nullptr);
}

TEST_F(ButtonFixture, SpinnerTurnsOnTheClockAndHoldsWhenStopped) {
    auto s = Spinner::create(screen(), 160, 240, SpinnerOptions{});
    frames(5);
    EXPECT_EQ(s->rotation(), 0);  // not spinning until started
    s->start();
    EXPECT_TRUE(s->isSpinning());
    loop.advance(15 * Loop::kFrameMs);  // a quarter of a 1000 ms turn
    EXPECT_NEAR(s->rotation(), 90, 1e-6);
    s->stop();
    frames(10);
    EXPECT_NEAR(s->rotation(), 90, 1e-6);
    // Starting again goes on from the angle it held: 30 frames are 500 ms, half a turn, so 90
    // becomes 270.
    s->start();
    loop.advance(30 * Loop::kFrameMs);
    EXPECT_NEAR(s->rotation(), 270, 1e-6);
    s->hide();
    EXPECT_FALSE(s->isSpinning());
    EXPECT_FALSE(s->visible());
    // hide() has stopped it for good: showing it again does not start it.
    s->show();
    EXPECT_TRUE(s->visible());
    EXPECT_FALSE(s->isSpinning());
}
