/*
 * Checks the icons that iconmodule::create builds: the layers each name produces, then how their
 * methods animate and move those layers. A plain icon is a tap circle below an image, with a
 * hidden arrow on top for "close"; a floating button is a background, face, glyph and white
 * circle. The fixture holds the screen and the clock: a test makes icons, starts an animation,
 * then steps with at(), which takes absolute times, so each animation counts from the moment the
 * previous step left. The profile tests repeat the layout checks per device.
 */
#include "tests/widgets/WidgetFixture.h"

#include "widgets/IconModule.h"

#include "platform/display/Shapes.h"

#include <cmath>

namespace tavrin::test {
namespace {

using iconmodule::IconPtr;

// Null for a null node or for one that is not an image, such as the circle the placeholder holds,
// so a layer of the wrong type shows up in an ASSERT_TRUE on the result.
tav::Image* img(tav::Node* n) { return dynamic_cast<tav::Image*>(n); }

class IconTest : public WidgetFixture {
protected:
    // A refused name, colour or position comes back as null and adds nothing to the screen, so the
    // screen's child count equals the number of successful calls.
    IconPtr make(const std::string& name, double x = 100, double y = 200, const std::string& colour = "grey") {
        auto i = iconmodule::create(name, x, y, colour);
        if (i) screen->insert(i);
        return i;
    }
};

// Kept apart from IconTest so that only the layout tests run once per device profile.
class IconProfileTest : public WidgetProfileTest {};

// The default icon: "close" at (28, 27) on a grey background.
TEST_P(IconProfileTest, DefaultCloseIconLayers) {
    auto icon = iconmodule::create();
    ASSERT_TRUE(icon);
    screen->insert(icon);
    const double radius = GetParam() == "iphone5" ? 25 : 22;  // iPads count as oversized
    EXPECT_EQ(icon->iconName(), "close");
    EXPECT_FALSE(icon->isFloating());
    // The group stays at 0 and the layers carry the position, which is why the expected
    // coordinates below are those of the icon itself.
    EXPECT_EQ(icon->x(), 0);
    ASSERT_EQ(icon->numChildren(), 3u);
    auto* tapCircle = dynamic_cast<tav::Circle*>(icon->child(0).get());
    ASSERT_TRUE(tapCircle);
    EXPECT_EQ(tapCircle, icon->tapLayer());
    EXPECT_EQ(tapCircle->radius(), radius);
    EXPECT_EQ(tapCircle->x(), 28);
    EXPECT_EQ(tapCircle->y(), 27);
    EXPECT_EQ(tapCircle->fill(), tav::Color::white());
    EXPECT_EQ(tapCircle->alpha(), 0.01);

    auto* cross = img(icon->child(1).get());
    ASSERT_TRUE(cross);
    EXPECT_NE(cross->path().find("art/icons/ic_close_white_"), std::string::npos);
    EXPECT_EQ(cross->width(), 32);
    EXPECT_EQ(cross->height(), 32);
    EXPECT_EQ(cross->xScale(), 0.85);
    EXPECT_EQ(cross->yScale(), 0.85);
    EXPECT_EQ(cross->anchorX(), 0.5);
    EXPECT_EQ(cross->anchorY(), 0.5);
    EXPECT_EQ(cross->x(), 28);
    EXPECT_EQ(cross->y(), 27);

    auto* target = icon->target();
    ASSERT_EQ(icon->child(2).get(), target);
    EXPECT_NE(target->path().find("art/icons/ic_arrowForward_light"), std::string::npos);
    EXPECT_EQ(target->alpha(), 0);
    EXPECT_EQ(target->xScale(), 0.85);
    EXPECT_EQ(target->width(), 32);
    EXPECT_FALSE(icon->targetActive());
}

// Floating buttons: background, face, glyph, white circle.
TEST_P(IconProfileTest, FloatingButtonLayers) {
    // xOffset shifts face, glyph and white circle together, while dx and dy move the glyph alone.
    // For "fab-large-plus" at (100, 200) the face and circle sit at x = 103 and the glyph at (103,
    // 197.5). The background ignores all three and stays at (102, 199).
    struct Fab {
        std::string name;
        double faceSize, glyphSize, glyphScale, dx, dy, xOffset, white;
        const char* glyph;
    };
    // With a start position of 0, rfind can match only at index 0, which makes this a prefix test.
    const bool android = GetParam().rfind("android", 0) == 0;
    const Fab fabs[] = {
        {"fab-small", 49, 37, 1, 0, 0, 0, 22, "arrowForward_light"},
        {"fab-small-share", 49, 37, 1.2, 0, -2, 0, 22, "ic_share_light"},
        {"fab-small-topnews", 49, 37, 0.45, 0, -2, 0, 22, "glyphicons_022_fire_white"},
        {"fab-large-plus", 75, 95, 0.5, 0, -2.5, 3, 35, "ic_plus_light_"},
        {"fab-large-accent-minus", 75, 95, 0.5, 0, -2.5, 3, 35, "ic_minus_light_"},
        {"fab-large-search", 75, 95, 0.5, 0, -4, 4, 35, "ic_search_light_"},
        android ? Fab{"fab-large-pink-share", 75, 95, 0.3, -2, -4, 0, 35, "ic_share_white_android"}
                : Fab{"fab-large-pink-share", 75, 95, 0.6, 0, -4, 0, 35, "ic_share_light"},
        {"fab-large-close", 75, 95, 0.3, 0, -2, 0, 35, "article/close"},
    };
    for (const auto& f : fabs) {
        SCOPED_TRACE(f.name);
        auto icon = iconmodule::create(f.name, 100, 200, "blue");
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->isFloating());
        ASSERT_EQ(icon->numChildren(), 4u);
        auto* bg = img(icon->child(0).get());
        ASSERT_TRUE(bg);
        EXPECT_NE(bg->path().find("fab-gradient-background"), std::string::npos);
        EXPECT_EQ(bg->width(), 70);
        EXPECT_EQ(bg->height(), 76);
        EXPECT_EQ(bg->x(), 102);
        EXPECT_EQ(bg->y(), 199);
        EXPECT_EQ(bg->alpha(), 0.01);
        auto* face = img(icon->child(1).get());
        // The face size doubles as the marker of the family: 49 is a small button, 75 a large one.
        EXPECT_NE(face->path().find(f.faceSize == 49 ? "small-fab-light-blue" : "large-blue"), std::string::npos);
        EXPECT_EQ(face->width(), f.faceSize);
        EXPECT_EQ(face->xScale(), 1);
        EXPECT_EQ(face->x(), 100 + f.xOffset);
        EXPECT_EQ(face->y(), 200);
        auto* glyph = icon->glyph();
        ASSERT_EQ(icon->child(2).get(), glyph);
        EXPECT_NE(glyph->path().find(f.glyph), std::string::npos);
        EXPECT_EQ(glyph->width(), f.glyphSize);
        EXPECT_EQ(glyph->xScale(), f.glyphScale);
        EXPECT_EQ(glyph->yScale(), f.glyphScale);
        EXPECT_EQ(glyph->x(), 100 + f.xOffset + f.dx);
        EXPECT_EQ(glyph->y(), 200 + f.dy);
        auto* white = icon->whiteCircle();
        ASSERT_EQ(icon->child(3).get(), white);
        EXPECT_EQ(white->radius(), f.white);
        EXPECT_EQ(white->x(), 100 + f.xOffset);
        EXPECT_EQ(white->alpha(), 0.01);
        EXPECT_EQ(white->fill(), tav::Color::white());
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, IconProfileTest, ::testing::ValuesIn(kProfiles));

TEST_F(IconTest, EveryCatalogueNameLoadsAtItsSize) {
    // Width and height are the sizes before scaling. "closeblack" is 96 wide at 0.25, so it shows
    // 24 points across, while "close" shows 32 × 0.85 = 27.2.
    const struct {
        const char* name;
        double w, h, scale;
    } some[] = {
        {"close", 32, 32, 0.85},         {"closesmall", 32, 32, 0.65},     {"closeblack", 96, 96, 0.25},
        {"share", 25, 19, 0.85},         {"settingslight", 96, 96, 0.55},  {"downarrowlight", 96, 96, 0.55},
        {"newshare", 96, 96, 0.65},      {"checklight", 24, 24, 1},        {"checkdark", 96, 96, 0.575},
        {"menulight", 96, 96, 0.5},      {"menudark", 96, 96, 0.5},        {"refresh", 96, 96, 0.5},
        {"arrowbacklight", 96, 96, 0.25}, {"arrowbackrotated", 96, 96, 0.27}, {"arrowdropdown", 96, 96, 0.5},
        {"threelinemenulight", 96, 96, 0.27}, {"threelinemenudark", 96, 96, 0.27}, {"==", 39, 36, 0.8},
        {"searchlight", 96, 96, 0.49},   {"searchdark", 96, 96, 0.47},     {"bookmark", 96, 96, 0.27},
        {"bookmarklight", 96, 96, 0.27}, {"bookmarkfilled", 96, 96, 0.27}, {"bookmarkfilledlight", 96, 96, 0.27},
        {"timeline", 96, 96, 0.27},      {"timelinelight", 96, 96, 0.27},  {"thumbsdown", 24, 24, 1},
        {"cancelcircle", 96, 96, 0.45},  {"cancelcircledark", 96, 96, 0.45}, {"webviewback", 15, 22, 0.62},
        {"webviewforward", 15, 22, 0.62}, {"infocircle", 96, 96, 0.47},    {"clearlight", 96, 96, 0.47},
        {"cleardark", 96, 96, 0.47},     {"physicsaddtopic", 96, 96, 0.35}, {"swapdark", 96, 96, 0.35},
        {"swaplight", 96, 96, 0.35},     {"graph", 32, 32, 0.6},           {"graph-black", 32, 32, 0.6},
        {"apps-white", 36, 36, 0.6},     {"today-white", 36, 36, 0.6},     {"recommended-white", 32, 32, 0.7},
        {"expandmore-black", 48, 48, 0.5}, {"threedot-vert", 64, 64, 0.375}, {"threedot-horiz", 64, 64, 0.375},
        {"alarm-white", 96, 96, 0.25},   {"sync-white", 96, 96, 0.25},     {"target-white", 32, 32, 0.675},
        {"home", 96, 96, 0.25},          {"fire-white", 21, 26, 0.75},     {"local-white", 16, 24, 0.85},
        {"access-time", 96, 96, 0.25},   {"topic", 96, 96, 0.215},         {"chevronright", 96, 96, 0.25},
        {"androidshare", 96, 96, 0.2},   {"infooutline", 96, 96, 0.25},    {"importexport", 96, 96, 0.28},
        {"facebookblue", 300, 46, 1},    {"facebooklogo", 512, 512, 0.15}, {"warning-amber", 96, 96, 0.4},
        {"save", 96, 96, 0.28},          {"tavrinlogo", 128, 66, 0.65},    {"verified", 96, 96, 0.175},
        {"addtopic", 96, 96, 0.55},
    };
    for (const auto& e : some) {
        SCOPED_TRACE(e.name);
        auto icon = make(e.name);
        ASSERT_TRUE(icon);
        auto* image = img(icon->image());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), e.w);
        EXPECT_EQ(image->height(), e.h);
        EXPECT_EQ(image->xScale(), e.scale);
        // "share" is the one entry whose image sits 2 points to the right of the requested x. The
        // next check allows "close" a third layer, its hidden arrow.
        EXPECT_EQ(image->x(), std::string(e.name) == "share" ? 102 : 100);
        EXPECT_EQ(icon->numChildren(), std::string(e.name) == "close" ? 3u : 2u);
    }
    for (const char* fab : {"fab-small-popularnews", "fab-small-plus", "fab-small-arrowforward", "fab-small-arrowback",
                            "fab-large", "fab-large-accent-plus", "fab-large-minus", "fab-large-swap"})
        EXPECT_TRUE(make(fab)) << fab;

