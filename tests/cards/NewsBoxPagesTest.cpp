// Pages, tips, the full-screen page, special rows and alerts drawn from
// their catalogue records, and the onboarding pages' background operations.

#include "tests/cards/NewsBoxFixture.h"

#include "widgets/ButtonBox.h"

#include "platform/display/Shapes.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

using newsbox::getTemplates;

// The cast is unchecked, so the box must hold ButtonBox objects in this list; an index past its
// end throws.
buttonbox::ButtonBox& buttonOf(const newsbox::NewsBoxPtr& box, std::size_t i) {
    return static_cast<buttonbox::ButtonBox&>(*box->elements().buttons.at(i));
}

// The ids in the order the buttons were added, so comparing the result checks both the set and its
// order. Each button must have an id, because it is dereferenced without a test.
std::vector<std::string> labels(const newsbox::NewsBoxPtr& box) {
    std::vector<std::string> out;
    for (auto& b : box->elements().buttons) out.push_back(*static_cast<buttonbox::ButtonBox&>(*b).id);
    return out;
}

class NewsBoxPagesTest : public NewsBoxFixture {
protected:
    // The offset is set after the base has done its own set-up. It shortens the onboarding page:
    // on the 568 point phone the background is 568 - 20 = 548 high.
    void SetUp() override {
        NewsBoxFixture::SetUp();
        G.STATUS_BAR_OFFSET = 20;
    }
};

// Checks the layout first and the overlay's timing second, because the fade ends by taking the
// first picture off the stage.
TEST_F(NewsBoxPagesTest, SecondOnboardingPageAndItsOverlayPicture) {
    auto t = rendered(getTemplates("embark", "screen2"));
    auto box = put(t);
    const auto& el = box->elements();
    ASSERT_TRUE(el.pageBackground);
    EXPECT_DOUBLE_EQ(el.pageBackground->width(), 320);
    EXPECT_DOUBLE_EQ(el.pageBackground->height(), 568 - 20);
    EXPECT_EQ(el.pageBackground->fill(), tav::Color::white());
    ASSERT_TRUE(el.pageIcon && el.overlayIcon);
    const auto icon = el.pageIcon->contentBounds();
    // The picture takes 0.775 of the width, 248 points, and is centred, so its left edge lies at
    // (320 - 248) / 2 = 36.
    EXPECT_NEAR(icon.xMin, (320 - 0.775 * 320) / 2, 1e-9);
    EXPECT_NEAR(icon.yMin, 568 * 0.465, 1e-9);
    EXPECT_NEAR(icon.width(), 0.775 * 320, 1e-9);
    const auto over = el.overlayIcon->contentBounds();
    EXPECT_NEAR(over.yMin, icon.yMin, 1e-9);
    EXPECT_DOUBLE_EQ(el.overlayIcon->alpha(), 0);

    // Texts: the title at 0.1 of the page, the second 10 above its bottom;
    // both blocks start one line lower (their first line stays empty).
    ASSERT_EQ(el.pageTexts.size(), 2u);
    // The cast gives null for a text of another kind, as on the first onboarding page, where the
    // title is a plain text; hence the check before use.
    auto first = std::dynamic_pointer_cast<headlinebox::HeadlineBox>(el.pageTexts[0]);
    auto second = std::dynamic_pointer_cast<headlinebox::HeadlineBox>(el.pageTexts[1]);
    ASSERT_TRUE(first && second);
    const double rowH = *t->get(bt::rowHeight);
    for (auto& block : {first, second}) {
        ASSERT_GE(block->lines().size(), 2u);
        EXPECT_EQ(block->lines()[0].text->text(), "");
        EXPECT_GT(block->lines()[1].text->y(), block->lines()[0].text->y());
    }
    EXPECT_NEAR(first->lines()[0].text->y(), 0.1 * rowH - 12, 1e-9);
    // The second block hangs from the measured height of the first, so a title that wraps onto
    // more lines pushes it down.
    EXPECT_NEAR(second->lines()[0].text->y(), 0.1 * rowH + first->getHeight() - 10 - 12, 1e-9);
    EXPECT_NEAR(first->lines()[1].text->x(), 32, 1e-9);

    // With no argument the fade waits 350 ms and then runs for 350 ms. At 525 it is (525 - 350) /
    // 350 = 0.5 through, and the picture below stays until the overlay is opaque at 700.
    box->fadeInOverlay();
    at(350);
    EXPECT_DOUBLE_EQ(el.overlayIcon->alpha(), 0);
    at(525);
    EXPECT_NEAR(el.overlayIcon->alpha(), 0.5, 1e-9);
    EXPECT_TRUE(el.pageIcon->isOnStage());
    at(700);
    EXPECT_DOUBLE_EQ(el.overlayIcon->alpha(), 1);
    EXPECT_FALSE(el.pageIcon->isOnStage());

    // The first page has no overlay picture: nothing happens.
    auto welcome = put(rendered(getTemplates("embark", "screen1")));
    welcome->fadeInOverlay(100);
    at(2000);
    EXPECT_TRUE(welcome->elements().pageIcon->isOnStage());
}

