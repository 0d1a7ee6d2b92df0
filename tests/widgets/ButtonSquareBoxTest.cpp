/*
 * Checks a touch row made of an invisible hit rectangle and two circles, clipped to the row, that
 * grow and fade as feedback. One part pins the layout and the colours each theme gives; another
 * follows blink() through time for several themes, durations and orientations. The rest covers
 * refused input, a blink started during another, reset, the touched look, removal and tap routing.
 * Rows come from make() at fixed bounds, so the centre is at (100, 30) inside the clip and (110,
 * 80) on the screen.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/ButtonSquareBox.h"

#include "platform/display/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tavrin::test {
namespace {

using buttonsquarebox::ButtonSquareBoxPtr;

class ButtonSquareBoxTest : public WidgetFixture {
protected:
    // Every row made here is 200 x 60 at (10, 50); the theme is the one thing that varies.
    ButtonSquareBoxPtr make(std::optional<std::string> theme = std::nullopt) {
        auto a = buttonsquarebox::create(10, 50, 200, 60, std::string("row"), theme);
        if (a) screen->insert(a);
        return a;
    }
};

class ButtonSquareBoxProfileTest : public WidgetProfileTest {};

TEST_P(ButtonSquareBoxProfileTest, HitRectangleAndCirclesAfterCreate) {
    auto a = buttonsquarebox::create(10, 50, 200, 60, std::string("row"));
    ASSERT_TRUE(a);
    screen->insert(a);
    auto* r = a->hitRect();
    EXPECT_EQ(a->child(0).get(), r);
    EXPECT_EQ(a->child(1).get(), a->clip());
    EXPECT_EQ(r->x(), 10);
    EXPECT_EQ(r->y(), 50);
    EXPECT_EQ(r->width(), 200);
    EXPECT_EQ(r->height(), 60);
    EXPECT_EQ(r->alpha(), 0);
    // The rectangle has to opt in to hits, since it stays at alpha 0 and must still receive taps.
    EXPECT_TRUE(r->hitTestable());
    EXPECT_EQ(r->fill(), tav::Color::white());
    EXPECT_EQ(a->clip()->x(), 10);
    EXPECT_EQ(a->clip()->y(), 50);
    EXPECT_EQ(a->clip()->width(), 200);
    EXPECT_EQ(a->clip()->height(), 60);
    ASSERT_EQ(a->clip()->numChildren(), 2u);
    EXPECT_EQ(a->clip()->child(0).get(), a->firstCircle());
    for (auto* c : {a->firstCircle(), a->secondCircle()}) {
        // Relative to the clip: half of 200 and half of 60. Both circles rest at the same spot.
        EXPECT_EQ(c->x(), 100);
        EXPECT_EQ(c->y(), 30);
        EXPECT_EQ(c->radius(), 50);
        EXPECT_EQ(c->alpha(), 0);
    }
    EXPECT_EQ(a->id, "row");
}

INSTANTIATE_TEST_SUITE_P(Profiles, ButtonSquareBoxProfileTest, ::testing::ValuesIn(kProfiles));

TEST_F(ButtonSquareBoxTest, ThemesColourTheCircles) {
    // Given a known value so that the "accent" row cannot be confused with the primary colour.
    // Despite its name, "accentmenu" uses the primary colour, as do an unknown theme and none.
    G.ACCENT_COLOR = {0.9, 0.1, 0.2};
    const RGB p = G.PRIMARY_COLOR, d = G.DARK_OFFSET_COLOR;
    const struct {
        std::optional<std::string> theme;
        RGB first, second;
    } cases[] = {
        {"accent", {0.9, 0.1, 0.2}, {1, 1, 1}},    {"disable white", p, {0.87, 0.87, 0.87}},
        {"accentmenu", p, {1, 1, 1}},              {"dark", d, {1, 1, 1}},
        {"light", {0.8, 0.8, 0.8}, {0.87, 0.87, 0.87}}, {"other", p, {1, 1, 1}},
        {std::nullopt, p, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme.value_or("none"));
        auto a = make(c.theme);
        EXPECT_EQ(a->theme(), c.theme.value_or(""));
        EXPECT_EQ(a->firstCircle()->fill(), tav::Color(c.first.r, c.first.g, c.first.b));
        EXPECT_EQ(a->secondCircle()->fill(), tav::Color(c.second.r, c.second.g, c.second.b));
    }
}

// One blink setup with the timings it must give. The first circle starts at d and grows over t1 to
// scale g1. The second starts to fade in at s and grows over t2 to g2, beginning 1 later. peak is
// the highest alpha of both circles.
struct BlinkCase {
    std::optional<std::string> theme;
    std::optional<double> duration;
    bool landscape;
    // f is the second circle's fade-in and the fade-out of both. The first circle's own fade-in
    // takes 100 in every case, so it has no field. result is what blink() returns.
    double result, d, t1, t2, s, f, g1, g2, peak;
};

// Each case at the moments its parameters name: the first circle halfway
// in, the second halfway in, both halfway out, and reset.
TEST_F(ButtonSquareBoxTest, BlinkTimingsByThemeDurationAndOrientation) {
    // In each row s is half of result. A given duration sets t2 and f to a quarter of it: 150
    // gives 37.5. "accentmenu" returns 234 even when 90 is passed, yet t2 and f still follow the
    // 90 and become 22.5. Landscape raises the scales to 7.5, except the second circle of
    // "accentmenu", which stays at 5.5.
    const BlinkCase cases[] = {
        {std::nullopt, std::nullopt, false, 432, 10, 180, 180, 216, 100, 6, 6, 0.5},
        {"light", std::nullopt, false, 432, 10, 180, 180, 216, 100, 6, 6, 0.3},
        {"dark", 150.0, false, 150, 10, 180, 37.5, 75, 37.5, 6, 6, 0.5},
        {"accentmenu", std::nullopt, false, 234, 25, 234, 180, 117, 100, 6, 5.5, 0.5},
        {"accentmenu", 90.0, false, 234, 25, 234, 22.5, 117, 22.5, 6, 5.5, 0.5},
        {std::nullopt, std::nullopt, true, 432, 10, 180, 180, 216, 100, 7.5, 7.5, 0.5},
        {"accentmenu", std::nullopt, true, 234, 25, 234, 180, 117, 100, 7.5, 5.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme.value_or("none") + " " + std::to_string(c.duration.value_or(-1)) +
                     (c.landscape ? " landscape" : ""));
        // Each case needs a clock at zero, because its moments are absolute and the case before
        // has run far past them.
        boot("iphone5");
        if (c.landscape) {
            ASSERT_TRUE(rt->rotate("landscapeLeft"));
        }
        auto a = make(c.theme);
        auto* one = a->firstCircle();
        auto* two = a->secondCircle();
        // The argument is an offset from the centre, so -20 puts both circles at 80; y is not
        // affected.
        auto result = a->blink(-20, c.duration);
        ASSERT_TRUE(result);
        EXPECT_DOUBLE_EQ(*result, c.result);
        EXPECT_EQ(one->x(), 80);
        EXPECT_EQ(two->x(), 80);
        EXPECT_EQ(one->y(), 30);

        // (moment, check), run in time order.
        const double fade = c.t2 + 3 * c.s;
        // The fade-out starts at t2 + 3 * s: 180 + 648 = 828 for the first case, 37.5 + 225 =
        // 262.5 for the one of 150. The lambdas hold references to this iteration's variables, so
        // they must run before it ends.
        std::vector<std::pair<double, std::function<void()>>> checks = {
            {c.d, [&] { EXPECT_EQ(one->alpha(), 0); }},
            {c.d + 50, [&] { EXPECT_NEAR(one->alpha(), c.peak / 2, 1e-9); }},
            {c.d + c.t1 / 2, [&] { EXPECT_NEAR(one->xScale(), 1 + (c.g1 - 1) / 2, 1e-9); }},
            {c.s, [&] { EXPECT_EQ(two->alpha(), 0); }},
            {c.s + c.f / 2, [&] { EXPECT_NEAR(two->alpha(), c.peak / 2, 1e-9); }},
            {c.s + 1 + c.t2 / 2, [&] { EXPECT_NEAR(two->yScale(), 1 + (c.g2 - 1) / 2, 1e-9); }},
            {fade, [&] {
                 EXPECT_NEAR(one->alpha(), c.peak, 1e-9);
                 EXPECT_NEAR(two->alpha(), c.peak, 1e-9);
             }},
            {fade + c.f / 2, [&] {
                 EXPECT_NEAR(one->alpha(), c.peak / 2, 1e-9);
                 EXPECT_NEAR(two->alpha(), c.peak / 2, 1e-9);
                 // The scales hold while the alpha falls and go back to 1 only once the circles
                 // are invisible.
                 EXPECT_NEAR(one->xScale(), c.g1, 1e-9);
                 EXPECT_NEAR(two->xScale(), c.g2, 1e-9);
             }},
            {fade + c.f, [&] {
                 for (auto* circle : {one, two}) {
                     EXPECT_EQ(circle->alpha(), 0);
                     EXPECT_EQ(circle->xScale(), 1);
                     EXPECT_EQ(circle->yScale(), 1);
                 }
             }},
        };
        // The order differs between cases and the clock has to run forward. The first circle is
        // half grown at 100 in both of the first two plain portrait cases, before the second
        // starts at 216; with a duration of 150 the second starts at 75 and comes first.
        std::stable_sort(checks.begin(), checks.end(), [](auto& l, auto& r) { return l.first < r.first; });
        for (auto& [t, check] : checks) {
            SCOPED_TRACE(t);
            at(t);
            check();
        }
    }
}

TEST_F(ButtonSquareBoxTest, BlinkNeedsANumberAndStartsFromRest) {
    auto a = make();
    EXPECT_FALSE(a->blink(std::nullopt));
    EXPECT_FALSE(a->blink(std::nan("")));
    // A refused blink leaves no trace: no tween is started and the circles do not move.
    EXPECT_EQ(rt->tweens().count(), 0u);
    EXPECT_EQ(a->firstCircle()->x(), 100);
    EXPECT_EQ(*a->blink(150, 100), 100);
    // 100 + 150 lies beyond the row's width of 200; the position is not held inside the row.
    EXPECT_EQ(a->firstCircle()->x(), 250);

    // A second blink puts both circles back to rest first, then runs on
    // beside the first one's tweens.
    at(100);
    // Makes sure the first blink is visibly under way, or the return to rest below would prove
    // nothing.
    ASSERT_GT(a->firstCircle()->alpha(), 0);
    a->blink(0);
    EXPECT_EQ(a->firstCircle()->alpha(), 0);
    EXPECT_EQ(a->firstCircle()->xScale(), 1);
    // Back from 250, since each offset is taken from the centre and not from where the last blink
    // left the circle.
    EXPECT_EQ(a->firstCircle()->x(), 100);
}

TEST_F(ButtonSquareBoxTest, ResetTouchedUntouchedAndRemoval) {
    auto a = make();
    a->blink(0);
    // Both circles should be away from rest at some point for reset() to matter; at 150 the first
    // is still growing.
    at(150);
    a->reset();
    EXPECT_EQ(a->firstCircle()->alpha(), 0);
    EXPECT_EQ(a->secondCircle()->xScale(), 1);

    a->touched();
    // touched() shows the hit rectangle itself in grey, and untouched() must restore both its
    // alpha and its white fill.
    EXPECT_EQ(a->hitRect()->alpha(), 1);
    EXPECT_EQ(a->hitRect()->fill(), tav::Color(0.8, 0.8, 0.8));
    a->untouched();
    EXPECT_EQ(a->hitRect()->alpha(), 0);
    EXPECT_EQ(a->hitRect()->fill(), tav::Color::white());

    a->blink(0);
    // This blink began at 150, so its first circle grows from 160 to 340. At 300 it is still
    // moving, and the scale would change by 1000 if removal left the tween running.
    at(300);
    const double scale = a->firstCircle()->xScale();
    a->removeSelf();
    at(1000);
    EXPECT_EQ(a->firstCircle()->xScale(), scale);
    EXPECT_FALSE(a->blink(0));
    a->reset();
    a->touched();
    EXPECT_EQ(a->firstCircle()->xScale(), scale);
    // touched() would have set this to 1 on a live row.
    EXPECT_EQ(a->hitRect()->alpha(), 0);
}

// The invisible rectangle takes taps for its owner; the grown circles are
// cut to it, so a tap just outside the row goes to what lies below.
TEST_F(ButtonSquareBoxTest, TapsOnTheRowOnlyEvenWhileCirclesAreGrown) {
    int below = 0, onRow = 0;
    auto under = tav::Rect::create(screen.get(), 0, 0, W(), 400);
    under->addTapListener([&](const tav::TouchEvent&) { return ++below, true; });
    auto a = make();
    a->addTapListener([&](const tav::TouchEvent&) { return ++onRow, true; });
    a->blink(0);
    at(200);
    // A radius of 50 at a scale above 4 reaches more than 200 from the centre, far past the row's
    // lower edge at 110. Without this the second tap would not test the clipping.
    ASSERT_GT(a->firstCircle()->xScale(), 4);
    tap(110, 80);
    EXPECT_EQ(onRow, 1);
    EXPECT_EQ(below, 0);
    tap(110, 120);  // 10 below the row, inside the grown circle's reach
    EXPECT_EQ(onRow, 1);
    EXPECT_EQ(below, 1);
}

} // namespace
} // namespace tavrin::test