    // The placeholder's image is a circle of radius 0: image() is not null, yet nothing is drawn.
    auto placeholder = make("placeholder");
    auto* dot = dynamic_cast<tav::Circle*>(placeholder->image());
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->radius(), 0);
    EXPECT_EQ(dot->xScale(), 1);
}

TEST_F(IconTest, BadNamesAndColoursGiveNoIcon) {
    EXPECT_FALSE(make("nosuchicon"));
    EXPECT_FALSE(make("fab-small-bogus"));
    EXPECT_FALSE(make("close", 100, 200, "red"));
    // The colour word is checked for a floating button too, so an unknown one is refused here
    // although a known one has no effect on the tap layer's fill.
    EXPECT_FALSE(make("fab-large", 100, 200, "pink"));
    EXPECT_FALSE(iconmodule::create("close", std::nan(""), 0));
    auto onWhite = make("menudark", 100, 200, "white");
    // On white the tap circle turns grey instead of the white it has on the default background.
    EXPECT_EQ(onWhite->tapLayer()->fill(), tav::Color(0.7, 0.7, 0.7));
    // The colour word does not change a floating button.
    EXPECT_EQ(make("fab-large", 1, 1, "white")->tapLayer()->fill(), tav::Color::white());
    // Only the "menudark" and the white "fab-large" were built; the refused calls left nothing
    // behind.
    EXPECT_EQ(screen->numChildren(), 2u);
}