// Follows the entrance in time: the title is still hidden at 850 ms and has its full alpha at 1250
// ms, as have the button and the page itself.
TEST_F(NewsBoxPagesTest, WelcomePageFadesInOnceWithItsButton) {
    auto t = rendered(getTemplates("embark", "screen1"));
    auto box = put(t);
    const auto& el = box->elements();
    ASSERT_EQ(el.pageTexts.size(), 2u);
    auto title = std::dynamic_pointer_cast<tav::Text>(el.pageTexts[0]);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Tavrin News");
    EXPECT_NEAR(title->x() + title->width() / 2, 160, 1e-9);
    EXPECT_NEAR(title->y(), 0.57 * *t->get(bt::rowHeight), 1e-9);
    EXPECT_EQ(title->fill(), tav::Color(0.1, 0.1, 0.1));
    EXPECT_DOUBLE_EQ(title->alpha(), 0);
    ASSERT_EQ(el.buttons.size(), 1u);
    auto& button = buttonOf(box, 0);
    EXPECT_EQ(button.id, "LOAD EXISTING ACCOUNT");
    EXPECT_DOUBLE_EQ(button.y(), 0);
    EXPECT_DOUBLE_EQ(button.alpha(), 0);
    EXPECT_DOUBLE_EQ(box->alpha(), 0);  // the page's own entrance
    at(850);
    EXPECT_DOUBLE_EQ(title->alpha(), 0);
    at(1250);
    EXPECT_NEAR(title->alpha(), G.MAIN_TEXT_ALPHA, 1e-9);
    EXPECT_DOUBLE_EQ(button.alpha(), 1);
    EXPECT_DOUBLE_EQ(box->alpha(), 1);
    // Drawing the page marks its record, and that mark is what stops a second entrance when the
    // same record is drawn again below.
    EXPECT_TRUE(t->isFalse(bt::newsBoxFadeIn));

    // Taps the middle of the button's real bounds on the screen, since button.y() is 0 and says
    // nothing of where the box lies.
    const auto c = button.box()->contentBounds();
    tap((c.xMin + c.xMax) / 2, (c.yMin + c.yMax) / 2);
    EXPECT_EQ(names(), std::vector<std::string>{"LOAD EXISTING ACCOUNT"});
    // Its label's middle lies 10 above H - 77.
    EXPECT_NEAR((c.yMin + c.yMax) / 2, 568 - 77 - 10, 1e-9);

    EXPECT_DOUBLE_EQ(put(t)->alpha(), 1);  // drawn again: no second entrance
}

// Two kinds of broken entry are treated differently: a text block without its colour makes the
// whole page fail, while an entry without its font is left out and the page is still drawn.
TEST_F(NewsBoxPagesTest, PageTextsThatCannotBeDrawn) {
    auto t = rendered(getTemplates("embark", "screen2"));
    // This is a copy of the list, so the edits reach the record only through the set call that
    // follows.
    Json texts = *t->get(bt::text);
    texts[1].erase("color");  // a text block without its colour
    t->set(bt::text, texts);
    EXPECT_FALSE(newsbox::create(t, recorder()));

    texts = *t->get(bt::text);
    // The colour is put back first, otherwise the page would fail as before and the skipping could
    // not be seen.
    texts[1]["color"] = 0;
    texts[1].erase("font");  // an entry without its font is skipped
    t->set(bt::text, texts);
    auto box = put(t);
    EXPECT_EQ(box->elements().pageTexts.size(), 1u);
}

