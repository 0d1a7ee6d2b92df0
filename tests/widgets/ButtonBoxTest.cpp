/*
 * Checks a text button built from a nearly clear box, a clipped ripple and a label: its layout,
 * how a long label is cut, its blink, its colour and placing, and how taps pass through it.
 * Expected sizes come from the measured width of the label, so they hold whatever the font gives.
 * A test usually builds a button with make(), which puts it on the fixture's screen, then calls it
 * and moves the clock with at(). Times given to at() are absolute, so a blink is started before
 * the clock has moved and its moments count from zero.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/ButtonBox.h"

#include "platform/display/Shapes.h"
#include "platform/text/Utf8.h"

#include <cmath>

namespace tavrin::test {
namespace {

using buttonbox::ButtonBoxPtr;

class ButtonBoxTest : public WidgetFixture {
protected:
    // Measures with the font and size the profile test pins for the label, so expected box widths
    // can be derived from it.
    double labelWidth(const std::string& s) const {
        return widthOf(s, G.MAIN_HEADLINE_FONT_MEDIUM, fontSizeAdjustForDevice(15));
    }
    // Returns null, with nothing inserted, when create() refuses its input.
    ButtonBoxPtr make(const std::string& label, double maxWidth = 300, double x = 20, double y = 100) {
        auto b = buttonbox::create(label, x, y, maxWidth, 0.2, 0.3, 0.4, std::string("go"));
        if (b) screen->insert(b);
        return b;
    }
};

class ButtonBoxProfileTest : public WidgetProfileTest {};

TEST_P(ButtonBoxProfileTest, BoxRippleAndLabelAfterCreate) {
    const double size = fontSizeAdjustForDevice(15);
    const bool android = G.DEVICE_TYPE == "android";
    // By this rule an Android phone gets 15, an Android tablet 16.5, any other phone 15.5 and any
    // other tablet 17.
    EXPECT_EQ(size, (G.DEVICE_IS_TABLET ? 16.5 : 15) + (android ? 0 : 0.5));
    auto b = buttonbox::create("  SETTINGS  ", 20, 100, 300, 0.2, 0.3, 0.4, std::string("go"));
    ASSERT_TRUE(b);
    screen->insert(b);
    const double lw = widthOf("  SETTINGS  ", G.MAIN_HEADLINE_FONT_MEDIUM, size);
    ASSERT_EQ(b->numChildren(), 3u);
    EXPECT_EQ(b->child(0).get(), b->box());
    EXPECT_EQ(b->child(1).get(), b->rippleClip());
    EXPECT_EQ(b->child(2).get(), b->label());

    auto* box = b->box();
    // The box is placed from create's x = 20 and y = 100: 6 to the right, with its middle 10
    // higher. At a height of 43 its y is therefore 90 - 21.5 = 68.5. The width adds 6 to the text,
    // which fits the label's x of 29, 3 past the box's 26.
    EXPECT_DOUBLE_EQ(box->x(), 26);
    EXPECT_DOUBLE_EQ(box->y() + box->height() / 2, 90);
    EXPECT_DOUBLE_EQ(box->width(), lw + 6);
    EXPECT_EQ(box->height(), 43);
    EXPECT_EQ(box->radius(), 3);
    EXPECT_EQ(box->fill(), tav::Color(0.867, 0.867, 0.867));
    EXPECT_EQ(box->alpha(), 0.01);

    auto* clip = b->rippleClip();
    EXPECT_EQ(clip->x(), box->x());
    EXPECT_EQ(clip->y(), box->y());
    EXPECT_EQ(clip->width(), box->width());
    EXPECT_EQ(clip->height(), 43);
    auto* ripple = b->ripple();
    EXPECT_DOUBLE_EQ(ripple->radius(), (lw + 6) * 0.25);
    // The ripple's position is relative to its clip, not to the button: half the box width and
    // half of 43.
    EXPECT_DOUBLE_EQ(ripple->x(), (lw + 6) / 2);
    EXPECT_DOUBLE_EQ(ripple->y(), 21.5);
    EXPECT_EQ(ripple->alpha(), 0);
    EXPECT_EQ(ripple->fill(), tav::Color(0.867, 0.867, 0.867));

    auto* label = b->label();
    EXPECT_EQ(label->text(), "  SETTINGS  ");
    EXPECT_EQ(label->font(), G.MAIN_HEADLINE_FONT_MEDIUM);
    EXPECT_EQ(label->fontSize(), size);
    EXPECT_EQ(label->fill(), tav::Color(0.2, 0.3, 0.4));
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_EQ(label->x(), 29);
    EXPECT_EQ(label->y(), android ? 80 : 82);

    EXPECT_EQ(b->id, "go");
    EXPECT_TRUE(b->tapEnabled);
    EXPECT_EQ(b->findHeight(), 43);
    EXPECT_DOUBLE_EQ(b->findTextWidth(), lw);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ButtonBoxProfileTest, ::testing::ValuesIn(kProfiles));

TEST_F(ButtonBoxTest, LabelCutKeepsWholeCharactersAndTheBoxOfTheFullLabel) {
    const std::string label = "   CONTINUE READING   ";
    const double full = labelWidth(label);

    // No wider than maximum - 15: whole.
    auto whole = make(label, full + 15);
    EXPECT_EQ(whole->label()->text(), label);

    // Slightly wider: one character goes and "..." comes.
    auto cut = make(label, full + 14.99);
    // Two limits are at work: cutting starts when the text is wider than maximum - 15 but ends
    // once it is narrower than maximum + 5. Here the first limit is full - 0.01, so a cut is due,
    // and the second is full + 19.99, which is already met. One character still goes, so "..."
    // never follows a whole label.
    EXPECT_EQ(cut->label()->text(), label.substr(0, label.size() - 1) + "...");

    // Much wider: cut until narrower than maximum + 5; the box keeps the full size.
    auto narrow = make(label, 100);
    const std::string shown = narrow->label()->text();
    // Keeps the subtraction of 3 below from wrapping around, and demands that some of the label
    // survives.
    ASSERT_GT(shown.size(), 3u);
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(label.substr(0, kept.size()), kept);
    // With a maximum of 100 the limit is 105. The kept text is below it and one more character
    // would reach it, so no more was cut than needed. The dots are not part of this measurement.
    EXPECT_LT(labelWidth(kept), 105);
    EXPECT_GE(labelWidth(label.substr(0, kept.size() + 1)), 105);
    EXPECT_DOUBLE_EQ(narrow->box()->width(), full + 6);
    EXPECT_DOUBLE_EQ(narrow->ripple()->radius(), (full + 6) * 0.25);
    // Unlike the box and the ripple, the text width follows what is shown, dots included.
    EXPECT_DOUBLE_EQ(narrow->findTextWidth(), labelWidth(shown));

    // Multi-byte characters come off whole.
    auto accents = make("ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ€€€€€€€€", 60);
    const std::string a = accents->label()->text();
    // These characters take two and three bytes in UTF-8, so a cut that counted bytes could leave
    // a broken one at the end.
    EXPECT_TRUE(tav::text::isValidUtf8(a)) << a;
    EXPECT_EQ(a.substr(a.size() - 3), "...");
}

TEST_F(ButtonBoxTest, CutStopsAtTheEmptyTextForAnyMaximum) {
    const double nan = std::nan("");
    // With a maximum of -5 the text would have to be narrower than 0, which even an empty text is
    // not. The cut therefore has to end when no characters are left, not only when the width fits.
    for (double max : {-5.0, -6.0, -1e9, -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(max);
        auto b = make("  SETTINGS  ", max);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->label()->text(), "...");
        EXPECT_DOUBLE_EQ(b->box()->width(), labelWidth("  SETTINGS  ") + 6);
    }
    // Not a number: never wider than it, so never cut.
    EXPECT_EQ(make("  SETTINGS  ", nan)->label()->text(), "  SETTINGS  ");
    EXPECT_EQ(make("", 100)->label()->text(), "");
    // A NaN position or colour is refused, although a NaN maximum is accepted just above.
    EXPECT_FALSE(buttonbox::create("x", nan, 0, 100, 0, 0, 0));
    EXPECT_FALSE(buttonbox::create("x", 0, 0, 100, 0, nan, 0));
}

TEST_F(ButtonBoxTest, BlinkFlashesTheBoxAndRipplesAtTheMomentsGiven) {
    auto b = make("  SETTINGS  ");
    auto* box = b->box();
    auto* ripple = b->ripple();
    b->blink(40);
    // The box width cancels out: the result is 40 - 3 = 37 for any label.
    EXPECT_DOUBLE_EQ(ripple->x(), box->width() / 2 + (40 - 3 - box->width() / 2));
    EXPECT_DOUBLE_EQ(ripple->y(), 21.5);
    struct Moment {
        double t, boxAlpha, rippleAlpha, rippleScale;
    };
    // The box rises from 0.01 to 0.425 in 180 and falls back over 190, ending at 370. The ripple's
    // alpha rises over 100, holds until 117 and then fades over 190, so at 212 it is halfway out:
    // 95 of 190 gives 0.2125. Its scale grows over 180, stays at 1.825 while both fade, and is
    // back to 1 by 371.
    const Moment moments[] = {
        {0, 0.01, 0, 1},
        {50, 0.01 + 0.415 * 50 / 180, 0.2125, 1 + 0.825 * 50 / 180},
        {100, 0.01 + 0.415 * 100 / 180, 0.425, 1 + 0.825 * 100 / 180},
        {117, 0.01 + 0.415 * 117 / 180, 0.425, 1 + 0.825 * 117 / 180},
        {180, 0.425, 0.425 * (1 - 63.0 / 190), 1.825},
        {212, 0.425 - 0.415 * 32 / 190, 0.2125, 1.825},
        {307, 0.425 - 0.415 * 127 / 190, 0, 1.825},
        {370, 0.01, 0, 1.825},
        {371, 0.01, 0, 1},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.t);
        at(m.t);
        EXPECT_NEAR(box->alpha(), m.boxAlpha, 1e-9);
        EXPECT_NEAR(ripple->alpha(), m.rippleAlpha, 1e-9);
        EXPECT_NEAR(ripple->xScale(), m.rippleScale, 1e-9);
        EXPECT_NEAR(ripple->yScale(), m.rippleScale, 1e-9);
    }
}

TEST_F(ButtonBoxTest, RippleStartsAtTheCentreUnlessTheTapIsOnTheScreen) {
    auto b = make("  SETTINGS  ");
    const double centre = b->box()->width() / 2;
    // A tap counts only strictly between 0 and the screen width; both ends, NaN and no value at
    // all fall back to the centre.
    const std::optional<double> centred[] = {std::nullopt, 0.0, -10.0, W(), W() + 1, std::nan("")};
    for (const auto& x : centred) {
        // Moves the ripple off first, so a blink that left x alone would fail the check.
        b->ripple()->setX(-1);
        b->blink(x);
        EXPECT_DOUBLE_EQ(b->ripple()->x(), centre) << (x ? *x : -999);
    }
    b->blink(W() - 1);
    EXPECT_DOUBLE_EQ(b->ripple()->x(), W() - 4);
}

TEST_F(ButtonBoxTest, ColourJustifyingAndRemoval) {
    auto b = make("  SETTINGS  ");
    // All three components must be numbers; otherwise the call returns false and changes no
    // colour.
    EXPECT_FALSE(b->setColor(1, std::nullopt, 0));
    EXPECT_FALSE(b->setColor(1, std::nan(""), 0));
    EXPECT_EQ(b->box()->fill(), tav::Color(0.867, 0.867, 0.867));
    EXPECT_TRUE(b->setColor(1, 0, 0));
    EXPECT_EQ(b->box()->fill(), tav::Color(1, 0, 0));
    EXPECT_EQ(b->ripple()->fill(), tav::Color(1, 0, 0));
    EXPECT_EQ(b->label()->fill(), tav::Color(0.2, 0.3, 0.4));

    const double w = b->width();
    // The ripple and its clip add nothing to the group's width, which the justifying sums below
    // rely on.
    EXPECT_DOUBLE_EQ(w, b->box()->width());
    // The margin is not used: the button ends 9 inside the edge.
    EXPECT_DOUBLE_EQ(*b->rightJustify(), W() - w - 9);
    EXPECT_DOUBLE_EQ(*b->rightJustify(40), W() - w - 9);
    // The second argument takes the place of the screen width. The returned value is also the
    // button's new x.
    EXPECT_DOUBLE_EQ(*b->rightJustify(12, 200), 200 - w - 9);
    EXPECT_DOUBLE_EQ(b->x(), 200 - w - 9);
    EXPECT_DOUBLE_EQ(*b->centerJustify(), W() / 2 - w / 2 - 4.5);

    // Removed mid-blink: the tweens stop and operations do nothing.
    b->blink(30);
    // Halfway through the box's rise, so a tween still running after removal would change the
    // alpha read here.
    at(90);
    const double alpha = b->box()->alpha();
    b->removeSelf();
    at(400);
    EXPECT_EQ(b->box()->alpha(), alpha);
    b->blink(30);
    EXPECT_FALSE(b->setColor(0, 0, 1));
    EXPECT_FALSE(b->rightJustify());
    EXPECT_FALSE(b->centerJustify());
    // Covers both the tweens cut off by the removal and the blink called after it, which must
    // start none.
    EXPECT_EQ(rt->tweens().count(), 0u);
}

// The box takes taps (alpha 0.01): the owner's listener on the group gets
// them and decides whether they go on to what lies below.
TEST_F(ButtonBoxTest, TapsReachTheOwnersListenerAndPassOnlyWhenItSaysSo) {
    int below = 0, onButton = 0;
    // Inserted before the button, so it lies below it and gets what the button lets through.
    auto under = tav::Rect::create(screen.get(), 0, 0, W(), 300);
    under->addTapListener([&](const tav::TouchEvent&) { return ++below, true; });
    auto b = make("  SETTINGS  ");
    // Taps are given in screen coordinates, so the target is taken from the content bounds rather
    // than from the box's own x and y.
    const tav::Bounds r = b->box()->contentBounds();
    const double cx = (r.xMin + r.xMax) / 2, cy = (r.yMin + r.yMax) / 2;

    tap(cx, cy);
    EXPECT_EQ(below, 1) << "a button without a listener lets the tap through";

    // Captured by reference, so the one listener can first keep a tap and later let it through.
    bool handled = true;
    b->addTapListener([&](const tav::TouchEvent&) { return ++onButton, handled; });
    tap(cx, cy);
    EXPECT_EQ(onButton, 1);
    EXPECT_EQ(below, 1);
    handled = false;
    tap(cx, cy);
    EXPECT_EQ(onButton, 2);
    EXPECT_EQ(below, 2);
    tap(cx, r.yMax + 5);
    EXPECT_EQ(onButton, 2) << "below the box is not the button";
}

} // namespace
} // namespace tavrin::test