TEST_F(IconTest, TapCircleIsTwentyTwoOnAnOversizedIphone) {
    // The profile has to be in place before the icon is made, because the radius is read straight
    // after creation.
    boot("iphone6plus");
    EXPECT_EQ(dynamic_cast<tav::Circle*>(make("close")->tapLayer())->radius(), 22);
}

TEST_F(IconTest, BlinkPulsesTheTapCircle) {
    auto icon = make("menulight");
    auto* c = icon->tapLayer();
    icon->blink();
    EXPECT_EQ(c->xScale(), 0.75);
    // T = 162, F = 142.5, fade from 105.3.
    const struct {
        double t, alpha, scale;
    } moments[] = {
        {50, 0.23, 0.75 + 0.25 * 50 / 162},
        {81, 0.01 + 0.44 * 81 / 100, 0.875},
        {105.3, 0.45, 0.75 + 0.25 * 105.3 / 162},
        {176.55, 0.23, 1},
        {247.8, 0.01, 1},
        {305.5, 0.01, 1},
    };
    // The scale runs evenly from 0.75 to 1 over 162 ms, giving 0.875 at 81. Opacity climbs from
    // 0.01 to 0.45 in the first 100 ms, so 50 ms gives 0.01 + 0.44 × 0.5 = 0.23. It holds until
    // 0.65 × 162 = 105.3, then falls for 142.5 ms and is half way down at 105.3 + 71.25 = 176.55.
    for (const auto& m : moments) {
        SCOPED_TRACE(m.t);
        at(m.t);
        EXPECT_NEAR(c->alpha(), m.alpha, 1e-9);
        EXPECT_NEAR(c->xScale(), m.scale, 1e-9);
        EXPECT_NEAR(c->yScale(), m.scale, 1e-9);
    }
    // Given times: T = 200, F = 100, fade from 130 to 230.
    icon->blink(200, 100);
    // The table's last step left the clock here, so the second blink counts from this time. The
    // two must change together. Its fade starts at 0.65 × 200 = 130, so 180 is half way through
    // the 100 ms.
    const double start = 305.5;
    at(start + 100);
    EXPECT_NEAR(c->xScale(), 0.75 + 0.25 * 0.5, 1e-9);
    at(start + 180);
    EXPECT_NEAR(c->alpha(), 0.45 - 0.44 * 0.5, 1e-9);
    at(start + 230);
    EXPECT_NEAR(c->alpha(), 0.01, 1e-9);

    // A floating button does not blink; a plain icon does not blinkFloating.
    auto fab = make("fab-small");
    fab->blink();
    EXPECT_EQ(fab->tapLayer()->xScale(), 1);
    // On a floating button a time of 0 takes effect at once, so an unchanged tween count would not
    // be enough to show that these calls did nothing. The image's y and opacity are checked as
    // well.
    const auto before = rt->tweens().count();
    icon->blinkFloating();
    icon->hide(0);
    icon->show(0);
    icon->compress(0);
    EXPECT_EQ(rt->tweens().count(), before);
    EXPECT_EQ(icon->image()->y(), 200);
    EXPECT_EQ(icon->image()->alpha(), 1);
}

