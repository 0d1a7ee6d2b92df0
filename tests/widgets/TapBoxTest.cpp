/*
 * Follows a tap ripple from its options to its end. `cardTap` builds the options, `tapbox::create`
 * turns them into a group or a null pointer, the group goes into a row below the test screen, and
 * `animate` shows its highlight and puts a circle on the stage's top layer. The tests then move
 * the clock with `at` and compare alpha, scale and position with values worked out from the step
 * time T. Clock times count from set-up, so a ripple animated before the first `at` starts at 0.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/TapBox.h"

#include "platform/display/Shapes.h"

#include <cmath>

namespace tavrin::test {
namespace {

using tapbox::Options;
using tapbox::TapBoxPtr;

// The options a card gives: its area inside a row placed at (0, 100) on the
// screen, clipped to that area, T = 75 ms.
Options cardTap(double eventX, double eventY) {
    // The clip corner is in screen coordinates while x and y are local to the row: 100 + 4 gives
    // clipY 104, and clipX equals x because the row is not shifted sideways.
    Options o;
    o.x = 8, o.y = 4, o.width = 300, o.height = 120;
    o.eventX = eventX, o.eventY = eventY;
    o.clipping = tapbox::kClipping;
    o.clipX = 8, o.clipY = 104;
    o.animateTime = 75;
    return o;
}

class TapBoxTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // The row sits at y 100 so that local and screen positions differ; mixing the two up would
        // show as an error of 100 points.
        row = tav::Group::create(screen.get());
        row->setY(100);
    }
    TapBoxPtr make(const Options& o) {
        // Incomplete options give null, which is returned without being inserted, so only tests
        // with complete options may use the result unchecked.
        auto t = tapbox::create(o);
        if (t) row->insert(t);
        return t;
    }
    tav::Group* top() const { return rt->stage().top(); }
    tav::GroupPtr row;
};

// This fixture has no `row` or `make`, so its test builds the row itself.
class TapBoxProfileTest : public WidgetProfileTest {};

// With T = 75: the circle peaks at 37.5 ms, fades from 112.5 to 187.5 and is
// gone at 412.5; the highlight rises from 112.5 to 262.5 and falls to 0 at
// 412.5.
TEST_P(TapBoxProfileTest, HighlightAndCircleThroughTheRipple) {
    auto row = tav::Group::create(screen.get());
    row->setY(100);
    auto t = tapbox::create(cardTap(150, 160));
    ASSERT_TRUE(t);
    row->insert(t);
    ASSERT_EQ(t->numChildren(), 1u);
    auto* h = t->highlight();
    EXPECT_EQ(h->x(), 8);
    EXPECT_EQ(h->y(), 4);
    EXPECT_EQ(h->width(), 300);
    EXPECT_EQ(h->height(), 120);
    EXPECT_EQ(h->fill(), tav::Color(0.7, 0.9, 1));
    EXPECT_EQ(h->alpha(), 0.01);
    EXPECT_FALSE(h->visible());
    // Counted before `animate`, so the old count is also the index at which a child appended last
    // must appear.
    const std::size_t before = rt->stage().top()->numChildren();

    t->animate();
    EXPECT_TRUE(h->visible());
    auto c = t->circle();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->parent(), rt->stage().top());
    EXPECT_EQ(rt->stage().top()->numChildren(), before + 1);
    EXPECT_EQ(rt->stage().top()->child(before), c) << "above everything else";
    EXPECT_EQ(c->radius(), 30);
    EXPECT_EQ(c->fill(), tav::Color(0.83, 0.8, 0.79));
    EXPECT_EQ(c->alpha(), 0.01);
    // The circle's own origin in content coordinates. The tap at (150, 160) is at least 35 points
    // from each edge of the area, so clipping leaves it where it is.
    const tav::Point centre = c->localToContent(0, 0);
    EXPECT_NEAR(centre.x, 150, 1e-9);
    EXPECT_NEAR(centre.y, 160, 1e-9);

    // Each value is a linear step between two ends. The circle's scale grows from 1 to 1.55 over
    // 150 ms, so 18.75 ms gives 1/8 of 0.55. The highlight goes from 0.01 to 0.58 in the 150 ms
    // after 112.5, so at 150 it has a quarter of 0.57. At 412 only 0.5 of the 150 falling
    // milliseconds is left.
    const struct {
        double ms, circleAlpha, scale, highlightAlpha;
    } moments[] = {
        {18.75, 0.01 + 0.265 / 2, 1 + 0.55 / 8, 0.01},
        {37.5, 0.275, 1 + 0.55 / 4, 0.01},
        {75, 0.275, 1.275, 0.01},
        {112.5, 0.275, 1 + 0.55 * 0.75, 0.01},
        {150, 0.1375, 1.55, 0.01 + 0.57 / 4},
        {187.5, 0, 1.55, 0.295},
        {262.5, 0, 1.55, 0.58},
        {337.5, 0, 1.55, 0.29},
        {412, 0, 1.55, 0.58 * 0.5 / 150},
    };
    // The rows must stay in rising time order, because `at` only moves the clock forward.
    for (const auto& m : moments) {
        SCOPED_TRACE(m.ms);
        at(m.ms);
        EXPECT_NEAR(c->alpha(), m.circleAlpha, 1e-9);
        EXPECT_NEAR(c->xScale(), m.scale, 1e-9);
        EXPECT_NEAR(c->yScale(), m.scale, 1e-9);
        EXPECT_NEAR(h->alpha(), m.highlightAlpha, 1e-9);
        EXPECT_TRUE(c->isOnStage());
    }
    // 5.5 times 75 ms: the circle leaves the stage at this very moment, though it has been fully
    // faded since 187.5.
    at(412.5);
    EXPECT_FALSE(c->isOnStage());
    EXPECT_TRUE(c->removed());
    EXPECT_FALSE(t->circle());
    EXPECT_EQ(h->alpha(), 0);
    EXPECT_TRUE(h->visible()) << "the highlight stays, invisible, until the caller removes the group";
}

INSTANTIATE_TEST_SUITE_P(Profiles, TapBoxProfileTest, ::testing::ValuesIn(kProfiles));

TEST_F(TapBoxTest, OptionsThatGiveNoRipple) {
    EXPECT_TRUE(tapbox::create(cardTap(150, 160)));
    // Clears one field of otherwise complete options through a member pointer, so a refusal can
    // only come from that field.
    auto without = [](std::optional<double> Options::*field) {
        Options o = cardTap(150, 160);
        o.*field = std::nullopt;
        return tapbox::create(o);
    };
    for (auto field : {&Options::x, &Options::y, &Options::width, &Options::height, &Options::eventX,
                       &Options::eventY, &Options::clipX, &Options::clipY})
        EXPECT_FALSE(without(field));
    Options o = cardTap(150, 160);
    // A NaN still counts as a present value in the optional, so this is a separate case from an
    // empty field.
    o.eventX = std::nan("");
    EXPECT_FALSE(tapbox::create(o));

    o = cardTap(150, 160);
    o.clipping = "no clipping";
    o.clipX = std::nullopt;
    o.clipY = std::nullopt;
    EXPECT_TRUE(tapbox::create(o)) << "the clip corner is needed only with clipping on";
}

TEST_F(TapBoxTest, ClippingKeepsTheCentre35PointsInsideTheArea) {
    // The centre is held between corner + 35 and corner + size - 35: 8 + 35 = 43 to 308 - 35 = 273
    // across, 139 to 189 down. With a 60 by 50 area the upper bounds become 33 and 119, below the
    // lower ones, so x 40 goes to 43 but x 60 goes to 33.
    const struct {
        double eventX, eventY, x, y;
        std::string clipping;
        double width = 300, height = 120;
    } cases[] = {
        // The area spans x 8..308 and y 104..224 on the screen.
        {13, 160, 43, 160, tapbox::kClipping},
        {305, 160, 273, 160, tapbox::kClipping},
        {150, 106, 150, 139, tapbox::kClipping},
        {150, 223, 150, 189, tapbox::kClipping},
        {43, 139, 43, 139, tapbox::kClipping},
        // Narrower and lower than 70: below the lower bound goes to it, any
        // other point to the upper bound, which lies under the lower one.
        {40, 120, 43, 139, tapbox::kClipping, 60, 50},
        {60, 150, 33, 119, tapbox::kClipping, 60, 50},
        {500, 30, 500, 30, "none"},                       // off: the tap point, even outside the area
        {3, 300, 3, 300, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.eventX) + "," + std::to_string(c.eventY) + " " + c.clipping);
        Options o = cardTap(c.eventX, c.eventY);
        o.clipping = c.clipping;
        o.width = c.width, o.height = c.height;
        auto t = make(o);
        ASSERT_TRUE(t);
        t->animate();
        const tav::Point centre = t->circle()->localToContent(0, 0);
        EXPECT_NEAR(centre.x, c.x, 1e-9);
        EXPECT_NEAR(centre.y, c.y, 1e-9);
    }
}

TEST_F(TapBoxTest, TheExampleAreaFromScreenX10) {
    Options o = cardTap(15, 160);
    // Only the clip corner moves, x stays 8, which shows that the bounds come from clipX: 10 + 35
    // = 45 on the left and 10 + 300 - 35 = 275 on the right.
    o.clipX = 10;
    auto t = make(o);
    t->animate();
    EXPECT_NEAR(t->circle()->localToContent(0, 0).x, 45, 1e-9);
    o.eventX = 305;
    auto right = make(o);
    right->animate();
    EXPECT_NEAR(right->circle()->localToContent(0, 0).x, 275, 1e-9);
}

TEST_F(TapBoxTest, WithoutATimeTheRippleTakes100MsSteps) {
    // Missing, NaN, negative and infinite times all fall back to 100 ms.
    for (std::optional<double> time : {std::optional<double>(), std::optional<double>(std::nan("")),
                                       std::optional<double>(-20), std::optional<double>(INFINITY)}) {
        Options o = cardTap(150, 160);
        o.animateTime = time;
        auto t = make(o);
        EXPECT_EQ(t->animateTime(), 100);
    }
    Options o = cardTap(150, 160);
    o.animateTime = std::nullopt;
    auto t = make(o);
    t->animate();
    auto c = t->circle();
    // With T = 100 the circle peaks at T/2 = 50, is fully grown at 2T = 200 and goes at 5.5T =
    // 550; one millisecond earlier it must still be there.
    at(50);
    EXPECT_NEAR(c->alpha(), 0.275, 1e-9);
    at(200);
    EXPECT_NEAR(c->xScale(), 1.55, 1e-9);
    at(549);
    EXPECT_TRUE(c->isOnStage());
    at(550);
    EXPECT_FALSE(c->isOnStage());
}

// The circle is not the group's: removing the ripple early stops the
// highlight but the circle runs on and still goes at 5.5 T.
TEST_F(TapBoxTest, TheCircleOutlivesTheRemovedGroup) {
    auto t = make(cardTap(150, 160));
    t->animate();
    auto c = t->circle();
    // The highlight starts to rise only at 112.5, so removing the group at 100 must leave it at
    // its starting 0.01; a running tween would have brought it to 0.295 by 187.5.
    at(100);
    t->removeSelf();
    at(187.5);
    EXPECT_EQ(t->highlight()->alpha(), 0.01) << "its tweens stopped with the group";
    EXPECT_EQ(rt->tweens().countFor(t->highlight()), 0u);
    EXPECT_NEAR(c->alpha(), 0, 1e-9);
    EXPECT_NEAR(c->xScale(), 1.55, 1e-9);
    EXPECT_TRUE(c->isOnStage());
    at(412.5);
    EXPECT_FALSE(c->isOnStage());

    t->animate();
    EXPECT_FALSE(t->circle()) << "a removed ripple draws nothing";
    EXPECT_EQ(top()->numChildren(), 0u);
}

TEST_F(TapBoxTest, EachAnimateDrawsItsOwnCircle) {
    auto t = make(cardTap(150, 160));
    t->animate();
    auto first = t->circle();
    // The second ripple starts at 200, so its circle ends at 200 + 412.5 = 612.5, while the first
    // keeps its own end at 412.5.
    at(200);
    t->animate();
    auto second = t->circle();
    ASSERT_NE(first, second);
    EXPECT_EQ(top()->numChildren(), 2u);
    at(412.5);
    EXPECT_FALSE(first->isOnStage());
    EXPECT_TRUE(second->isOnStage());
    at(612.5);
    EXPECT_FALSE(second->isOnStage());
}

// Taps and touches go through the ripple to the box that made it.
TEST_F(TapBoxTest, TheRippleSwallowsNothing) {
    int taps = 0, touches = 0;
    auto card = tav::Rect::create(row.get(), 8, 4, 300, 120);
    // The comma counts the event and then returns true, so the card reports it as handled.
    card->addTapListener([&](const tav::TouchEvent&) { return ++taps, true; });
    card->addTouchListener([&](const tav::TouchEvent&) { return ++touches, true; });
    auto t = make(cardTap(150, 160));
    t->animate();
    // At 150 ms both parts are plainly visible (about 0.15 and 0.14), so the tap does not get
    // through merely because they are transparent.
    at(150);
    ASSERT_GT(t->highlight()->alpha(), 0.1);
    ASSERT_GT(t->circle()->alpha(), 0);
    tap(150, 160);
    EXPECT_EQ(taps, 1);
    // One tap is two touch events, began and ended.
    EXPECT_EQ(touches, 2);
}

} // namespace
} // namespace tavrin::test
