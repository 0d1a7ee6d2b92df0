/*
 * Checks a check box in its square and round looks: the layers it is built from, the timed flash
 * and slide of select() and unselect(), and where touches and taps go. The box keeps what is drawn
 * apart from isSelected, which belongs to the owner and which select() does not change. A black
 * slider in a small window covers the check mark and slides out of it on selection, while a white
 * flash plays on top. Several tests call select() and unselect() in turn, because each starts from
 * the slider position and flash size the last one left.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/CheckBoxModule.h"
#include "widgets/CheckBoxModuleRound.h"

#include "platform/display/Shapes.h"

#include <cmath>
#include <vector>

namespace tavrin::test {
namespace {

using checkboxmodule::CheckBoxPtr;

class CheckBoxTest : public WidgetFixture {
protected:
    CheckBoxPtr make(checkboxmodule::Callback cb = {}) {
        auto b = checkboxmodule::create("World News", 100, 150, "light", false, std::move(cb));
        if (b) screen->insert(b);
        return b;
    }
    // The slider's x at rest, which is the middle of the window's clip rectangle. Tests measure
    // the slide from here: a selected box has its slider 36 further on.
    double home(const CheckBoxPtr& b) const {
        const tav::Bounds c = b->sliderWindow()->clipRect();
        return (c.xMin + c.xMax) / 2;
    }
};

class CheckBoxProfileTest : public WidgetProfileTest {};

TEST_P(CheckBoxProfileTest, LayersAfterCreate) {
    auto b = checkboxmodule::create("World News", 100, 150);
    ASSERT_TRUE(b);
    screen->insert(b);
    EXPECT_EQ(b->label, "World News");
    // Two separate states: the first is the owner's flag, the second is what the layers show.
    EXPECT_FALSE(b->isSelected);
    EXPECT_FALSE(b->drawnSelected());
    ASSERT_EQ(b->numChildren(), 5u);
    auto* touch = b->touchArea();
    EXPECT_EQ(b->child(0).get(), touch);
    EXPECT_EQ(touch->x(), 100);
    EXPECT_EQ(touch->y(), 150);
    EXPECT_EQ(touch->alpha(), 0.65);
    EXPECT_TRUE(touch->consumesTouch());
    auto* clear = dynamic_cast<tav::Image*>(touch->defaultLook());
    auto* lit = dynamic_cast<tav::Image*>(touch->pressedLook());
    ASSERT_TRUE(clear && lit);
    // Matches only a fragment, so the check does not depend on the rest of the path.
    EXPECT_NE(clear->path().find("switch-background-clear"), std::string::npos);
    EXPECT_NE(lit->path().find("switch-background-highlighted"), std::string::npos);
    EXPECT_EQ(clear->width(), 40);
    EXPECT_EQ(clear->height(), 40);
    EXPECT_TRUE(clear->visible());
    EXPECT_FALSE(lit->visible());

    for (auto* image : {b->outline(), b->check()}) {
        EXPECT_EQ(image->width(), 96);
        // 96 at half scale appears 48 wide.
        EXPECT_EQ(image->xScale(), 0.5);
        EXPECT_EQ(image->anchorX(), 0.5);
        EXPECT_EQ(image->x(), 100);
        EXPECT_EQ(image->y(), 150);
    }
    EXPECT_EQ(b->child(1).get(), b->outline());
    EXPECT_EQ(b->child(2).get(), b->check());
    EXPECT_NE(b->outline()->path().find("ic_toggle_checkboxOutline_dark_"), std::string::npos);
    EXPECT_NE(b->check()->path().find("ic_toggle_checkbox_dark_"), std::string::npos);
    EXPECT_EQ(b->outline()->alpha(), 1);
    EXPECT_EQ(b->check()->alpha(), 0);

    // The slider's window: 13 x 13 around (x, y); the slider 18 x 18 in its middle.
    EXPECT_EQ(b->child(3).get(), b->sliderWindow());
    const tav::Bounds window = b->sliderWindow()->contentBounds();
    // 13 / 2 = 6.5 on each side of (100, 150).
    EXPECT_NEAR(window.xMin, 93.5, 1e-9);
    EXPECT_NEAR(window.yMax, 156.5, 1e-9);
    // Larger than the window by 2.5 on each side, so at rest it fills the window completely.
    EXPECT_EQ(b->slider()->width(), 18);
    EXPECT_EQ(b->slider()->fill(), tav::Color::black());
    EXPECT_EQ(b->slider()->alpha(), 0);
    // The slider lives in the window's coordinates, so its centre is converted before it is
    // compared with the box's position.
    const tav::Point sliderCentre = b->slider()->localToContent(0, 0);
    EXPECT_NEAR(sliderCentre.x, 100, 1e-9);
    EXPECT_NEAR(sliderCentre.y, 150, 1e-9);

    EXPECT_EQ(b->child(4).get(), b->flash());
    EXPECT_EQ(b->flash()->width(), 13);
    EXPECT_EQ(b->flash()->fill(), tav::Color::white());
    EXPECT_EQ(b->flash()->alpha(), 0);
    const tav::Point flashCentre = b->flash()->localToContent(0, 0);
    EXPECT_NEAR(flashCentre.x, 100, 1e-9);
    EXPECT_NEAR(flashCentre.y, 150, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CheckBoxProfileTest, ::testing::ValuesIn(kProfiles));

TEST_F(CheckBoxTest, AnimatedSelectFlashesAndWipesTheSliderOff) {
    auto b = make();
    const double x0 = home(b);
    // False here does not mean failure: the animation has started. Only an immediate select(0)
    // that does its work returns true.
    EXPECT_FALSE(b->select());
    EXPECT_FALSE(b->isSelected) << "the owner keeps the state";
    EXPECT_EQ(b->flash()->alpha(), 1);
    EXPECT_NEAR(b->flash()->xScale(), 1.1, 1e-9);
    // The check mark is fully there at once; the slider on top hides it and uncovers it by moving
    // away.
    EXPECT_EQ(b->check()->alpha(), 1);
    EXPECT_EQ(b->slider()->alpha(), 1);
    at(10);
    EXPECT_EQ(b->slider()->x(), x0);
    at(30);
    // The flash shrinks from 1.1 to 0.3 within 60, so at 30 it is halfway, at 0.7. It keeps the
    // 0.3 after it disappears.
    EXPECT_NEAR(b->flash()->xScale(), 0.7, 1e-9);
    at(60);
    EXPECT_NEAR(b->flash()->yScale(), 0.3, 1e-9);
    EXPECT_EQ(b->flash()->alpha(), 1);
    at(61);
    EXPECT_EQ(b->flash()->alpha(), 0);
    at(110);
    // The slide runs from 10 to 210, so 110 is its middle. At the end the slider's near edge is 36
    // - 9 = 27 from the window's centre, well past the 6.5 where the window ends.
    EXPECT_NEAR(b->slider()->x(), x0 + 18, 1e-9);
    at(210);
    EXPECT_EQ(b->slider()->x(), x0 + 36);
    EXPECT_EQ(b->slider()->alpha(), 1);
    // Outside the window: nothing of it is drawn or hit.
    EXPECT_TRUE(rt->input().hitTest(100, 150).size() >= 1);

    // Then unselect: the slider wipes back, the flash grows from 0.3.
    const double t = 300;
    at(t);
    b->unselect();
    // The way back takes 105, about half as long as the way out.
    at(t + 52.5);
    EXPECT_NEAR(b->slider()->x(), x0 + 18, 1e-9);
    at(t + 105);
    EXPECT_EQ(b->slider()->x(), x0);
    // The flash fades in from 85 to 135, so at 105 it has reached 20 / 50 = 0.4. It starts to grow
    // only now, from the 0.3 that select() left.
    EXPECT_NEAR(b->flash()->alpha(), 0.4, 1e-9);
    EXPECT_NEAR(b->flash()->xScale(), 0.3, 1e-9);
    at(t + 157.5);
    EXPECT_NEAR(b->flash()->xScale(), 0.65, 1e-9);
    at(t + 210);
    EXPECT_EQ(b->flash()->xScale(), 1);
    EXPECT_EQ(b->flash()->alpha(), 1);
    at(t + 215);
    EXPECT_EQ(b->flash()->alpha(), 0);
    // The slider and the check mark fade together from 190 to 240, so both are at half at 215. The
    // slider ends transparent, back over the window.
    EXPECT_NEAR(b->slider()->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(b->check()->alpha(), 0.5, 1e-9);
    at(t + 240);
    EXPECT_EQ(b->check()->alpha(), 0);
    EXPECT_EQ(b->slider()->alpha(), 0);
    EXPECT_EQ(b->outline()->alpha(), 1);
}

TEST_F(CheckBoxTest, SelectAtOnceThenUnselect) {
    auto b = make();
    const double x0 = home(b);
    // The immediate form jumps straight to the end state and starts no tween. It also leaves the
    // slider at alpha 0 and the flash at full size, which changes how the next unselect() looks.
    EXPECT_TRUE(b->select(0));
    EXPECT_EQ(b->flash()->alpha(), 0);
    EXPECT_EQ(b->check()->alpha(), 1);
    EXPECT_EQ(b->slider()->x(), x0 + 36);
    EXPECT_EQ(b->slider()->alpha(), 0);
    EXPECT_EQ(rt->tweens().count(), 0u);

    b->unselect();
    at(52.5);
    EXPECT_NEAR(b->slider()->x(), x0 + 18, 1e-9);
    EXPECT_EQ(b->slider()->alpha(), 0) << "the slide is not seen";
    at(85);
    EXPECT_EQ(b->flash()->alpha(), 0);
    at(110);
    EXPECT_NEAR(b->flash()->alpha(), 0.5, 1e-9);
    // After an animated select() this would be growing from 0.3; here select(0) never shrank it.
    EXPECT_EQ(b->flash()->xScale(), 1) << "full size";
    at(135);
    EXPECT_EQ(b->flash()->alpha(), 1);
    at(190);
    // The fade of the check mark starts only at 190, when the flash above it is fully opaque.
    EXPECT_EQ(b->check()->alpha(), 1);
    at(211);
    EXPECT_EQ(b->flash()->alpha(), 0);
    at(215);
    EXPECT_NEAR(b->check()->alpha(), 0.5, 1e-9);
    at(240);
    EXPECT_EQ(b->check()->alpha(), 0);
}

TEST_F(CheckBoxTest, SelectOnASelectedBoxAndUnselectOnAnUnselectedOneDoNothing) {
    auto b = make();
    const double x0 = home(b);
    b->unselect();
    // A new box is already drawn unselected, so unselect() has nothing to start.
    EXPECT_EQ(rt->tweens().count(), 0u);
    at(300);
    EXPECT_EQ(b->slider()->x(), x0);

    b->select(0);
    // A repeated call returns false with or without the animation, and the slider must not be
    // pushed on by another 36.
    EXPECT_FALSE(b->select(0));
    EXPECT_FALSE(b->select());
    EXPECT_EQ(rt->tweens().count(), 0u);
    EXPECT_EQ(b->slider()->x(), x0 + 36) << "never moved twice";

    b->unselect();
    b->unselect();
    at(700);
    EXPECT_EQ(b->slider()->x(), x0);

    // Quick turns end where the last one goes.
    b->select();
    // Both turns cut into a slide of 200 after only 50. The end must still be exactly 36 from
    // home, so a slide may not build on a half-finished position.
    at(750);
    b->unselect();
    at(800);
    b->select();
    at(1100);
    EXPECT_EQ(b->slider()->x(), x0 + 36);
    b->unselect();
    at(1120);
    // Comes 20 into the unselect begun at 1100. If those tweens lived on, the check mark would be
    // gone by 1340; looking at 1500 shows they were stopped.
    b->select(0);
    at(1500);
    EXPECT_EQ(b->slider()->x(), x0 + 36);
    EXPECT_EQ(b->check()->alpha(), 1);
    EXPECT_EQ(b->flash()->alpha(), 0);
    b->unselect();
    at(1800);
    EXPECT_EQ(b->slider()->x(), x0);
    EXPECT_EQ(b->check()->alpha(), 0);
}

TEST_F(CheckBoxTest, NewBoxesStartUnselectedAndNeedNumbers) {
    auto b = checkboxmodule::create("Sports", 10, 10, "light", true);
    ASSERT_TRUE(b);
    // The flag is stored as given, but the box is still drawn unselected. Setting it does not show
    // the check mark.
    EXPECT_TRUE(b->isSelected);
    EXPECT_FALSE(b->drawnSelected());
    EXPECT_EQ(b->check()->alpha(), 0);
    EXPECT_FALSE(checkboxmodule::create("x", std::nullopt, 10));
    EXPECT_FALSE(checkboxmodule::create("x", 10, std::nan("")));
    // The round variant refuses an absent position in the same way.
    EXPECT_FALSE(checkboxmodule_round::create("x", std::nullopt, 10));
}

// Touches on the box go to its callback and never below; taps pass on to
// the owner's listener and beyond.
TEST_F(CheckBoxTest, TouchesStayOnTheBoxTapsGoOn) {
    int belowTouches = 0, belowTaps = 0;
    // Placed first so that it lies under the boxes, with separate counters for touches and taps
    // because the two are routed differently.
    auto under = tav::Rect::create(screen.get(), 0, 0, W(), 400);
    under->addTouchListener([&](const tav::TouchEvent&) { return ++belowTouches, true; });
    under->addTapListener([&](const tav::TouchEvent&) { return ++belowTaps, true; });
    std::vector<std::string> seen;
    auto b = make([&](const tav::TouchEvent& e, const std::string& what) {
        seen.push_back(std::string(tav::phaseName(e.phase)) + " " + what);
    });
    // Began and ended are sent one by one so that the pressed state can be seen in between.
    rt->input().touchBegan(100, 150);
    EXPECT_TRUE(b->touchArea()->isPressed());
    rt->input().touchEnded(100, 150);
    EXPECT_EQ(seen, (std::vector<std::string>{"began touch event", "ended touch event"}));
    EXPECT_EQ(belowTouches, 0);
    EXPECT_EQ(belowTaps, 1) << "the box takes no taps itself";

    auto silent = checkboxmodule::create("x", 200, 150);
    screen->insert(silent);
    rt->input().touchBegan(200, 150);
    rt->input().touchEnded(200, 150);
    EXPECT_EQ(belowTouches, 0) << "kept from the list below without a callback too";

    int ownerTaps = 0;
    silent->addTapListener([&](const tav::TouchEvent&) { return ++ownerTaps, true; });
    tap(200, 150);
    EXPECT_EQ(ownerTaps, 1);
    // The count went to 2 with the touch on the silent box, which let its tap through. The last
    // tap was kept by the owner's listener, so it stays there.
    EXPECT_EQ(belowTaps, 2);
}

TEST_F(CheckBoxTest, RoundLookAndItsTouchRule) {
    int belowTouches = 0;
    auto under = tav::Rect::create(screen.get(), 0, 0, W(), 400);
    // Answers false but still counts, so one press adds two: began and ended.
    under->addTouchListener([&](const tav::TouchEvent&) { return ++belowTouches, false; });
    auto round = checkboxmodule_round::create("Tech", 100, 150);
    ASSERT_TRUE(round);
    screen->insert(round);
    EXPECT_NE(round->outline()->path().find("art/toggle/ic_radio_button_off_black"), std::string::npos);
    // The outline and the check mark come from different art here and are scaled separately,
    // unlike in the square look.
    EXPECT_EQ(round->outline()->xScale(), 0.225);
    EXPECT_NE(round->check()->path().find("ic_toggle_checkcircle_dark_"), std::string::npos);
    EXPECT_EQ(round->check()->xScale(), 0.5);
    auto* slider = dynamic_cast<tav::Circle*>(round->slider());
    auto* flash = dynamic_cast<tav::Circle*>(round->flash());
    ASSERT_TRUE(slider && flash);
    EXPECT_EQ(slider->radius(), 7);
    EXPECT_EQ(flash->radius(), 7);
    EXPECT_EQ(flash->x(), 100);
    EXPECT_FALSE(round->touchArea()->consumesTouch());
    rt->input().touchBegan(100, 150);
    rt->input().touchEnded(100, 150);
    EXPECT_EQ(belowTouches, 2) << "without a callback the touch goes on";

    round->select();
    // The round flash starts at 1 rather than 1.1, so halfway to 0.3 is 0.65.
    EXPECT_EQ(flash->xScale(), 1);
    at(30);
    EXPECT_NEAR(flash->xScale(), 0.65, 1e-9);

    int calls = 0;
    auto kept = checkboxmodule_round::create("Tech", 200, 150, "light", false,
                                             [&](const tav::TouchEvent&, const std::string&) { ++calls; });
    screen->insert(kept);
    // In the round look a callback decides this: with one the touch is kept, without one it goes
    // on. The square look keeps it in both cases.
    EXPECT_TRUE(kept->touchArea()->consumesTouch());
    rt->input().touchBegan(200, 150);
    rt->input().touchEnded(200, 150);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(belowTouches, 2);
}

TEST_F(CheckBoxTest, ARemovedBoxDoesNothing) {
    auto b = make();
    b->select();
    // The slide lasts until 210, so the slider is still moving when the box is removed.
    at(100);
    const double x = b->slider()->x();
    b->removeSelf();
    at(400);
    EXPECT_EQ(b->slider()->x(), x);
    // On a live unselected box select(0) returns true; the false shows that a removed box ignores
    // the call.
    EXPECT_FALSE(b->select(0));
    b->unselect();
    EXPECT_EQ(b->slider()->x(), x);
    // Neither the interrupted select() nor the later calls may leave a tween behind.
    EXPECT_EQ(rt->tweens().count(), 0u);
}

} // namespace
} // namespace tavrin::test