TEST_F(IconTest, BlinkFloatingPulsesBackgroundAndWhiteCircleOfThatButtonOnly) {
    auto fab = make("fab-large-plus");
    auto other = make("fab-large-minus", 200, 300);
    auto* bg = fab->tapLayer();
    auto* white = fab->whiteCircle();
    fab->blinkFloating();  // T = 180
    const struct {
        double t, bgAlpha, bgScale, whiteAlpha;
    } moments[] = {
        {45, 0.01 + 0.39 / 4, 1.03125, 0.23},  {90, 0.205, 1.0625, 0.45}, {135, 0.01 + 0.39 * 0.75, 1.09375, 0.23},
        {180, 0.4, 1.125, 0.01},               {270, 0.205, 1.125, 0.01}, {360, 0.01, 1.125, 0.01},
    };
    // The background's opacity rises from 0.01 to 0.4 over 180 ms and falls over the next 180,
    // while the white circle does its whole pulse in the first 180, peaking at 90. The background
    // grows by 0.125 during the rise, 0.125 / 4 = 0.03125 after 45 ms, and is not scaled back
    // afterwards.
    for (const auto& m : moments) {
        SCOPED_TRACE(m.t);
        at(m.t);
        EXPECT_NEAR(bg->alpha(), m.bgAlpha, 1e-9);
        EXPECT_NEAR(bg->xScale(), m.bgScale, 1e-9);
        EXPECT_NEAR(white->alpha(), m.whiteAlpha, 1e-9);
    }
    // The second button is on the same screen and must stay at rest, which shows that a pulse
    // touches only the layers of its own icon.
    EXPECT_EQ(other->tapLayer()->alpha(), 0.01);
    EXPECT_EQ(other->tapLayer()->xScale(), 1);
    EXPECT_EQ(other->whiteCircle()->alpha(), 0.01);

    // The second pulse finds the background at 1.125: only its opacity moves.
    fab->blinkFloating(100);  // T = 80
    // The second pulse began at 360, so 400 is 40 ms into its 80 ms rise and the opacity is half
    // way up.
    at(400);
    EXPECT_NEAR(bg->xScale(), 1.125, 1e-9);
    EXPECT_NEAR(bg->alpha(), 0.01 + 0.39 * 0.5, 1e-9);
}