TEST_F(NewsBoxPagesTest, BackgroundTransitionAndFilter) {
    auto box = put(rendered(getTemplates("embark", "screen3")));
    auto bg = box->elements().pageBackground;
    // Takes 250 ms by default at an even pace: green goes from 1 to 0.5, so at 125 ms it is 0.75.
    box->backgroundTransition(RGB{1, 1, 1}, RGB{0, 0.5, 1});
    at(125);
    EXPECT_NEAR(bg->fill().g, 0.75, 1e-9);
    at(250);
    EXPECT_EQ(bg->fill(), tav::Color(0, 0.5, 1));
    // With a duration of 0 the colour is there at once, without moving the clock.
    box->backgroundTransition(RGB{0, 0.5, 1}, RGB{1, 0, 0}, 0);
    EXPECT_EQ(bg->fill(), tav::Color(1, 0, 0));
    // Without a starting colour the call does nothing, even though an end colour is given, and the
    // red stays.
    box->backgroundTransition(std::nullopt, RGB{0, 0, 0}, 0);
    EXPECT_EQ(bg->fill(), tav::Color(1, 0, 0));

    // For "colorize" the first number becomes the alpha and the other three the fill. Another
    // filter name, as in the next call, leaves the fill as it was.
    box->setBackgroundFilter("colorize", 0.5, 0.2, 0.3, 0.4);
    EXPECT_EQ(bg->fill(), tav::Color(0.2, 0.3, 0.4));
    EXPECT_DOUBLE_EQ(bg->alpha(), 0.5);
    box->setBackgroundFilter("blur", 1, 0, 0, 0);
    EXPECT_EQ(bg->fill(), tav::Color(0.2, 0.3, 0.4));

    // A tip has a background of its own, but no page background to drive.
    auto tip = put(rendered(getTemplates("overlay", "intro")));
    // Kept as a copy to compare with, because both calls below would change the fill on an
    // onboarding page.
    const auto before = tip->elements().pageBackground->fill();
    tip->backgroundTransition(RGB{0, 0, 0}, RGB{1, 1, 1}, 0);
    tip->setBackgroundFilter("colorize", 1, 1, 0, 0);
    EXPECT_EQ(tip->elements().pageBackground->fill(), before);
}

