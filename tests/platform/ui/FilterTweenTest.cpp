// Tweens of a node's two filters on the virtual clock, looked at in pixels:
// a picture fading in from white while the read look turns it grey, and
// either one tweened while the other holds.

#include "UiFixture.h"
#include "platform/render/RenderTestUtil.h"

#include "platform/render/Renderer.h"

using namespace tav;
using tav::testing::kRed;
using tav::testing::kWhite;
using tav::testing::Px;

namespace {

struct FilterTween : uitest::UiFixture {
    Renderer renderer;
    std::shared_ptr<Rect> r = Rect::create(screen(), 10, 10, 20, 10);

    FilterTween() { r->setFill(1, 0, 0); }
    Px inside() {
        stage->setPixelScale(2);
        return tav::testing::px(*renderer.renderStage(*stage, false), 40, 30);
    }
    static ::testing::AssertionResult near(Px p, Px want, int tol = 3) { return tav::testing::near(p, want, tol); }
    static anim::TweenSpec to(anim::Prop p, double v, double time) {
        anim::TweenSpec s;
        s.to = {{p, v}};
        s.time = time;
        return s;
    }
};

TEST_F(FilterTween, APictureFadesInFromWhiteWhileTheReadLookTurnsItGrey) {
    r->setFilter(Filter{FilterKind::Brightness, 1});
    tweens.to(r, to(anim::Prop::FilterIntensity, 0, 300));
    EXPECT_TRUE(near(inside(), kWhite));
    frames(9);  // 150 ms: half way
    EXPECT_TRUE(near(inside(), {255, 128, 128, 255}, 4));

    r->setGreyscale(1);  // the read look, mid-fade
    EXPECT_DOUBLE_EQ(r->filter().intensity, 0.5);
    EXPECT_TRUE(near(inside(), {166, 166, 166, 255}, 4));
    frames(3);  // the fade goes on over the grey picture
    EXPECT_EQ(r->filter().kind, FilterKind::Brightness);
    EXPECT_NEAR(r->filter().intensity, 1.0 / 3, 1e-9);
    EXPECT_TRUE(near(inside(), {136, 136, 136, 255}, 4));
    frames(6);
    EXPECT_DOUBLE_EQ(r->filter().intensity, 0);
    EXPECT_DOUBLE_EQ(r->greyscale(), 1);
    EXPECT_TRUE(near(inside(), {77, 77, 77, 255}));
}

TEST_F(FilterTween, TweeningEitherLeavesTheOtherAlone) {
    r->setFilter(Filter{FilterKind::Brightness, 0.5});
    tweens.to(r, to(anim::Prop::Greyscale, 1, 200));
    frames(6);  // 100 ms
    EXPECT_NEAR(r->greyscale(), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(r->filter().intensity, 0.5);
    EXPECT_TRUE(near(inside(), {210, 147, 147, 255}, 4));
    frames(6);
    EXPECT_DOUBLE_EQ(r->greyscale(), 1);
    EXPECT_DOUBLE_EQ(r->filter().intensity, 0.5);
    EXPECT_TRUE(near(inside(), {166, 166, 166, 255}));

    // Both at once, each to its own end; the read look undone turns it back.
    tweens.to(r, to(anim::Prop::FilterIntensity, 0, 100));
    tweens.to(r, to(anim::Prop::Greyscale, 0, 200));
    frames(6);
    EXPECT_DOUBLE_EQ(r->filter().intensity, 0);
    EXPECT_NEAR(r->greyscale(), 0.5, 1e-9);
    frames(6);
    EXPECT_DOUBLE_EQ(r->greyscale(), 0);
    EXPECT_EQ(r->filter().kind, FilterKind::Brightness);
    EXPECT_TRUE(near(inside(), kRed));
}

} // namespace