TEST_F(IconTest, HideShowAndCompressMoveFaceAndGlyphOnly) {
    auto fab = make("fab-small-share");
    auto* face = fab->image();
    auto* glyph = fab->glyph();
    fab->hide(0);
    // hide(0) adds 90 to the present position, so two calls put the face at 200 + 90 + 90 = 380.
    // The glyph's home is 198, hence 378. show(0) returns to the home position, not merely 90 up,
    // so one call undoes both.
    fab->hide(0);
    EXPECT_EQ(face->y(), 380);
    EXPECT_EQ(glyph->y(), 378);
    EXPECT_EQ(fab->tapLayer()->y(), 199);
    EXPECT_EQ(fab->whiteCircle()->y(), 200);
    fab->show(0);
    EXPECT_EQ(face->y(), 200);

    fab->hide(0);
    fab->show();  // rises 90 over 450 ms
    at(225);
    EXPECT_NEAR(face->y(), 245, 1e-9);
    EXPECT_NEAR(glyph->y(), 243, 1e-9);
    at(450);
    EXPECT_EQ(face->y(), 200);
    // The timed form aims at home + 90: from 200 at 450 ms it passes 245 at 575 and stops at 290
    // at 700.
    fab->hide();  // 250 ms to home + 90
    at(575);
    EXPECT_NEAR(face->y(), 245, 1e-9);
    at(700);
    EXPECT_EQ(face->y(), 290);

    auto gone = make("fab-large");
    gone->compress(0);
    EXPECT_EQ(gone->image()->xScale(), 0.2);
    EXPECT_EQ(gone->glyph()->yScale(), 0.2);
    EXPECT_EQ(gone->glyph()->alpha(), 0);

    auto squash = make("fab-small");
    squash->compress(400);
    // Where the clock stands after the last at(700); a change to the steps above has to be carried
    // over here.
    const double t = 700;
    // The width goes from 1 towards 0.5 over 400 ms, so it is 0.75 half way, while the height
    // drops faster and is already 0.6. The fade lags behind: opacity is still 1 here, half at 420
    // ms and 0 at 520, after the squash is over. The width ends at 0.5, where compress(0) gave
    // 0.2.
    at(t + 200);
    EXPECT_NEAR(squash->image()->xScale(), 0.75, 1e-9);
    EXPECT_NEAR(squash->image()->yScale(), 0.6, 1e-9);
    EXPECT_EQ(squash->image()->alpha(), 1);
    at(t + 420);
    EXPECT_NEAR(squash->glyph()->alpha(), 0.5, 1e-9);
    at(t + 520);
    EXPECT_EQ(squash->image()->alpha(), 0);
    EXPECT_EQ(squash->image()->xScale(), 0.5);
}

TEST_F(IconTest, GrowAndShrinkFromTheCreationScale) {
    auto icon = make("searchlight");  // scale 0.49
    auto* image = icon->image();
    // The factor multiplies the scale the icon was created with: 0.49 × 2 = 0.98, reached after
    // 125 ms and half way, at 0.735, after 62.5.
    icon->grow(2);
    at(62.5);
    EXPECT_NEAR(image->xScale(), 0.49 * 1.5, 1e-9);
    at(125);
    EXPECT_NEAR(image->yScale(), 0.98, 1e-9);
    icon->shrink();
    at(250);
    EXPECT_NEAR(image->xScale(), 0.49, 1e-9);
    // The argument is a delay, so nothing moves until 350. The shrink before this one took off the
    // growth and stopped at 0.49; starting from 0.49, this one goes down to 0.01 rather than 0.
    icon->shrink(100);
    at(350);
    EXPECT_NEAR(image->xScale(), 0.49, 1e-9);
    at(412.5);
    EXPECT_NEAR(image->xScale(), (0.49 + 0.01) / 2, 1e-9);
    at(475);
    EXPECT_NEAR(image->xScale(), 0.01, 1e-9);
    icon->shrink(0);  // from 0.01 to 0.01
    // A factor that is not a number is ignored, and the scale stays where the shrink left it.
    icon->grow(std::nan(""));
    at(600);
    EXPECT_NEAR(image->xScale(), 0.01, 1e-9);

    auto fab = make("fab-large");
    fab->grow(1.2);
    at(725);
    EXPECT_NEAR(fab->image()->xScale(), 1.2, 1e-9);
    // On a floating button only the face grows.
    EXPECT_EQ(fab->glyph()->xScale(), 1);
}

