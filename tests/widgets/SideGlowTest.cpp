/*
 * Drives a screen-edge glow through drags, pauses and releases, and checks its disc's alpha and
 * scale at chosen moments. Tests feed distances to update(), end gestures with reset(), and step
 * time with at(), whose argument is an absolute time in milliseconds, so calls within a test must
 * run in rising order. Two pieces of state link the calls: armed decides whether update() may
 * change the disc, and the idle timer starts the ease back when a drag stalls. The profile test
 * covers geometry, the fixture tests cover behaviour over time.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/SideGlow.h"

#include "platform/anim/Easing.h"

#include <cmath>

namespace tavrin::test {
namespace {

using sideglow::SideGlowPtr;

// Alpha of a new glow, and the alpha it holds again once an ease back has finished.
constexpr double kRest = 0.025;

class SideGlowTest : public WidgetFixture {
protected:
    SideGlowPtr make(const std::string& side = "left") {
        // create() yields null for arguments it rejects, so only a real glow is inserted. Tests
        // use the result unchecked and must pass valid sides.
        auto g = sideglow::create(side, "default", 300);
        if (g) screen->insert(g);
        return g;
    }
    static void expectGlow(const SideGlowPtr& g, double alpha, double scale) {
        EXPECT_NEAR(g->disc()->alpha(), alpha, 1e-9);
        EXPECT_NEAR(g->disc()->xScale(), scale, 1e-9);
        EXPECT_NEAR(g->disc()->yScale(), scale, 1e-9);
    }
    // The ease back from (alpha, scale) at progress p of its time.
    static void expectEasing(const SideGlowPtr& g, double alpha, double scale, double p) {
        const double e = tav::anim::ease(tav::anim::Easing::InSine, p);
        // The ease heads for alpha 0.05, not kRest; the disc takes kRest only on completion. From
        // 0.425, the alpha nears 0.05 at the last millisecond and reads 0.025 at the end.
        expectGlow(g, alpha + (0.05 - alpha) * e, scale + (1 - scale) * e);
    }
};

class SideGlowProfileTest : public WidgetProfileTest {};

TEST_P(SideGlowProfileTest, ADiscJustOutsideEachEdge) {
    const double w = W();
    const double h = rt->stage().contentHeight();
    auto left = sideglow::create("left", "default", h / 2);
    auto right = sideglow::create("right", "monochrome", h / 2);
    // Fatal on purpose: the lines below dereference both glows.
    ASSERT_TRUE(left && right);
    screen->insert(left);
    screen->insert(right);
    for (const auto& g : {left, right}) {
        ASSERT_EQ(g->numChildren(), 1u);
        EXPECT_EQ(g->child(0).get(), g->disc());
        EXPECT_EQ(g->disc()->radius(), 4 * w);
        EXPECT_EQ(g->disc()->alpha(), kRest);
        EXPECT_EQ(g->disc()->xScale(), 1);
        EXPECT_TRUE(g->armed);
        EXPECT_FALSE(g->easingBack);
        EXPECT_FALSE(g->idleTimerPending());
    }
    EXPECT_EQ(left->disc()->fill(), tav::Color(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b));
    EXPECT_EQ(right->disc()->fill(), tav::Color(0.2, 0.2, 0.2));
    const tav::Bounds l = left->disc()->contentBounds(), r = right->disc()->contentBounds();
    // At rest each disc only touches its edge: the left one ends at x = 0, the right one begins at
    // x = W.
    EXPECT_NEAR(l.xMax, 0, 1e-9);
    EXPECT_NEAR((l.yMin + l.yMax) / 2, h / 2, 1e-9);
    EXPECT_NEAR(r.xMin, w, 1e-9);
    EXPECT_NEAR((r.yMin + r.yMax) / 2, h / 2, 1e-9);

    // At the top scale the edge reaches 0.168 W into the screen, about the
    // disc's centre.
    left->update(w);
    right->update(w);
    EXPECT_NEAR(left->disc()->contentBounds().xMax, 0.168 * w, 1e-9);
    EXPECT_NEAR(right->disc()->contentBounds().xMin, w - 0.168 * w, 1e-9);
    EXPECT_NEAR((left->disc()->contentBounds().yMin + left->disc()->contentBounds().yMax) / 2, h / 2, 1e-9);
}

// Runs once per entry of kProfiles, so expected positions are written as multiples of W rather
// than fixed numbers.
INSTANTIATE_TEST_SUITE_P(Profiles, SideGlowProfileTest, ::testing::ValuesIn(kProfiles));

TEST_F(SideGlowTest, ArgumentsThatMakeNoGlow) {
    EXPECT_FALSE(sideglow::create("top", "default", 300));
    // Side names are case-sensitive.
    EXPECT_FALSE(sideglow::create("Left", "default", 300));
    EXPECT_FALSE(sideglow::create("left", "bright", 300));
    EXPECT_FALSE(sideglow::create("right", "", 300));
    EXPECT_FALSE(sideglow::create("left", "default", std::nullopt));
    EXPECT_FALSE(sideglow::create("left", "default", std::nan("")));
    EXPECT_FALSE(sideglow::create("left", "default", INFINITY));
}

TEST_F(SideGlowTest, UpdateFollowsTheDrag) {
    auto g = make();
    const double w = W();
    // Alpha grows by 0.4 * d / W up to d = W; scale grows by 0.042 over the first 0.75 W, then
    // stays. At W / 2 that is 0.025 + 0.2 = 0.225 and 1 + 0.042 * 2 / 3 = 1.028.
    const struct {
        double d, alpha, scale;
    } cases[] = {
        {30, kRest + 0.4 * 30 / w, 1 + 0.042 * 30 / (0.75 * w)},
        {w / 2, 0.225, 1.028},
        {0.75 * w, 0.325, 1.042},
        {w, 0.425, 1.042},
        {3 * w, 0.425, 1.042},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        g->update(c.d);
        expectGlow(g, c.alpha, c.scale);
        EXPECT_EQ(rt->tweens().count(), 0u) << "set at once";
    }
}

TEST_F(SideGlowTest, ShortOrWrongDistancesChangeNothingNotEvenTheIdleTimer) {
    auto g = make();
    // 30 is the smallest distance that counts, so 29 is ignored.
    g->update(29);
    g->update(-100);
    g->update(std::nullopt);
    g->update(std::nan(""));
    expectGlow(g, kRest, 1);
    EXPECT_FALSE(g->idleTimerPending());

    g->update(W() / 2);
    at(300);
    // Had these ignored calls restarted the timer at 300, it would fire at 900 instead of 600.
    g->update(29);
    g->update(std::nan(""));
    expectGlow(g, 0.225, 1.028);
    at(599);
    EXPECT_FALSE(g->easingBack);
    at(600);
    EXPECT_TRUE(g->easingBack) << "the timer armed at 0 fired at 600";
}

TEST_F(SideGlowTest, AFingerResting600MsFadesTheGlowForTheRestOfTheGesture) {
    auto g = make();
    g->update(W() / 2);
    at(300);
    g->update(W());  // restarts the idle timer
    at(899);
    expectGlow(g, 0.425, 1.042);
    EXPECT_TRUE(g->armed);
    at(900);
    EXPECT_TRUE(g->easingBack);
    EXPECT_FALSE(g->armed);
    EXPECT_FALSE(g->idleTimerPending());
    at(900 + 600);
    // The idle ease lasts 1200 ms, so 600 ms in is progress 0.5.
    expectEasing(g, 0.425, 1.042, 0.5);
    at(900 + 1199);
    expectEasing(g, 0.425, 1.042, 1199.0 / 1200);
    at(900 + 1200);
    expectGlow(g, kRest, 1);
    EXPECT_FALSE(g->easingBack);

    // Later updates only restart the idle timer; it eases the glow again.
    g->update(W());
    expectGlow(g, kRest, 1);
    EXPECT_TRUE(g->idleTimerPending());
    at(2100 + 600 + 600);
    expectEasing(g, kRest, 1, 0.5);
    at(2100 + 600 + 1200);
    expectGlow(g, kRest, 1);
    g->update(W());
    expectGlow(g, kRest, 1);
}

TEST_F(SideGlowTest, ResetEasesBackOver400MsAndArmsAgain) {
    auto g = make();
    g->update(W());
    at(100);
    g->reset();
    EXPECT_FALSE(g->armed);
    EXPECT_FALSE(g->idleTimerPending()) << "reset cancels the idle timer";
    // The ease runs from 100 to 500, which puts 300 at its midpoint.
    at(300);
    expectEasing(g, 0.425, 1.042, 0.5);
    at(499);
    EXPECT_FALSE(g->armed);
    at(500);
    expectGlow(g, kRest, 1);
    EXPECT_TRUE(g->armed);
    g->update(W() / 2);
    expectGlow(g, 0.225, 1.028);
    at(1100);
    EXPECT_TRUE(g->easingBack) << "the next gesture's idle timer";
}

TEST_F(SideGlowTest, TwoResetsRunOneEaseBackAndEachArmsAgain) {
    auto g = make();
    g->update(W());
    g->reset();
    at(100);
    // The second call leaves the running ease alone, so it still ends at 400, but schedules its
    // own arming for 500.
    g->reset();
    EXPECT_EQ(rt->tweens().countFor(g->disc()), 1u);
    at(200);
    expectEasing(g, 0.425, 1.042, 0.5);
    at(400);
    expectGlow(g, kRest, 1);
    EXPECT_FALSE(g->easingBack);
    EXPECT_TRUE(g->armed);
    at(450);
    expectGlow(g, kRest, 1);  // no second animation
    // The first call's arming has already happened at 400; clearing the flag by hand makes the
    // second one visible.
    g->armed = false;  // as if a gesture had ended meanwhile
    at(500);
    EXPECT_TRUE(g->armed) << "400 ms after the second call";
}

TEST_F(SideGlowTest, CleanupCancelsTheIdleTimerAndARemovedGlowDoesNothing) {
    auto g = make("right");
    g->update(W());
    g->cleanup();
    EXPECT_FALSE(g->idleTimerPending());
    // Well past the 600 ms idle limit: cleanup() leaves the disc as it was and the glow armed.
    at(2000);
    expectGlow(g, 0.425, 1.042);
    EXPECT_TRUE(g->armed);

    g->update(W() / 2);
    g->reset();
    // g still owns the glow after removal, so its flags can be read and its methods called.
    // Without removal the arming would come at 2400.
    g->removeSelf();
    at(4000);
    EXPECT_FALSE(g->armed) << "the re-arm died with the group";
    g->update(W());
    g->reset();
    g->cleanup();
    EXPECT_FALSE(g->idleTimerPending());
    EXPECT_EQ(rt->tweens().count(), 0u);

    // Dropped without removal: its timers find nobody.
    auto dropped = make();
    dropped->update(W());
    dropped->reset();
    // Updating after reset() leaves an idle timer pending alongside the ease and the arming.
    dropped->update(W());
    screen->removeAll();
    // This resets the smart pointer, not the glow, and gives up the test's own reference. Running
    // on to 6000 passes the due times of 4400 and 4600; the check is that nothing crashes.
    dropped.reset();
    at(6000);
}

} // namespace
} // namespace tavrin::test