TEST_F(NewsBoxPagesTest, TipColoursByTheme) {
    // The expected grey of the text, its alpha, the grey of the button's label, and whether the
    // icon is coloured rather than left white.
    struct Case {
        std::string theme;
        double text, alpha, label;
        bool tinted;
    };
    const Case cases[] = {{"light", 0, 0.87, 0, true}, {"instruction", 0, 0.87, 0, true}, {"dark", 1, 1, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        // "light" borrows the "instruction" record and has its theme replaced, so the colours must
        // come from the theme field and not from the subclass.
        auto t = rendered(getTemplates("overlay", c.theme == "dark" ? "intro" : "instruction"));
        t->set(bt::theme, c.theme);
        t->set(bt::overlayText, "Tip: You can swipe left or right to switch between tabs.");
        t->set(bt::icon, "home");
        auto box = put(t);
        const auto& el = box->elements();
        auto text = std::dynamic_pointer_cast<tav::Text>(el.pageTexts.at(0));
        EXPECT_EQ(text->fill(), tav::Color(c.text, c.text, c.text));
        EXPECT_DOUBLE_EQ(text->alpha(), c.alpha);
        // On the 320 point phone the text starts at 48 and is 256 wide.
        EXPECT_DOUBLE_EQ(text->x(), 0.15 * 320);
        EXPECT_DOUBLE_EQ(text->boxWidth(), 0.8 * 320);
        auto& button = buttonOf(box, 0);
        EXPECT_EQ(button.label()->fill(), tav::Color(c.label, c.label, c.label));
        EXPECT_EQ(button.id, "overlay");
        // Right-justified: the box (label + 6) ends 9 before the screen's edge.
        EXPECT_NEAR(button.x() + button.findTextWidth() + 6 + 9, 320, 1e-6);
        auto* image = static_cast<iconmodule::Icon&>(*el.rowIcon).image();
        // The icon is white exactly when the theme does not tint it, so one comparison covers both
        // outcomes.
        EXPECT_EQ(image->fill() == tav::Color::white(), !c.tinted);
        // Takes the box away together with the group that holds it, so the next theme is drawn on
        // an empty screen.
        box->parent()->removeSelf();
    }
}

// Draws the plain page first, with three buttons and no rings, and then the animated one, with
// four buttons and two rings that grow and fade behind the turning picture.
TEST_F(NewsBoxPagesTest, YoureDonePageAndItsAward) {
    G.IS_RETINA_DEVICE = false;
    auto box = put(rendered(getTemplates("fullscreen", "trophy")));
    EXPECT_EQ(labels(box), (std::vector<std::string>{"hotNewsButton", "recommendedNewsButton", "closeButton"}));
    EXPECT_EQ(textOf(box->elements().titleText1), "You're done!");
    EXPECT_TRUE(box->elements().rings.empty());
    box->parent()->removeSelf();

    G.IS_RETINA_DEVICE = true;
    auto t = rendered(getTemplates("fullscreen", "trophy animate"));
    box = put(t);
    EXPECT_EQ(labels(box).size(), 4u);
    const auto& el = box->elements();
    auto pic = el.fullscreenImage;
    ASSERT_TRUE(pic);
    EXPECT_NEAR(pic->x(), 160, 1e-9);
    EXPECT_NEAR(pic->y(), 0.15 * *t->get(bt::rowHeight), 1e-9);
    ASSERT_EQ(el.rings.size(), 2u);
    // A higher index is drawn later, so the picture stays in front of the rings as they grow.
    EXPECT_GT(box->indexOf(pic.get()), box->indexOf(el.rings[1].get()));
    EXPECT_EQ(el.rings[0]->fill(), tav::Color(1, 1, 0));
    // The second ring starts at 700 ms and grows for 325 ms. At 730 it is 30 / 325 through, which
    // the easing turns into about 0.176, so its scale is near 0.01 + 1.19 * 0.176 = 0.22.
    at(730);
    EXPECT_DOUBLE_EQ(pic->rotation(), 90);
    EXPECT_NEAR(el.rings[1]->xScale(), 0.01 + (1.2 - 0.01) * tav::anim::ease(tav::anim::Easing::OutQuad, 30.0 / 325),
                1e-9);
    at(775);
    EXPECT_DOUBLE_EQ(el.rings[0]->xScale(), 1.2);
    at(1150);
    EXPECT_DOUBLE_EQ(pic->rotation(), 360);
    EXPECT_DOUBLE_EQ(el.rings[0]->alpha(), 0);
    // The second ring trails the first: it is still opaque when the first has gone, and has faded
    // by 1400 ms.
    EXPECT_DOUBLE_EQ(el.rings[1]->alpha(), 1);
    at(1400);
    EXPECT_DOUBLE_EQ(el.rings[1]->alpha(), 0);
}

TEST_F(NewsBoxPagesTest, YoureDonePageInLandscape) {
    rotate("landscapeLeft");
    // Made after the turn, because a record keeps the sizes and positions of the orientation it
    // was built in.
    auto t = rendered(getTemplates("fullscreen", "trophy"));
    auto box = put(t);
    EXPECT_EQ(labels(box), std::vector<std::string>{"closeButton"});
    EXPECT_TRUE(box->elements().fullscreenImage);
    EXPECT_FALSE(box->elements().titleText2);
    EXPECT_NEAR(box->elements().titleText1->y(), 0.5 * *t->get(bt::rowHeight), 1e-9);
}

TEST_F(NewsBoxPagesTest, SpecialRowsGeometry) {
    auto divider = put(rendered(getTemplates("special", "divider")));
    const auto& line = divider->elements().divider;
    EXPECT_DOUBLE_EQ(line->x(), 0);
    EXPECT_DOUBLE_EQ(line->y(), 7.5);
    EXPECT_DOUBLE_EQ(line->width(), 320);
    EXPECT_DOUBLE_EQ(line->height(), 1);
    EXPECT_EQ(line->fill(), tav::Color(0.65, 0.65, 0.65));

    auto plain = rendered(getTemplates("special", "plain text"));
    plain->set(bt::textString, "Topics you might like");
    auto p = put(plain)->elements().plainText;
    EXPECT_DOUBLE_EQ(p->y(), 2.97);
    const double grey = G.MAIN_SUBTEXT_ALPHA;
    // The grey lies in the fill and the alpha stays 1. The alert lines do the opposite and put the
    // same value in their alpha.
    EXPECT_EQ(p->fill(), tav::Color(grey, grey, grey));
    EXPECT_DOUBLE_EQ(p->alpha(), 1);

    // A copy of the element pointers, so they remain usable after the box returned by put goes out
    // of scope.
    auto trophy = put(rendered(getTemplates("special", "bottom trophy")))->elements();
    EXPECT_DOUBLE_EQ(static_cast<tav::Circle&>(*trophy.trophyCircle).radius(), 21);
    EXPECT_EQ(trophy.trophyImage->fill(), tav::Color(1.0 / 255, 87.0 / 255, 155.0 / 255));

    // Rows that draw nothing of their own.
    auto placeholder = rendered(getTemplates("special", "placeholder"));
    // The row height is filled in by the test before drawing; the box itself then has no children.
    placeholder->set(bt::rowHeight, 40);
    EXPECT_EQ(put(placeholder)->numChildren(), 0u);
}

TEST_F(NewsBoxPagesTest, LargeButtonLabelAndIcon) {
    auto t = rendered(getTemplates("special", "large button"));
    t->set(bt::largeButtonText, "CONTINUE");
    t->set(bt::largeButtonX, 20);
    t->set(bt::forceCenterJustify, true);
    auto box = put(t);
    const auto& el = box->elements();
    // The button is 195 wide, so centring puts its left edge at 62.5 and the given x of 20 is
    // ignored. The label below still follows that x: its middle is at 20 + 97.5 = 117.5.
    EXPECT_DOUBLE_EQ(el.largeButton->x(), 160 - 97.5);
    EXPECT_EQ(el.largeButton->fill(), tav::Color(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b));
    // Without forceTextCenterJustify the label is centred on the given x.
    auto label = std::dynamic_pointer_cast<tav::Text>(el.largeButtonLabel);
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->x() + label->width() / 2, 20 + 97.5, 1e-9);
    EXPECT_NEAR(label->contentBounds().yMin + label->height() / 2, 10 + 25, 1e-9);
    EXPECT_EQ(label->fill(), tav::Color::white());
    box->parent()->removeSelf();

    // With an icon: the pair of icon and label (at x 45) centred, 10 to the left.
    t->set(bt::useIcon, true);
    t->set(bt::iconFilename, "art/icons/ic_add_white_.png");
    t->set(bt::iconW, 24);
    t->set(bt::iconH, 24);
    t->set(bt::iconScale, 0.5);
    box = put(t);
    // The same element now holds a group instead of a text. This unchecked cast is valid only
    // because useIcon was set; the icon is child 0 and the label child 1.
    auto& pair = static_cast<tav::Group&>(*box->elements().largeButtonLabel);
    ASSERT_EQ(pair.numChildren(), 2u);
    auto text = std::dynamic_pointer_cast<tav::Text>(pair.child(1));
    EXPECT_DOUBLE_EQ(text->x(), 45);
    // The pair's width is 45 plus the label's. With a label of 100 it would start at 160 - 72.5 -
    // 10 = 77.5.
    EXPECT_NEAR(pair.x(), 160 - (45 + text->width()) / 2 - 10, 1e-9);
    EXPECT_DOUBLE_EQ(pair.child(0)->xScale(), 0.5);
}