TEST_F(IconTest, CloseTurnsIntoTheArrowAndBack) {
    auto icon = make("close");
    auto* cross = icon->image();
    auto* arrow = icon->target();
    icon->hideTarget();  // not active: nothing
    EXPECT_EQ(rt->tweens().count(), 0u);
    icon->showTarget();
    EXPECT_TRUE(icon->targetActive());
    EXPECT_EQ(arrow->rotation(), -90);
    const auto tweens = rt->tweens().count();
    // A second call while the arrow is active must not start the turn again, so the tween count
    // stays the same.
    icon->showTarget();
    EXPECT_EQ(rt->tweens().count(), tweens);
    // The cross fades and turns to -90 in the first 50 ms, so both are half way at 25. The arrow
    // starts at -90, is half visible at 75 and has finished by 150.
    at(25);
    EXPECT_NEAR(cross->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(cross->rotation(), -45, 1e-9);
    at(75);
    EXPECT_EQ(cross->alpha(), 0);
    EXPECT_EQ(cross->rotation(), -90);
    EXPECT_NEAR(arrow->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(arrow->xScale(), 0.85 + (2 - 0.85) / 2, 1e-9);
    at(150);
    EXPECT_EQ(arrow->alpha(), 1);
    EXPECT_EQ(arrow->yScale(), 2);

    icon->hideTarget();
    EXPECT_FALSE(icon->targetActive());
    // The way back has other times: the cross returns over 100 ms, half way after 50, and the
    // arrow fades over 150, leaving 1 - 50 / 150 = 2/3.
    at(200);
    EXPECT_NEAR(cross->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(cross->rotation(), -45, 1e-9);
    EXPECT_NEAR(arrow->alpha(), 2.0 / 3, 1e-9);
    at(300);
    EXPECT_EQ(cross->alpha(), 1);
    EXPECT_EQ(cross->rotation(), 0);
    EXPECT_EQ(arrow->alpha(), 0);
    EXPECT_EQ(arrow->xScale(), 1);

    auto other = make("closesmall");
    other->showTarget();
    // Only an icon built with a target can turn; "closesmall" has none, so the call leaves it
    // inactive.
    EXPECT_FALSE(other->targetActive());
    EXPECT_FALSE(other->target());
}

TEST_F(IconTest, ExplodeAndImplodeDiscsBelongToTheParentAndEndAtDelayPlusTime) {
    // Two distinct colours tell the cases apart: "primary" takes the first, and a word with no
    // meaning of its own, such as "anything" below, takes the second.
    G.PRIMARY_COLOR = {0.1, 0.2, 0.3};
    G.ACCENT_COLOR = {0.7, 0.6, 0.5};
    auto parent = tav::Group::create(screen.get());
    auto icon = iconmodule::create("menulight");  // never on the screen
    icon->explode(50, 60, 100, 500, std::nullopt, parent.get(), "primary");
    ASSERT_EQ(parent->numChildren(), 1u);
    // Holding the disc by shared pointer keeps it alive after its parent lets go, so removed() can
    // still be asked at the end.
    auto disc = std::dynamic_pointer_cast<tav::Circle>(parent->child(0));
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->x(), 50);
    EXPECT_EQ(disc->y(), 60);
    EXPECT_EQ(disc->radius(), 30);
    EXPECT_EQ(disc->xScale(), 0.01);
    EXPECT_EQ(disc->alpha(), 0);
    EXPECT_EQ(disc->fill(), tav::Color(0.1, 0.2, 0.3));
    icon.reset();  // the icon goes; its disc runs on
    at(125);
    EXPECT_NEAR(disc->alpha(), 0.5, 1e-9);
    // Growth starts after the 100 ms delay and takes 0.8 × 500 = 400 ms, so 300 is half way and
    // 500 is full size. The disc then stays for the last 100 ms and goes at 100 + 500 = 600.
    at(300);
    EXPECT_NEAR(disc->xScale(), 0.01 + (27 - 0.01) * 0.5, 1e-9);
    at(500);
    EXPECT_NEAR(disc->yScale(), 27, 1e-9);
    at(599);
    EXPECT_FALSE(disc->removed());
    at(600);
    EXPECT_TRUE(disc->removed());
    EXPECT_EQ(parent->numChildren(), 0u);

    auto removed = make("menulight");
    removed->removeSelf();
    // Unlike the other animations, this still works on a removed icon, since the disc lives in the
    // parent that is passed in.
    removed->implode(10, 20, 0, 200, 9, parent.get(), "anything");
    auto shrink = std::dynamic_pointer_cast<tav::Circle>(parent->child(0));
    ASSERT_TRUE(shrink);
    EXPECT_EQ(shrink->fill(), tav::Color(0.7, 0.6, 0.5));
    EXPECT_EQ(shrink->xScale(), 22);
    at(700);
    EXPECT_NEAR(shrink->xScale(), 22 + (0.01 - 22) * 0.5, 1e-9);
    EXPECT_EQ(shrink->alpha(), 1);
    at(800);
    EXPECT_TRUE(shrink->removed());

    // No parent: the stage's top layer, and still removed at delay + time.
    auto* top = rt->stage().top();
    // The top layer may already have children, so the new disc is found by the change in count and
    // as the last child.
    const auto before = top->numChildren();
    removed->implode(10, 20, 50, 100, std::nullopt, nullptr, "white");
    ASSERT_EQ(top->numChildren(), before + 1);
    auto onTop = std::dynamic_pointer_cast<tav::Circle>(top->child(top->numChildren() - 1));
    EXPECT_EQ(onTop->fill(), tav::Color::white());
    at(950);
    EXPECT_TRUE(onTop->removed());

    // The parent going first takes the disc with it; the timer finds nothing.
    removed->explode(0, 0, 0, 300, std::nullopt, parent.get(), "white");
    parent->removeSelf();
    // Removal is due at 950 + 300 = 1250, so running to 1300 makes sure that moment passes with
    // the disc already gone.
    at(1300);
    EXPECT_EQ(rt->uncaughtErrors(), 0u);
}

TEST_F(IconTest, ExplodeCoversATabletWithTheLargerScale) {
    boot("ipad-air");
    ASSERT_TRUE(G.DEVICE_IS_TABLET);
    auto icon = make("menulight");
    icon->explode(0, 0, 0, 100, std::nullopt, screen.get(), "white");
    auto disc = screen->child(screen->numChildren() - 1);
    // Full size comes at 0.8 × 100 = 80 ms, before the disc is removed at 100. The tablet scale is
    // 48.6 against 27 on the phone, 1.8 times as much.
    at(80);
    EXPECT_NEAR(disc->xScale(), 48.6, 1e-9);
}

TEST_F(IconTest, TintRotationCornersAndTapBackground) {
    auto icon = make("refresh");
    auto* image = img(icon->image());
    icon->setFillColor(0.5);
    EXPECT_EQ(image->fill(), tav::Color(0.5, 0.5, 0.5));
    icon->setFillColor(0.1, 0.2, 0.3);
    EXPECT_EQ(image->fill(), tav::Color(0.1, 0.2, 0.3));
    icon->setFillColor(std::nullopt);
    EXPECT_EQ(image->fill(), tav::Color(0.1, 0.2, 0.3));
    icon->rotateToDegree(30);
    EXPECT_EQ(image->rotation(), 30);
    icon->rotateToDegree(std::nullopt);
    EXPECT_EQ(image->rotation(), 30);

    // Corners 1 and 2 start away from zero so that the checks below can tell "left alone" from
    // "set to 0".
    image->setCornerOffsets({tav::Point{0, 0}, tav::Point{3, 4}, tav::Point{5, 6}, tav::Point{0, 0}});
    icon->distort(200, 10, -35, std::nullopt, 0, 0, 0, 0, 0);  // a missing value: nothing
    // After the time come x and y for corner 0, then x and y for corner 3. The four 1s change
    // nothing: corners 1 and 2 keep their offsets. Half way through the 200 ms the left corners
    // are at (5, 10) and (-3, 4).
    icon->distort(200, 10, 20, -6, 8, 1, 1, 1, 1);
    at(100);
    auto c = image->cornerOffsets();
    EXPECT_NEAR(c[0].x, 5, 1e-9);
    EXPECT_NEAR(c[0].y, 10, 1e-9);
    EXPECT_NEAR(c[3].x, -3, 1e-9);
    EXPECT_NEAR(c[3].y, 4, 1e-9);
    EXPECT_EQ(c[1].x, 3);
    EXPECT_EQ(c[2].y, 6);
    at(200);
    EXPECT_EQ(image->cornerOffsets()[0].x, 10);
    // Eight zeros put the left corners back, from where they are when it starts.
    icon->distort(100, 0, 0, 0, 0, 0, 0, 0, 0);
    at(250);
    EXPECT_NEAR(image->cornerOffsets()[0].y, 10, 1e-9);
    at(300);
    EXPECT_EQ(image->cornerOffsets()[0].x, 0);
    EXPECT_EQ(image->cornerOffsets()[3].y, 0);
    EXPECT_EQ(image->cornerOffsets()[1].x, 3);

    // The shift is added to the tap layer's x: 100 - 7 = 93 for the plain icon, and 102 + 5 = 107
    // for the floating button below, whose background starts 2 points to the right.
    icon->moveFABTapBackground(-7);
    EXPECT_EQ(icon->tapLayer()->x(), 93);
    icon->moveFABTapBackground(std::nan(""));
    EXPECT_EQ(icon->tapLayer()->x(), 93);
    auto fab = make("fab-small");
    fab->moveFABTapBackground(5);
    EXPECT_EQ(fab->tapLayer()->x(), 107);

    auto placeholder = make("placeholder");
    placeholder->distort(100, 1, 1, 1, 1, 1, 1, 1, 1);  // not an image: nothing
    EXPECT_EQ(rt->tweens().count(), 0u);
}

TEST_F(IconTest, ARemovedIconDoesNothing) {
    auto icon = make("close");
    auto fab = make("fab-large-swap");
    icon->blink();
    fab->blinkFloating();
    at(50);
    icon->removeSelf();
    fab->removeSelf();
    // Both pulses were still running at 50 ms, so a count of 0 shows that removal ended them
    // early.
    at(60);
    EXPECT_EQ(rt->tweens().count(), 0u) << "the pulses die with their layers";
    icon->blink();
    icon->grow(2);
    icon->shrink(1);
    icon->showTarget();
    icon->setFillColor(0);
    icon->rotateToDegree(9);
    icon->distort(1, 1, 1, 1, 1, 1, 1, 1, 1);
    icon->moveFABTapBackground(3);
    fab->blinkFloating();
    fab->hide(0);
    fab->show();
    fab->compress(10);
    EXPECT_EQ(rt->tweens().count(), 0u);
    // The test's pointers keep the removed icons and their layers readable. These checks catch
    // calls that would act at once without a tween, such as hide(0) or rotateToDegree.
    EXPECT_EQ(icon->image()->rotation(), 0);
    EXPECT_EQ(icon->tapLayer()->x(), 100);
    EXPECT_EQ(fab->image()->y(), 200);
    EXPECT_FALSE(icon->targetActive());
}

// The nearly invisible tap circle (or background) takes taps for the owner;
// a hidden floating button still takes them at its place.
TEST_F(IconTest, TapsOnTheTapAreaReachTheOwner) {
    int below = 0, onIcon = 0;
    // Made first, so it lies under both icons, and its height of 400 reaches past the lower one at
    // y = 300. A tap the icons do not take lands here and is counted.
    auto under = tav::Rect::create(screen.get(), 0, 0, W(), 400);
    under->addTapListener([&](const tav::TouchEvent&) { return ++below, true; });
    auto icon = make("menulight", 100, 100);
    icon->addTapListener([&](const tav::TouchEvent&) { return ++onIcon, true; });
    tap(100 + 20, 100);  // inside the tap circle, outside the 48-point image
    EXPECT_EQ(onIcon, 1);
    tap(100 + 30, 100);
    // Exactly 1 after both taps: the second passed outside the circle, and the first did not also
    // reach the rectangle.
    EXPECT_EQ(below, 1);

    auto fab = make("fab-large", 200, 300);
    fab->addTapListener([&](const tav::TouchEvent&) { return ++onIcon, true; });
    // The face drops 90 points while the tap background keeps its place, so the tap at the old
    // centre still counts for the button.
    fab->hide(0);
    tap(200, 300);
    EXPECT_EQ(onIcon, 2);
    EXPECT_EQ(below, 1);
}

} // namespace
} // namespace tavrin::test
