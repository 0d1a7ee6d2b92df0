/*
 * Checks a group of radio buttons: the parts it builds, the look of a chosen and an unchosen
 * button, and the animations between the two. Tests choose a button through select, which reports
 * nothing and leaves other choices alone, or through a tap, which reports the index and clears
 * every other choice. Each button is a stack of six parts that share one centre, and a choice
 * fades or scales those parts over a few hundred milliseconds. The tests therefore look at moments
 * during an animation as well as after it, and also at choices that cut an earlier animation
 * short.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/RadioButtons.h"

#include "platform/display/Shapes.h"

#include <cmath>
#include <vector>

namespace tavrin::test {
namespace {

using radiobuttons::RadioButtonsPtr;

const tav::Color kOrange{0.961, 0.498, 0.090};

struct Report {
    int index;
    std::string what;
};

class RadioButtonsTest : public WidgetFixture {
protected:
    // Builds a group centred on x = 100 with the buttons 50 apart, so buttons 1, 2 and 3 sit at y
    // = 200, 250 and 300, where the tests tap. Choices made by a tap are collected in reports. The
    // group goes on the screen above whatever was put there before, which the tests with a
    // listener underneath depend on.
    RadioButtonsPtr make(int count = 3, radiobuttons::TouchCallback touch = {}) {
        auto r = radiobuttons::create([this](const tav::TouchEvent&, const std::string& what,
                                             int i) { reports.push_back({i, what}); },
                                      count, 50, 100, 200, kOrange.r, kOrange.g, kOrange.b, std::move(touch));
        if (r) screen->insert(r);
        return r;
    }
    // Button i at rest in the selected (true) or unselected look.
    static void expectLook(const RadioButtonsPtr& r, int i, bool selected) {
        SCOPED_TRACE("button " + std::to_string(i));
        const auto& b = r->button(i);
        EXPECT_EQ(b.on->alpha(), selected ? 1 : 0);
        EXPECT_EQ(b.off->alpha(), selected ? 0 : 1);
        // The off ring keeps the group's colour while it is hidden behind the chosen look, and has
        // to be black again once the button loses the choice.
        EXPECT_EQ(b.off->fill(), selected ? r->colour() : tav::Color::black());
        // The dot shows only while a change is running. In both resting looks it is hidden, and
        // the on ring carries the mark.
        EXPECT_EQ(b.dot->alpha(), 0);
    }
    std::vector<int> indices() const {
        std::vector<int> v;
        for (const auto& rep : reports) v.push_back(rep.index);
        return v;
    }
    std::vector<Report> reports;
};

class RadioButtonsProfileTest : public WidgetProfileTest {};

TEST_P(RadioButtonsProfileTest, PartsOfEveryButtonAfterCreate) {
    // Built without callbacks, so the parts are seen in the state that create leaves them in.
    auto r = radiobuttons::create({}, 3, 50, 100, 200, kOrange.r, kOrange.g, kOrange.b);
    ASSERT_TRUE(r);
    screen->insert(r);
    ASSERT_EQ(r->count(), 3);
    ASSERT_EQ(r->numChildren(), 18u);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const auto& b = r->button(i);
        const double y = 200 + (i - 1) * 50.0;
        // Each button adds six children in a row, so button 2 owns children 6 to 11. The order is
        // also the stacking order: hit lies at the bottom and ring on top, where it meets a touch
        // first.
        const std::size_t base = static_cast<std::size_t>(i - 1) * 6;
        EXPECT_EQ(r->child(base).get(), b.hit.get());
        EXPECT_EQ(r->child(base + 1).get(), b.off.get());
        EXPECT_EQ(r->child(base + 2).get(), b.on.get());
        EXPECT_EQ(r->child(base + 3).get(), b.dot.get());
        EXPECT_EQ(r->child(base + 4).get(), b.flash.get());
        EXPECT_EQ(r->child(base + 5).get(), b.ring.get());
        EXPECT_FALSE(b.selected);

        for (auto* button : {b.hit.get(), b.ring.get()}) {
            EXPECT_EQ(button->x(), 100);
            EXPECT_EQ(button->y(), y);
            EXPECT_EQ(button->alpha(), 0.65);
            EXPECT_EQ(button->defaultLook()->width(), 45);
            EXPECT_EQ(button->defaultLook()->height(), 45);
            EXPECT_NE(dynamic_cast<tav::Image*>(button->defaultLook())->path().find("switch-background-clear"),
                      std::string::npos);
        }
        EXPECT_NE(dynamic_cast<tav::Image*>(b.hit->pressedLook())->path().find("switch-background-highlighted"),
                  std::string::npos);
        EXPECT_NE(dynamic_cast<tav::Image*>(b.ring->pressedLook())->path().find("switch-background-white"),
                  std::string::npos);
        EXPECT_EQ(b.hit->defaultLook()->fill(), tav::Color::white());
        EXPECT_EQ(b.ring->defaultLook()->fill(), r->colour());
        // With nobody to tell, the ring must let touches go on, or a list under the buttons could
        // not be dragged from there.
        EXPECT_FALSE(b.ring->consumesTouch()) << "no touch callback";

        EXPECT_NE(b.off->path().find("ic_radio_button_off_white_"), std::string::npos);
        EXPECT_NE(b.on->path().find("ic_radio_button_on_white_"), std::string::npos);
        for (auto* img : {b.off.get(), b.on.get()}) {
            EXPECT_EQ(img->width(), 96);
            EXPECT_EQ(img->height(), 96);
            // The part's own origin, turned into screen coordinates, has to be the button's centre
            // whatever scale the part has.
            const tav::Point c = img->localToContent(0, 0);
            EXPECT_NEAR(c.x, 100, 1e-9);
            EXPECT_NEAR(c.y, y, 1e-9);
        }
        EXPECT_EQ(b.off->xScale(), 0.26);
        // The on ring is drawn 5 percent larger than the off ring: 0.26 * 1.05 = 0.273. The
        // comparison is a near one because this is a rounded product.
        EXPECT_NEAR(b.on->xScale(), 0.273, 1e-12);
        EXPECT_NEAR(b.on->contentBounds().width(), 96 * 0.273, 1e-9);
        EXPECT_EQ(b.off->fill(), tav::Color::black());
        EXPECT_EQ(b.off->alpha(), 1);
        EXPECT_EQ(b.on->fill(), r->colour());
        EXPECT_EQ(b.on->alpha(), 0);

        EXPECT_EQ(b.dot->radius(), 6);
        // The scale the dot is built with. A choice starts it from 0.2 instead, but it is hidden
        // until then.
        EXPECT_EQ(b.dot->xScale(), 0.22);
        EXPECT_EQ(b.flash->radius(), 21);
        EXPECT_EQ(b.flash->xScale(), 1);
        for (auto* disc : {b.dot.get(), b.flash.get()}) {
            EXPECT_EQ(disc->fill(), r->colour());
            EXPECT_EQ(disc->alpha(), 0);
            const tav::Point c = disc->localToContent(0, 0);
            EXPECT_NEAR(c.x, 100, 1e-9);
            EXPECT_NEAR(c.y, y, 1e-9);
        }
    }
}

// Runs the check of the parts once for each profile in the list.
INSTANTIATE_TEST_SUITE_P(Profiles, RadioButtonsProfileTest, ::testing::ValuesIn(kProfiles));

// A missing, infinite or NaN count, spacing or position gives no group at all, and so does a count
// above the limit. A count that is merely low or broken is adjusted: -2 becomes an empty group and
// 2.7 becomes two buttons.
TEST_F(RadioButtonsTest, ArgumentsThatMakeNoButtons) {
    EXPECT_FALSE(radiobuttons::create({}, std::nullopt, 50, 100, 200));
    EXPECT_FALSE(radiobuttons::create({}, 3, 50, std::nullopt, 200));
    EXPECT_FALSE(radiobuttons::create({}, 3, 50, 100, std::nan("")));
    EXPECT_FALSE(radiobuttons::create({}, INFINITY, 50, 100, 200));
    EXPECT_FALSE(radiobuttons::create({}, 3, std::nullopt, 100, 200)) << "no spacing: nowhere to put the buttons";
    EXPECT_FALSE(radiobuttons::create({}, radiobuttons::kMaxButtons + 1, 50, 100, 200));

    auto none = radiobuttons::create({}, 0, 50, 100, 200);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->numChildren(), 0u);
    EXPECT_EQ(radiobuttons::create({}, -2, 50, 100, 200)->count(), 0);
    EXPECT_EQ(radiobuttons::create({}, 2.7, 50, 100, 200)->count(), 2);

    auto white = radiobuttons::create({}, 1, 50, 100, 200);
    EXPECT_EQ(white->colour(), tav::Color::white());
    EXPECT_EQ(white->button(1).dot->fill(), tav::Color::white());
    EXPECT_EQ(white->button(1).flash->fill(), tav::Color::white());
    EXPECT_EQ(white->button(1).ring->defaultLook()->fill(), tav::Color::white());
    // Each colour channel falls back on its own: the missing green and the NaN blue become 1,
    // while the red of 0.5 stays.
    EXPECT_EQ(radiobuttons::create({}, 1, 50, 100, 200, 0.5, std::nullopt, std::nan(""))->colour(),
              tav::Color(0.5, 1, 1));
}

TEST_F(RadioButtonsTest, SelectGrowsTheDotThenShowsTheOnRing) {
    auto r = make();
    r->select(2);
    const auto& b = r->button(2);
    EXPECT_TRUE(b.selected);
    EXPECT_EQ(b.off->fill(), kOrange);
    EXPECT_EQ(b.dot->alpha(), 1);
    EXPECT_EQ(b.dot->xScale(), 0.2);
    EXPECT_EQ(b.on->alpha(), 0);
    // The dot grows evenly from 0.2 to 1 in 250 ms, so half way it is 0.2 + 0.8 / 2 = 0.6. The on
    // ring appears only when the growth is complete, one step after 249.
    at(125);
    EXPECT_NEAR(b.dot->xScale(), 0.6, 1e-9);
    EXPECT_NEAR(b.dot->yScale(), 0.6, 1e-9);
    EXPECT_EQ(b.off->alpha(), 1);
    at(249);
    EXPECT_EQ(b.on->alpha(), 0);
    at(250);
    EXPECT_EQ(b.dot->xScale(), 1);
    expectLook(r, 2, true);
    expectLook(r, 1, false);
    EXPECT_TRUE(reports.empty()) << "select reports nothing";
}

TEST_F(RadioButtonsTest, SelectAndLabelsIgnoreIndicesThatAreNoButton) {
    auto r = make();
    // Buttons count from 1, so 0 is no button, and 4 is past the last. An index of 1.5 is refused
    // and not rounded, although create does cut a broken count down.
    for (std::optional<double> i : {std::optional<double>(0), std::optional<double>(4), std::optional<double>(1.5),
                                    std::optional<double>(std::nan("")), std::optional<double>()}) {
        r->select(i);
        EXPECT_FALSE(r->addLabel(i, std::string("Label"), 150, "Roboto-Regular", 16));
    }
    EXPECT_FALSE(r->addLabel(1, std::nullopt, 150, "Roboto-Regular", 16));
    EXPECT_FALSE(r->addLabel(1, std::string("Label"), std::nullopt, "Roboto-Regular", 16));
    EXPECT_FALSE(r->addLabel(1, std::string("Label"), 150, "Roboto-Regular", std::nan("")));
    EXPECT_EQ(r->numChildren(), 18u);
    // A refused index must not even start an animation.
    EXPECT_EQ(rt->tweens().count(), 0u);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(r->button(i).selected);
}

TEST_F(RadioButtonsTest, ATapChoosesTheButtonAndUnselectsEveryOtherChosenOne) {
    auto r = make();
    // select leaves earlier choices in place, so two buttons are chosen at once here. That is how
    // the test shows that a tap clears all of them and not just the latest.
    r->select(1);
    r->select(2);
    at(300);
    expectLook(r, 1, true);
    expectLook(r, 2, true);

    tap(100, 300);  // button 3
    EXPECT_EQ(indices(), std::vector<int>{3});
    EXPECT_EQ(reports[0].what, "radio button tap");
    for (int i : {1, 2}) {
        const auto& b = r->button(i);
        EXPECT_FALSE(b.selected);
        EXPECT_EQ(b.off->fill(), tav::Color::black());
        // Straight after the tap the losing buttons show their dot at full size again, ready to
        // shrink.
        EXPECT_EQ(b.dot->alpha(), 1);
        EXPECT_EQ(b.dot->xScale(), 1);
    }
    EXPECT_TRUE(r->button(3).selected);
    EXPECT_EQ(r->button(3).flash->alpha(), 0.65);
    // The losers shrink from 1 to 0.2 in 185 ms and are at 0.6 half way, with the on ring still
    // showing. The winner grows over 250 ms and has reached 0.2 + 0.8 * 0.37 = 0.496, while its
    // flash fades over 275 ms from 0.65 to about 0.431.
    at(300 + 92.5);
    EXPECT_NEAR(r->button(1).dot->xScale(), 0.6, 1e-9);
    EXPECT_EQ(r->button(1).on->alpha(), 1);
    EXPECT_NEAR(r->button(3).dot->xScale(), 0.2 + 0.8 * 92.5 / 250, 1e-9);
    EXPECT_NEAR(r->button(3).flash->alpha(), 0.65 * (1 - 92.5 / 275), 1e-9);
    at(300 + 185);
    expectLook(r, 1, false);
    expectLook(r, 2, false);
    at(300 + 250);
    expectLook(r, 3, true);
    at(300 + 275);
    EXPECT_EQ(r->button(3).flash->alpha(), 0);
}

TEST_F(RadioButtonsTest, ATapOnTheChosenButtonOnlyFlashesIt) {
    int below = 0;
    // Created before the group and so beneath it. It counts the taps that the buttons let through.
    auto under = tav::Rect::create(screen.get(), 0, 0, W(), 400);
    under->addTapListener([&](const tav::TouchEvent&) { return ++below, true; });
    auto r = make();
    tap(100, 250);
    at(300);
    EXPECT_EQ(indices(), std::vector<int>{2});
    tap(100, 250);
    EXPECT_EQ(indices(), std::vector<int>{2}) << "nothing new to report";
    EXPECT_EQ(r->button(2).flash->alpha(), 0.65);
    EXPECT_EQ(rt->tweens().countFor(r->button(2).dot.get()), 0u) << "no animation";
    // Half of the 275 ms fade, so half of 0.65.
    at(300 + 137.5);
    EXPECT_NEAR(r->button(2).flash->alpha(), 0.325, 1e-9);
    expectLook(r, 2, true);
    EXPECT_EQ(below, 0) << "taps on the buttons are handled either way";
    // Button 3 is the lowest and ends at 300 + 22.5, so this tap is below them all.
    tap(100, 390);
    EXPECT_EQ(below, 1) << "away from the buttons the tap goes on";
}

// The dot's end step must not show the on ring of a button that lost the
// choice before it finished growing.
TEST_F(RadioButtonsTest, QuickTapsEndInTheLookOfTheLastChoice) {
    auto r = make();
    tap(100, 250);  // choose 2
    at(30);
    // At 30 ms the dot of button 2 has only grown to 0.2 + 0.8 * 30 / 250 = 0.296, so its end step
    // is still to come when the choice moves on.
    tap(100, 200);  // then 1, before 2's dot is grown
    EXPECT_EQ(indices(), (std::vector<int>{2, 1}));
    at(600);
    expectLook(r, 1, true);
    expectLook(r, 2, false);
    EXPECT_FALSE(r->button(2).selected);

    tap(100, 250);  // 2 again, then 1 at 40 ms, during 1's shrinking
    // The same trap the other way round. Button 1 is chosen again 40 ms into a shrink of 185 ms,
    // and the end of that shrink must not hide the on ring it now needs.
    at(640);
    tap(100, 200);
    at(1200);
    expectLook(r, 1, true);
    expectLook(r, 2, false);
}

TEST_F(RadioButtonsTest, LabelsSitBesideTheirButtonAndTakeItsTaps) {
    auto r = make();
    auto label = r->addLabel(2, std::string("Smart view"), 150, "Roboto-Regular", 16);
    ASSERT_TRUE(label);
    EXPECT_EQ(r->child(r->numChildren() - 1).get(), label.get());
    EXPECT_EQ(label->x(), 150);
    // The label hangs from its left edge, and its y lies 12 above the button's centre.
    EXPECT_EQ(label->y(), 250 - 12);
    EXPECT_EQ(label->anchorX(), 0);
    EXPECT_EQ(label->font(), "Roboto-Regular");
    EXPECT_EQ(label->fontSize(), 16);
    EXPECT_EQ(label->fill(), tav::Color::black());
    EXPECT_EQ(label->alpha(), G.MAIN_SUBTEXT_ALPHA);

    // The middle of the label is well to the right of the button, which is only 45 wide, so the
    // choice can only come from the label itself.
    tap(150 + label->width() / 2, 250);
    EXPECT_EQ(indices(), std::vector<int>{2});
    EXPECT_TRUE(r->button(2).selected);
}

TEST_F(RadioButtonsTest, RingTouchesGoToTheCallbackOrOnToTheListBelow) {
    int belowTouches = 0;
    auto under = tav::Rect::create(screen.get(), 0, 0, W(), 400);
    // This listener stands for a list that lies under the buttons and wants the touches.
    under->addTouchListener([&](const tav::TouchEvent&) { return ++belowTouches, true; });
    std::vector<std::string> seen;
    auto r = make(2, [&](const tav::TouchEvent& e, const std::string& what) {
        seen.push_back(std::string(tav::phaseName(e.phase)) + " " + what);
    });
    EXPECT_TRUE(r->button(1).ring->consumesTouch());
    rt->input().touchBegan(100, 200);
    // A move of a few points keeps the touch a tap: the callback sees all three phases and the
    // button is still chosen at the end.
    rt->input().touchMoved(102, 203);
    rt->input().touchEnded(102, 203);
    EXPECT_EQ(seen, (std::vector<std::string>{"began touch event", "moved touch event", "ended touch event"}));
    EXPECT_EQ(belowTouches, 0);
    EXPECT_EQ(indices(), std::vector<int>{1}) << "the touch was also a tap";

    // The first group has to go, or it would take the touches meant for the second one at the same
    // place.
    r->removeSelf();
    auto silent = make(2);
    rt->input().touchBegan(100, 200);
    rt->input().touchEnded(100, 200);
    EXPECT_EQ(belowTouches, 2) << "began and ended went on to the list";
}

TEST_F(RadioButtonsTest, ARemovedGroupDoesNothing) {
    auto r = make();
    tap(100, 200);
    at(100);
    // Removed 100 ms into the growth, when the step that shows the on ring at 250 is still
    // pending.
    r->removeSelf();
    at(400);
    EXPECT_EQ(r->button(1).on->alpha(), 0) << "the end step died with the group";
    // r still holds the group, so these calls reach it. They have to come to nothing without a
    // screen to draw on.
    r->select(2);
    EXPECT_FALSE(r->addLabel(1, std::string("x"), 150, "Roboto-Regular", 16));
    EXPECT_EQ(r->button(2).dot->alpha(), 0);
    EXPECT_EQ(rt->tweens().count(), 0u);
    tap(100, 250);
    EXPECT_EQ(indices(), std::vector<int>{1});
}

} // namespace
} // namespace tavrin::test