TEST_F(NewsBoxPagesTest, AlertLinesIconAndButton) {
    auto t = rendered(getTemplates("special", "location not enabled with button"));
    const double rowH = *t->get(bt::rowHeight);
    auto box = put(t);
    const auto& el = box->elements();
    EXPECT_EQ(textOf(el.alertLine1), "Please enable location services");
    // The line positions are fractions of the row height, as is the icon's top.
    EXPECT_NEAR(el.alertLine1->y(), 0.25 * rowH, 1e-9);
    EXPECT_NEAR(el.alertLine2->y(), 0.32 * rowH, 1e-9);
    EXPECT_NEAR(el.alertLine1->x() + el.alertLine1->width() / 2, 160, 1e-9);
    EXPECT_DOUBLE_EQ(el.alertLine1->alpha(), G.MAIN_SUBTEXT_ALPHA);
    ASSERT_TRUE(el.errorIcon);
    const auto icon = el.errorIcon->contentBounds();
    EXPECT_NEAR(icon.yMin, 0.1 * rowH, 1e-9);
    EXPECT_NEAR(icon.width(), 36, 1e-9);
    EXPECT_EQ(labels(box), std::vector<std::string>{"enable location"});
    box->parent()->removeSelf();

    // Without the line positions: 0.35 and 0.65 of the page.
    t = rendered(getTemplates("special", "kg error"));
    // Clearing the fields brings out the box's own defaults, which differ from the positions the
    // catalogue gives.
    t->clear(bt::textLine1Y);
    t->clear(bt::textLine2Y);
    box = put(t);
    // rowH still comes from the first alert, so this also relies on both alerts having the same
    // row height.
    EXPECT_NEAR(box->elements().alertLine1->y(), 0.35 * rowH, 1e-9);
    EXPECT_NEAR(box->elements().alertLine2->y(), 0.65 * rowH, 1e-9);
    EXPECT_TRUE(box->elements().buttons.empty());
}

} // namespace
} // namespace tavrin::test
