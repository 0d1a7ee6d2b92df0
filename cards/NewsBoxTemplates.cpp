/*
 * Builds the records that tell a news box what to draw, fills them from JSON news items and
 * chooses the card layout for a device. getTemplates() works in layers: base() sets defaults, then
 * a class step and a subclass step override them, so the later step wins. Sizes come from the
 * screen and the globals at the moment of the call, so a rotation calls for new templates.
 * populateSimpleTemplate() starts from such a template for each item it keeps and adds the item's
 * texts, image fields and time line. addCardPadding() completes the last line of cards.
 */
#include "cards/NewsBoxTemplates.h"

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/DeviceFacts.h"
#include "core/Records.h"
#include "core/TextHelpers.h"

#include "platform/display/Stage.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace tavrin::newsbox {

namespace {

using T = BoxTemplate;

// The screen's content size now (the device's when there is no stage).
double screenW() {
    if (auto* s = tav::Stage::current()) return s->contentWidth();
    return deviceFacts().contentWidth;
}
double screenH() {
    if (auto* s = tav::Stage::current()) return s->contentHeight();
    return deviceFacts().contentHeight;
}

bool onIos() { return G.DEVICE_TYPE == "ios"; }
bool onAndroid() { return G.DEVICE_TYPE == "android"; }
bool darkTheme() { return G.DARK_THEME_ENABLED == "enabled"; }
bool landscape() { return tavrinutils::isLandscapeOrientation(); }

double adjusted(double size) { return fontSizeAdjustForDevice(size); }
double scalable(double size) { return fontSizeAdjustForDevice(size, true); }

void setColour(T& t, bt::Number r, bt::Number g, bt::Number b, const RGB& c) {
    t.set(r, c.r);
    t.set(g, c.g);
    t.set(b, c.b);
}

// Adds `delta` to a number field that is there.
void addTo(T& t, bt::Number key, double delta) {
    if (auto v = t.get(key)) t.set(key, *v + delta);
}

// ---------------------------------------------------------------- base

void base(T& t) {
    // The defaults describe an ordinary story: tappable, with title, time and picture. A template
    // asked for without a class has nothing else. rowHeight is not among them, so code that reads
    // it unchecked needs a class step that sets it.
    t.set(bt::useTitle, true);
    t.set(bt::useTimestamp, true);
    t.set(bt::useImage, true);
    t.set(bt::timeFontSize, adjusted(16));
    t.set(bt::useHorizLine, false);
    t.set(bt::variableXPosition, false);
    t.set(bt::useSummary, false);
    t.set(bt::useTextOnlyPlaceholder, false);
    t.set(bt::useFullSizeImageFile, false);
    t.set(bt::imageFadeInTime, 400);
    t.set(bt::imageDelayTime, 350);
    t.set(bt::textOnlyPlaceholderDelay, 300);
    const double grey = darkTheme() ? 0.198 : 0.898;
    t.set(bt::backgroundColor, grey);
    t.set(bt::rowBackgroundColor, grey);
    t.set(bt::isTappable, true);
    t.set(bt::enableSaveItemAsRead, true);
}

// ---------------------------------------------------------------- grid rows

void gridClass(T& t) {
    const double W = screenW(), H = screenH();
    // g is the row height and also the base of the picture's width: a tenth of the screen, but at
    // least 90. A screen 800 high gives 90, one 1024 high gives 102.4.
    const double g = std::max(0.1 * H, 90.0);
    t.set(bt::class_, "grid");
    t.set(bt::subclass, "grid");
    t.set(bt::rowHeight, g);
    t.set(bt::useCard, false);
    t.set(bt::imageX, 14.5);
    // Centres the crop of 75 in the row: with g at 90 it leaves 7.5 above and below.
    t.set(bt::imageY, g / 2 - 37.5);
    t.set(bt::imageWidthTarget, 1.3 * g);
    t.set(bt::cropW, 1.3 * g);
    t.set(bt::cropH, 75);
    // The position mode and the value belong together: absolute goes with a fraction such as 0.2,
    // relative with a distance such as 9. Change both at once, as gridSubclass() does for the
    // time.
    t.set(bt::textYPosition, "absolute");
    t.set(bt::textY, 0.2);
    // A margin of 14.5, the picture's 1.3 g and another 14.5. With g at 90 on a screen 375 wide
    // the text starts at 146 and may be 200 wide, which leaves 29 free on the right.
    t.set(bt::textX, 1.3 * g + 29);
    t.set(bt::textMaxWidth, W - 1.3 * g - 58);
    t.set(bt::textLines, 2);
    const std::string font = onIos() ? G.HEADLINE_FONT : G.HEADLINE_FONT_MEDIUM;
    t.set(bt::textFont, font);
    t.set(bt::textFontSize, scalable(15.5));
    t.set(bt::textAlpha, G.MAIN_TEXT_ALPHA - 0.15);
    t.set(bt::textLeading, onAndroid() ? G.HEADLINE_FONT_LEADING + 2.5 : G.HEADLINE_FONT_LEADING);
    t.set(bt::timeYPosition, "absolute");
    t.set(bt::timeY, 0.65);
    t.set(bt::timeFont, font);
    t.set(bt::timeFontSize, scalable(13));
    t.set(bt::timeAlpha, G.MAIN_SUBTEXT_ALPHA - 0.15);
    t.set(bt::useHorizLine, true);
    t.set(bt::horizLineBegin, 0.3 * W);
    t.set(bt::useImage, true);
    t.set(bt::imageFadeInTime, 300);
    t.set(bt::imageDelayTime, 50);
    t.set(bt::backgroundColor, 1);
    t.set(bt::rowBackgroundColor, 1);
    t.set(bt::useThreeDotMenu, true);
    t.set(bt::threeDotMenuXOffset, -17);
    t.set(bt::threeDotMenuY, 0.21);
    // This only permits the placeholder. populateSimpleTemplate() switches useTextOnlyPlaceholder
    // on once an item turns out to be text-only.
    t.set(bt::enableTextOnlyPlaceholder, true);
    t.set(bt::topicTrimChars, 25);
}

// Any one of these conditions is enough. The "big" layout uses the answer to shrink its title.
bool smallScreen() {
    const std::string& s = G.DEVICE_SUBTYPE;
    return screenW() <= 320 || !G.IS_RETINA_DEVICE || s == "iPhone 5" || s == "iPhone 4s" || s == "iPhone 5c";
}

// Runs after gridClass() and changes only what differs. An unknown or empty name changes nothing,
// so the template keeps the subclass "grid" with two text lines instead of the three set here.
// noImage matters to "big" alone.
void gridSubclass(T& t, const std::string& sub, bool noImage) {
    const double W = screenW(), H = screenH();
    // Must stay the same formula as in gridClass(): the text width of "compact grid" is worked out
    // from the picture width set there.
    const double g = std::max(0.1 * H, 90.0);
    if (sub == "grid") {
        t.set(bt::textLines, 3);
        // With up to three title lines the time hangs from the text instead of standing at a fixed
        // 0.65 of the row.
        t.set(bt::timeYPosition, "relative");
        t.set(bt::timeY, onAndroid() ? 7 : 9);
        if (onAndroid()) t.set(bt::textLeading, G.HEADLINE_FONT_LEADING - 0.5);
    } else if (sub == "textonly") {
        t.set(bt::subclass, "textonly");
        t.set(bt::useImage, false);
        t.set(bt::rowHeight, 100);
        t.set(bt::textFontSize, scalable(15));
        // The text takes over the picture's space, with a margin of 0.05 W on either side. The
        // time keeps the 0.65 from gridClass(), now of a row of 100.
        t.set(bt::textX, 0.05 * W);
        t.set(bt::textY, 0.23);
        t.set(bt::textMaxWidth, 0.9 * W);
        t.set(bt::textLines, 2);
        t.set(bt::timeFontSize, scalable(12));
        t.set(bt::horizLineBegin, 0);
        t.set(bt::enableTextOnlyPlaceholder, false);
    } else if (sub == "compact grid") {
        t.set(bt::subclass, "compact grid");
        t.set(bt::rowHeight, 107);
        t.set(bt::textFontSize, scalable(16));
        t.set(bt::textLines, 3);
        t.set(bt::textY, 0.17);
        t.set(bt::timeYPosition, "relative");
        t.set(bt::timeY, 9);
        t.set(bt::cropH, 107 - 10);
        // 8 points wider than gridClass() allows, since 50 is taken off here instead of 58.
        t.set(bt::textMaxWidth, W - 1.3 * g - 50);
        // Lowers the value gridClass() left, so on Android the 2.5 added there shrinks to 0.5. The
        // step therefore depends on gridClass() having run.
        t.set(bt::textLeading, t.number(bt::textLeading, G.HEADLINE_FONT_LEADING) - 2);
        t.set(bt::useSummary, true);
        t.set(bt::useSummaryConditional, true);
        t.set(bt::useSummaryIfY, 0.8);
        t.set(bt::summaryFont, G.MAIN_HEADLINE_FONT);
        t.set(bt::summaryFontSize, adjusted(12.5));
        t.set(bt::summaryAlpha, G.MAIN_SUBTEXT_ALPHA);
        t.set(bt::summaryMaxLines, 1);
    } else if (sub == "big") {
        t.set(bt::subclass, "big");
        // The row follows the width because the picture spans the screen. Upright at W = 400 the
        // row is 360, the crop 234, the title starts at 259.2 and the time is at 315. In landscape
        // the row would be 200.
        const double row = landscape() ? 0.5 * W : 0.9 * W;
        t.set(bt::rowHeight, row);
        t.set(bt::imageX, 0);
        t.set(bt::imageY, 0);
        t.set(bt::imageWidthTarget, W);
        t.set(bt::cropW, W);
        t.set(bt::cropH, 0.65 * row);
        t.set(bt::textFont, G.MAIN_HEADLINE_FONT);
        t.set(bt::textAlpha, G.MAIN_TEXT_ALPHA - 0.1);
        t.set(bt::textX, 14.5);
        // Leading, font size and time position wait in locals so that the small-screen correction
        // can adjust them before they are stored.
        double leading = onIos() ? G.HEADLINE_FONT_LEADING : G.HEADLINE_FONT_LEADING + 0.5;
        t.set(bt::textY, 0.72);
        t.set(bt::useHorizLine, false);
        double size = onIos() ? scalable(24) : scalable(22);
        t.set(bt::textMaxWidth, W - 43.5);
        double timeY = 0.875;
        t.set(bt::threeDotMenuY, 0.73);
        t.set(bt::enableTextOnlyPlaceholder, false);
        t.set(bt::useFullSizeImageFile, true);
        t.set(bt::topicTrimChars, 40);
        if (smallScreen()) {
            leading -= 1;
            size -= 3;
            timeY = 0.88;
        }
        t.set(bt::textLeading, leading);
        t.set(bt::textFontSize, size);
        t.set(bt::timeY, timeY);
        if (noImage) {
            // Without a picture the row is a fixed 165 and the image geometry set above is
            // cleared. The new fractions refer to this shorter row: title at 16.5, summary at
            // about 86.6, time at 140.25. useImage is not touched here; populateSimpleTemplate()
            // turns it off itself.
            t.set(bt::rowHeight, 165);
            t.set(bt::textY, 0.1);
            t.clear(bt::cropH);
            t.clear(bt::cropW);
            t.clear(bt::imageX);
            t.clear(bt::imageY);
            t.clear(bt::imageWidthTarget);
            t.set(bt::useSummary, true);
            t.set(bt::summaryY, 0.525);
            t.set(bt::summaryFont, G.MAIN_HEADLINE_FONT);
            t.set(bt::summaryFontSize, adjusted(13));
            t.set(bt::summaryAlpha, G.MAIN_SUBTEXT_ALPHA);
            t.set(bt::summaryMaxLines, 3);
            t.set(bt::timeY, 0.85);
        }
    }
}

// ---------------------------------------------------------------- cards

void cardClass(T& t) {
    // Values the card shapes share. Widths and heights depend on the number of cards in a line and
    // come from cardSubclass(); with an unknown subclass rowHeight and the crop stay unset.
    t.set(bt::class_, "card");
    t.set(bt::useCard, true);
    t.set(bt::cardX, 10);
    t.set(bt::cardY, 10);
    t.set(bt::cardXMargin, 10);
    t.set(bt::cardYMargin, 10);
    t.set(bt::innerCardXMargin, 10);
    t.set(bt::imageX, 0);
    t.set(bt::imageY, 10);
    t.set(bt::textYPosition, "relative");
    t.set(bt::textX, 10);
    t.set(bt::textAlpha, G.MAIN_TEXT_ALPHA - 0.15);
    t.set(bt::textFont, G.MAIN_HEADLINE_FONT);
    t.set(bt::textLeading, G.DEVICE_IS_TABLET ? G.HEADLINE_FONT_LEADING : G.HEADLINE_FONT_LEADING + 0.5);
    t.set(bt::timeFont, G.MAIN_HEADLINE_FONT_MEDIUM);
    t.set(bt::timeAlpha, G.MAIN_SUBTEXT_ALPHA - 0.15);
    t.set(bt::timeYPosition, "relative");
    t.set(bt::useThreeDotMenu, true);
    t.set(bt::enableTextOnlyPlaceholder, true);
    t.set(bt::imageFadeInTime, 400);
    t.set(bt::imageDelayTime, 350);
}

// The numbers that distinguish one card shape from another. Fractions grow with the screen, while
// rowExtra and the offsets are fixed points. perLine must agree with the count getDeviceTemplate()
// returns for the same subclass, because one sets the card's width and the other its place in the
// line.
struct CardShape {
    const char* name;
    int perLine;
    double cropH;  // fraction of W
    double rowExtra;
    double textFontSize;
    double textMaxWidth;  // fraction of W, less 40
    double textLines;
    double textY;
    double timeY;
    double threeDotMenuXOffset;
};

std::optional<CardShape> cardShape(const std::string& sub) {
    const bool ios = onIos(), android = onAndroid();
    if (sub == "halfcard") return CardShape{"halfcard", 2, 0.28, 100, 15, 0.5, 2, 27, android ? -8.0 : -9.0, -10};
    if (sub == "thirdcard")
        return CardShape{"thirdcard", 3, android ? 0.2 : 0.18, 125, 14, 0.333, 3, 29, ios ? -8.0 : -11.0, -8};
    if (sub == "quartercard") return CardShape{"quartercard", 4, 0.155, 120, 14, 0.25, 3, 29, ios ? -8.0 : -11.0, -8};
    return std::nullopt;
}

void cardSubclass(T& t, const std::string& sub, bool noImage) {
    auto shape = cardShape(sub);
    if (!shape) return;
    const double W = screenW();
    const int n = shape->perLine;
    // n cards have n + 1 gaps of 10 around them. Three cards on a width of 768 are (768 - 40) / 3,
    // about 242.7 each.
    const double cardWidth = (W - (n + 1) * 10) / n;
    const double cropH = shape->cropH * W;
    // rowExtra is the room for text under the picture. For a thirdcard on iOS at W = 768 the crop
    // is 138.24 and the row 263.24; the card is 10 less, 253.24.
    const double row = cropH + shape->rowExtra;
    t.set(bt::subclass, shape->name);
    t.set(bt::variableXPosition, true);
    t.set(bt::cropH, cropH);
    t.set(bt::rowHeight, row);
    t.set(bt::cardWidth, cardWidth);
    t.set(bt::cardHeight, row - 10);
    t.set(bt::imageWidthTarget, cardWidth);
    t.set(bt::cropW, cardWidth);
    t.set(bt::textFontSize, adjusted(shape->textFontSize));
    // A halfcard at W = 375 gets 147.5 for its text, 25 less than its card width of 172.5.
    t.set(bt::textMaxWidth, shape->textMaxWidth * W - 40);
    t.set(bt::textLines, shape->textLines);
    t.set(bt::textY, shape->textY);
    t.set(bt::timeFontSize, adjusted(12));
    t.set(bt::timeY, shape->timeY);
    t.set(bt::threeDotMenuYBelowCrop, 25);
    t.set(bt::threeDotMenuXOffset, shape->threeDotMenuXOffset);
    // The halfcard is the one shape with a layout of its own for items without a picture: title,
    // summary and time move to fractions of the row and the placeholder is ruled out. The other
    // shapes keep their usual layout, where populateSimpleTemplate() can turn the placeholder on.
    if (noImage && sub == "halfcard") {
        t.set(bt::textYPosition, "absolute");
        t.set(bt::textY, 0.15);
        t.set(bt::textMaxWidth, 0.5 * W - 45);
        t.set(bt::useSummary, true);
        t.set(bt::summaryY, 0.5);
        t.set(bt::summaryFont, G.MAIN_HEADLINE_FONT);
        t.set(bt::summaryFontSize, adjusted(11));
        t.set(bt::summaryAlpha, G.MAIN_SUBTEXT_ALPHA - 0.05);
        t.set(bt::summaryMaxLines, 4);
        t.set(bt::timeYPosition, "absolute");
        t.set(bt::timeY, 0.85);
        t.set(bt::enableTextOnlyPlaceholder, false);
        t.set(bt::threeDotMenuY, 0.15);
        // There is no crop to measure from now, so the menu's position is left to threeDotMenuY
        // alone.
        t.clear(bt::threeDotMenuYBelowCrop);
    }
}

// ---------------------------------------------------------------- pages

// Fields every item without a story turns off.
void noStory(T& t) {
    // Call this before the other fields of a page are set. checkboxRow() turns useTitle on again
    // afterwards and alertPage() does so with useErrorIcon; a later call would wipe that out.
    t.set(bt::isTappable, false);
    t.set(bt::useTitle, false);
    t.set(bt::useTimestamp, false);
    t.set(bt::useImage, false);
    t.set(bt::enableSaveItemAsRead, false);
    t.set(bt::useErrorIcon, false);
}

// The height of a tab's page below the app bar with tabs.
double pageHeight() { return screenH() - G.NAV_BAR_EXTENDED_OFFSET - G.STATUS_BAR_OFFSET; }

// Tells whether the subclass is known. An unknown one still gets the page height, but no colour,
// titles or picture, so drawFullscreen() has just the back button to draw.
bool fullscreenPage(T& t, const std::string& sub) {
    const double W = screenW();
    noStory(t);
    t.set(bt::useButton, true);
    t.set(bt::rowHeight, pageHeight());
    if (sub != "trophy" && sub != "trophy animate") return false;
    setColour(t, bt::backgroundColorR, bt::backgroundColorG, bt::backgroundColorB, G.TROPHY_BOX_COLOR);
    t.set(bt::titleText1, "You're done!");
    // The one hour is promised only when the app may refresh on resume; with "no refresh" the text
    // points to the other tabs.
    t.set(bt::titleText2, G.REFRESH_ON_RESUME == "no refresh"
                              ? "Check back later or browse other tabs now."
                              : "Check back in an hour for a refreshed home page, or browse other tabs now.");
    t.set(bt::titleTextColor, 0);
    t.set(bt::imageFile, "art/screen1/checkmark.png");
    setColour(t, bt::imageColorR, bt::imageColorG, bt::imageColorB, RGB{0.0039, 0.3412, 0.6078});
    // Both sides come from the width, so the picture stays square in either orientation.
    t.set(bt::imageWidth, 0.3 * W);
    t.set(bt::imageHeight, 0.3 * W);
    if (sub == "trophy animate") t.set(bt::imageAnimate, true);
    return true;
}

// One page text of the onboarding pages.
Json pageText(const std::string& string, double size, double color, double alpha, double width) {
    // The entry has no yOffset yet. Pass it through absoluteAt() or below(), since drawEmbark()
    // skips a text without one. An xOffset of 0.1 W and a width of 0.8 W leave equal margins.
    return Json{{"string", string}, {"font", G.HEADLINE_FONT_MEDIUM}, {"size", size},   {"color", color},
                {"alpha", alpha},   {"width", width},                {"xOffset", 0.1 * screenW()}};
}
// Here yOffset is a fraction of the row height, while below() writes the same key in points.
// useAbsolute is what tells drawEmbark() which of the two it is reading.
Json absoluteAt(Json text, double yOffset) {
    text["useAbsolute"] = true;
    text["yOffset"] = yOffset;
    return text;
}
Json below(Json text, double points) {
    text["useAbsolute"] = false;
    text["yOffset"] = points;
    return text;
}
Json fading(Json text, double target) {
    // drawEmbark() fades a text only when this flag and the three numbers are all present. The
    // target is given separately because the fade ends there and not at the entry's alpha.
    text["fadeIn"] = true;
    text["fadeInTime"] = 400;
    text["fadeInDelay"] = 850;
    text["fadeInTarget"] = target;
    return text;
}

// The row height and the white background are set before the subclass is looked at, so an unknown
// subclass yields an empty white page along with the false result.
bool embarkPage(T& t, const std::string& sub) {
    const double W = screenW(), H = screenH();
    const bool across = landscape();
    noStory(t);
    t.set(bt::useCard, false);
    t.set(bt::useHorizLine, false);
    t.set(bt::useTextOnlyPlaceholder, false);
    t.set(bt::useSummary, false);
    t.set(bt::useThreeDotMenu, false);
    t.set(bt::rowHeight, H - G.STATUS_BAR_OFFSET);
    t.set(bt::bR, 1);
    t.set(bt::bG, 1);
    t.set(bt::bB, 1);
    const double wide = 0.8 * W;
    if (sub == "screen1") {
        t.set(bt::useIcon, true);
        t.set(bt::iconFilename, "art/embark/tavrin-2015-logo.png");
        t.set(bt::iconW, 204.8);
        t.set(bt::iconH, 105.6);
        // The logo is declared at 204.8 by 105.6 and shows at about 81.9 by 42.2.
        t.set(bt::iconScale, 0.4);
        setColour(t, bt::iconR, bt::iconG, bt::iconB, G.PRIMARY_COLOR);
        t.set(bt::iconY, across ? 0.175 : 0.275);
        t.set(bt::newsBoxFadeIn, true);
        t.set(bt::newsBoxAnimateTime, 900);
        t.set(bt::useButton, true);
        t.set(bt::buttonText, "LOAD EXISTING ACCOUNT");
        t.set(bt::buttonRenderDelay, 850);
        // The name's fraction follows the icon's: 0.47 goes with 0.175 in landscape and 0.57 with
        // 0.275 upright, a distance of 0.295 either way. If one is moved, the other should move
        // too.
        Json name = fading(absoluteAt(pageText("Tavrin News", 27, 0.1, G.MAIN_TEXT_ALPHA, 100), across ? 0.47 : 0.57),
                           G.MAIN_TEXT_ALPHA);
        name["oneLineText"] = true;
        Json motto = fading(below(pageText("Your news, customized, now", 15, 0, G.MAIN_SUBTEXT_ALPHA, wide), 1),
                            G.MAIN_SUBTEXT_ALPHA);
        motto["centerText"] = true;
        t.set(bt::text, Json{name, motto});
    } else if (sub == "screen2") {
        t.set(bt::useIcon, true);
        // One pair of sizes serves both icons, because the overlay has to cover the page icon
        // exactly as it fades in. On an upright phone 375 wide they are about 290.6 by 213.1.
        double iconW, iconH;
        std::string overlay;
        if (G.DEVICE_IS_TABLET) {
            t.set(bt::iconFilename, "art/embark/appbarmenu-tablet.png");
            iconW = 0.775 * W;
            iconH = 0.3381 * iconW;
            overlay = "art/embark/appbarmenu-withtext-tablet.png";
        } else {
            t.set(bt::iconFilename, "art/embark/appbarmenu.png");
            iconW = (across ? 0.25 : 0.775) * W;
            iconH = 0.7333 * iconW;
            overlay = "art/embark/appbarmenu-withtext.png";
        }
        t.set(bt::iconW, iconW);
        t.set(bt::iconH, iconH);
        t.set(bt::iconY, 0.465);
        t.set(bt::useOverlayIcon, true);
        t.set(bt::overlayIconFilename, overlay);
        t.set(bt::overlayIconW, iconW);
        t.set(bt::overlayIconH, iconH);
        t.set(bt::overlayIconY, 0.465);
        t.set(bt::overlayIconFadeIn, 350);
        t.set(bt::overlayIconFadeDelay, 350);
        t.set(bt::text,
              Json{absoluteAt(pageText("Quick to read and personalized for you", 27, 0.1, G.MAIN_TEXT_ALPHA, wide), 0.1),
                   below(pageText("Your Home screen shows your news at a glance. Swipe left or right for more.", 15,
                                  0, G.MAIN_SUBTEXT_ALPHA, wide),
                         -10)});
    } else if (sub == "screen3") {
        t.set(bt::useRadioButton, true);
        t.set(bt::radioButtonY, across ? 0.52 : 0.55);
        // The spacing is already multiplied by H, unlike radioButtonY, which stays a fraction.
        // Upright at H = 667 the choices are about 48 points apart.
        t.set(bt::radioButtonSpacing, (across ? 0.08 : 0.072) * H);
        t.set(bt::radioButtonTextX, 0.21 * W);
        t.set(bt::radioButtonTextFont, G.HEADLINE_FONT_MEDIUM_BOLD);
        t.set(bt::radioButtonText, Json{"Normal (Magazine view)", "Compact (Newspaper view)",
                                        "Very compact (Headlines only)", "Cards (Multi-column)"});
        t.set(bt::text,
              Json{absoluteAt(pageText("Choose how to view your news", 27, 0.1, G.MAIN_TEXT_ALPHA, wide), 0.1),
                   below(pageText("Would you prefer more items on your screen, or fewer? (You can always change "
                                  "this later.)",
                                  15, 0, G.MAIN_SUBTEXT_ALPHA, wide),
                         -10)});
    } else {
        return false;
    }
    return true;
}

bool checkboxRow(T& t, const std::string& sub) {
    const double W = screenW();
    noStory(t);
    t.set(bt::useButton, false);
    t.set(bt::useThreeDotMenu, false);
    t.set(bt::useCard, false);
    t.set(bt::useSummary, false);
    // The chooser's title and subtitle rows: a headline from 0.1 W.
    auto heading = [&](double y, double size, double alpha) {
        // noStory() has just switched titles off, so the heading rows switch them on again. y is a
        // fraction of the row: 0.37 of 100 puts the title at 37, and 0.1 of 170 puts the subtitle
        // at 17.
        t.set(bt::useTitle, true);
        t.set(bt::textYPosition, "absolute");
        t.set(bt::textY, y);
        t.set(bt::textX, 0.1 * W);
        t.set(bt::textFont, G.HEADLINE_FONT_MEDIUM);
        t.set(bt::textFontSize, adjusted(size));
        t.set(bt::textAlpha, alpha);
        t.set(bt::textLeading, G.HEADLINE_FONT_LEADING);
    };
    if (sub == "title") {
        t.set(bt::rowHeight, 100);
        heading(0.37, 27, G.MAIN_TEXT_ALPHA);
        t.set(bt::useTitleShort, true);
    } else if (sub == "subtitle") {
        t.set(bt::rowHeight, 170);
        heading(0.1, 15, G.MAIN_SUBTEXT_ALPHA);
        t.set(bt::textLines, 5);
        t.set(bt::textMaxWidth, 0.8 * W);
    } else if (sub == "text squarebox") {
        t.set(bt::rowHeight, 47);
        t.set(bt::useCheckbox, true);
        t.set(bt::checkBoxX, 0.15 * W);
        t.set(bt::checkBoxY, 24);
        t.set(bt::noCheckboxTapListener, true);
        t.set(bt::useTitle, true);
        t.set(bt::useTitleShort, true);
        t.set(bt::textYPosition, "absolute");
        t.set(bt::textY, onIos() ? 0.27 : 0.28);
        // The label starts 33 points to the right of the checkbox position. The square box behind
        // reaches from 0.05 W to 0.95 W and so spans both.
        t.set(bt::textX, 0.15 * W + 33);
        t.set(bt::textMaxWidth, 0.6 * W);
        t.set(bt::textFont, G.HEADLINE_FONT_MEDIUM_BOLD);
        t.set(bt::textFontSize, adjusted(16));
        t.set(bt::textAlpha, G.MAIN_SUBTEXT_ALPHA);
        t.set(bt::useSquareBox, true);
        t.set(bt::squareBoxX, 0.05 * W);
        t.set(bt::squareBoxWidth, 0.9 * W);
        t.set(bt::squareBoxAnimationType, "accentmenu");
    } else {
        return false;
    }
    return true;
}

bool overlayTip(T& t, const std::string& sub) {
    const double W = screenW(), H = screenH();
    noStory(t);
    t.set(bt::useButton, true);
    t.set(bt::overlayText, "");
    t.set(bt::overlayTextColorLight, 0);
    t.set(bt::overlayTextColorDark, 1);
    t.set(bt::overlayTextLeftMargin, 0.15 * W);
    t.set(bt::overlayTextRightMargin, 0.05 * W);
    t.set(bt::overlayFont, G.MAIN_HEADLINE_FONT);
    t.set(bt::overlayFontSize, adjusted(15));
    t.set(bt::buttonText, "    GOT IT    ");
    t.set(bt::iconX, 0.075 * W);
    const bool across = landscape();
    // An upright tablet gets a fixed 110; the other cases are a fraction of the height, for
    // instance about 123 on an upright phone 667 high.
    if (G.DEVICE_IS_TABLET) t.set(bt::rowHeight, across ? 0.16 * H : 110);
    else t.set(bt::rowHeight, (across ? 0.25 : 0.185) * H);
    RGB colour;
    // An unknown subclass leaves before a colour is stored, so drawOverlay() finds no background
    // to paint.
    if (sub == "intro") colour = G.OVERLAY_BOX_COLOR;
    else if (sub == "home") colour = G.OVERLAY_BOX_SUMMARY;
    else if (sub == "instruction") colour = RGB{1, 0.945, 0.463};
    else return false;
    setColour(t, bt::backgroundR, bt::backgroundG, bt::backgroundB, colour);
    return true;
}

// The iOS version test of the settings button: the version's major and
// minor parts ("9.0" of "9.0.2") as a decimal number, at least 8.
bool iosVersionAtLeast8() {
    // The test compares numbers, not strings, so "10.3.1" is read as 10.3 and passes although its
    // first character is below 8. "7.1.2" is read as 7.1 and fails. Other platforms, and versions
    // that do not begin with a digit, give false.
    if (!onIos()) return false;
    const std::string v = deviceFacts().platformVersion;
    std::size_t end = 0;
    while (end < v.size() && std::isdigit(static_cast<unsigned char>(v[end]))) ++end;
    if (end == 0) return false;
    if (end < v.size() && v[end] == '.') {
        std::size_t minor = end + 1;
        while (minor < v.size() && std::isdigit(static_cast<unsigned char>(v[minor]))) ++minor;
        // The minor part is taken in only when a digit follows the point, so "9." is read as "9".
        if (minor > end + 1) end = minor;
    }
    auto n = tav::text::parseNumber(std::string_view(v).substr(0, end));
    return n && *n >= 8;
}

// One line of the alert table. line2Y is ignored when line2 is null, and buttonId is needed
// whenever buttonText is given, because alertPage() stores the two together.
struct Alert {
    const char* subclass;
    const char* line1;
    const char* line2;  // nullptr: none
    double line1Y, line2Y;
    bool icon;
    const char* buttonText;  // nullptr: none
    const char* buttonId;
};

// The full-page alerts. The dashes are as shown: em dashes, one
// horizontal bar, and plain hyphens where the line has them.
const Alert kAlerts[] = {
    {"location timeout android", "Can't get location for local news.", "Make sure location is 'High Accuracy.'", 0.2,
     0.27, true, "  TRY AGAIN  ", "try again"},
    {"no location android", "Unable to access location for", "local news. Check network?", 0.2, 0.27, true,
     "  TRY AGAIN  ", "try again"},
    {"no location with button", "Unable to access your location \u2015", "Check app permissions in iOS Settings?",
     0.2, 0.27, true, "  OPEN SETTINGS APP  ", "settings app"},
    {"location unsupported", "Alas! Your device does not support location.", nullptr, 0.25, 0, true, nullptr,
     nullptr},
    {"location not enabled", "Please enable location services", "so Tavrin can provide local news.", 0.25, 0.32, true,
     nullptr, nullptr},
    {"location not enabled with button", "Please enable location services", "so Tavrin can provide local news.", 0.25,
     0.32, true, "  ENABLE LOCATION  ", "enable location"},
    {"no recommended with button", "After you read 5 articles,", "Tavrin will provide recommendations.", 0.1, 0.17,
     false, "  HOW DOES THIS WORK?  ", "recommended guest"},
    {"pending with button", "No recommendations available yet \u2014", "they may take a little while to appear.", 0.1,
     0.17, false, "  HOW DOES THIS WORK?  ", "recommended pending"},
    {"download failed", "Network connection timed out --", "try again, perhaps?", 0.2, 0.27, true, "  TRY AGAIN  ",
     "try again"},
    {"download empty error", "No news available at the moment -", "try again later?", 0.2, 0.27, true,
     "  TRY AGAIN  ", "try again"},
    {"kg empty error", "Empty knowledge graph \u2014 possibly", "no news available for this topic.", 0.2, 0.27, true,
     nullptr, nullptr},
    {"kg error", "Unable to reach knowledge graph \u2014", "possible network problem.", 0.2, 0.27, true, nullptr,
     nullptr},
};

void alertPage(T& t, const Alert& a) {
    t.set(bt::useTextAlert, true);
    // The row fills the page, so the y values below are fractions of the page height.
    t.set(bt::rowHeight, pageHeight());
    t.set(bt::contentLeftMargin, 0);
    // specialRow() replaces this with its darker grey after the call when the dark theme is on.
    t.set(bt::rowBackgroundColor, 1);
    t.set(bt::textLine1, a.line1);
    t.set(bt::textLine1Y, a.line1Y);
    if (a.line2) {
        t.set(bt::textLine2, a.line2);
        t.set(bt::textLine2Y, a.line2Y);
    }
    if (a.icon) {
        t.set(bt::useErrorIcon, true);
        t.set(bt::useErrorIconY, 0.1);
    }
    const bool settingsButton = std::string(a.subclass) == "no location with button";
    // The settings alert keeps its texts but loses its button unless the device runs iOS 8 or
    // later; the other alerts depend on their table entry alone.
    if (a.buttonText && (!settingsButton || iosVersionAtLeast8())) {
        t.set(bt::useButton, true);
        t.set(bt::buttonY, 0.85);
        t.set(bt::buttonText, a.buttonText);
        t.set(bt::buttonId, a.buttonId);
    }
}

// Row names are tried first, then the alert table. The result tells applyPageClass() whether to
// store the subclass. The colour for the dark theme comes last so that it overrides what the
// branches set.
bool specialRow(T& t, const std::string& sub) {
    const double W = screenW();
    noStory(t);
    t.set(bt::useButton, false);
    bool known = true;
    if (sub == "downarrow") {
        t.set(bt::rowHeight, onAndroid() ? 38 : 32);
        t.set(bt::contentLeftMargin, 0);
    } else if (sub == "plain text") {
        t.set(bt::rowHeight, 27);
        t.set(bt::textFont, G.MAIN_HEADLINE_FONT);
        t.set(bt::textSize, 14);
        t.set(bt::textY, 2.97);  // 0.11 of the row
        t.set(bt::textX, (onIos() ? 0.23125 : 0.2275) * W);
        t.set(bt::textAlpha, G.MAIN_SUBTEXT_ALPHA);
    } else if (sub == "bottom trophy") {
        t.set(bt::rowHeight, 50);
        setColour(t, bt::backgroundColorR, bt::backgroundColorG, bt::backgroundColorB, G.TROPHY_BOX_COLOR);
    } else if (sub == "placeholder") {
        // Takes no space by itself; addCardPadding() replaces the zero with the height of the
        // cards beside it.
        t.set(bt::rowHeight, 0);
    } else if (sub == "divider") {
        t.set(bt::rowHeight, 15);
    } else if (sub == "topic") {
        t.set(bt::rowHeight, onAndroid() ? 50 : 63);
        t.set(bt::contentLeftMargin, 10);
        t.set(bt::useThreeDotMenu, true);
        t.set(bt::threeDotMenuXOffset, -17);
        t.set(bt::threeDotMenuY, 0.48);
    } else if (sub == "add topics" || sub == "goto bookmarks" || sub == "goto history") {
        t.set(bt::rowHeight, 50);
        t.set(bt::contentLeftMargin, 0);
    } else if (sub == "buttonbox") {
        t.set(bt::rowHeight, 50);
    } else if (sub == "icon") {
        t.set(bt::rowHeight, 50);
        t.set(bt::iconX, 0.5 * W);
        t.set(bt::iconY, 25);
    } else if (sub == "large button") {
        t.set(bt::rowHeight, 60);
        t.set(bt::useLargeButton, true);
        t.set(bt::largeButtonFade, true);
        t.set(bt::largeButtonWidth, 195);
        t.set(bt::largeButtonHeight, 50);
        // 97.5 is half the button's width of 195, which centres it: on a screen 320 wide it starts
        // at 62.5.
        t.set(bt::largeButtonX, 0.5 * W - 97.5);
        t.set(bt::largeButtonY, 10);
        setColour(t, bt::largeButtonR, bt::largeButtonG, bt::largeButtonB, G.PRIMARY_COLOR);
    } else {
        known = false;
        // The first match ends the search. An alert must not be given one of the row names tested
        // above, or its entry would never be reached.
        for (const Alert& a : kAlerts)
            if (sub == a.subclass) {
                alertPage(t, a);
                known = true;
                break;
            }
    }
    // The dark theme greys every special item, alerts included.
    if (darkTheme()) t.set(bt::rowBackgroundColor, 0.3);
    return known;
}

// The classes of items without a story. The class is set for a class of
// the catalogue, the subclass only for one of its subclasses.
void applyPageClass(T& t, const std::string& cls, const std::optional<std::string>& subclass) {
    const std::string sub = subclass.value_or("");
    bool known;
    if (cls == "fullscreen") known = fullscreenPage(t, sub);
    else if (cls == "embark") known = embarkPage(t, sub);
    else if (cls == "checkboxes") known = checkboxRow(t, sub);
    else if (cls == "overlay") known = overlayTip(t, sub);
    else if (cls == "special") known = specialRow(t, sub);
    else return;
    t.set(bt::class_, cls);
    // An unknown subclass keeps the class and the fields set so far, but its name is not stored.
    if (known) t.set(bt::subclass, sub);
}

} // namespace

// Each call builds a template for the caller to fill in further. noImage reaches only grids and
// cards. A class that no step knows gives the same result as no class at all: the defaults of
// base().
BoxTemplateRef getTemplates(const std::optional<std::string>& cls, const std::optional<std::string>& subclass,
                            bool noImage) {
    auto t = BoxTemplate::create();
    base(*t);
    if (!cls) return t;
    const std::string sub = subclass.value_or("");
    if (*cls == "grid") {
        gridClass(*t);
        gridSubclass(*t, sub, noImage);
    } else if (*cls == "card") {
        cardClass(*t);
        cardSubclass(*t, sub, noImage);
    } else {
        applyPageClass(*t, *cls, subclass);
    }
    return t;
}

// ---------------------------------------------------------------- device rule

std::string cardDeviceClass() {
    const DeviceFacts d = deviceFacts();
    if (G.DEVICE_TYPE == "os x") return "large tablet";
    if (G.DEVICE_TYPE == "ios") {
        // On iOS the model name decides first, so a device not called iPad is a phone whatever its
        // pixels. The size in inches further down is not used for iOS.
        if (d.model.find("iPad") == std::string::npos) return "phone";
        for (const char* small : {"iPad2,5", "iPad2,6", "iPad2,7"})
            if (d.hardwareId == small) return "small tablet";
        if (d.pixelWidth == 768 && d.pixelHeight == 1024) return "small tablet";
        return "large tablet";
    }
    // An unknown density says nothing about inches: a phone, not an
    // infinitely large screen.
    if (!(d.density > 0)) return "phone";
    // Taking the shorter and the longer side makes the answer independent of rotation. 1600 by
    // 2560 pixels at density 320 is 5 by 8, a large tablet; 1200 by 1920 is 3.75 by 6, a small
    // one; 1080 by 1920 at 480 is 2.25 by 4, a phone.
    const double w = std::min(d.pixelWidth, d.pixelHeight) / d.density;
    const double h = std::max(d.pixelWidth, d.pixelHeight) / d.density;
    // Both sides must exceed their limit. The larger class comes first because a large tablet
    // passes the smaller limits as well.
    if (w > 4.5 && h > 7) return "large tablet";
    if (w > 3.25 && h > 5.4) return "small tablet";
    return "phone";
}

// The last number is the count of cards in a line. populateSimpleTemplate() numbers the positions
// by it, so it has to match perLine in cardShape(). "card" and "small card" are treated alike.
DeviceTemplate getDeviceTemplate(const std::optional<std::string>& layout, std::optional<double> tab) {
    const std::string l = layout.value_or("");
    if (l == "card" || l == "small card") {
        const std::string dc = cardDeviceClass();
        const bool across = landscape();
        if (dc == "large tablet") return across ? DeviceTemplate{"card", "quartercard", 4} : DeviceTemplate{"card", "thirdcard", 3};
        if (dc == "small tablet") return across ? DeviceTemplate{"card", "thirdcard", 3} : DeviceTemplate{"card", "halfcard", 2};
        return {"card", "halfcard", 2};
    }
    if (l == "smart compact") return {"grid", "compact grid", 1};
    if (l == "magazine") return {"grid", "big", 1};
    if (l == "grid") return {"grid", "grid", 1};
    if (l == "textonly") return {"grid", "textonly", 1};
    // An absent tab is not equal to 1 and so gets the grid. The class "smart" has no step in
    // getTemplates(), which returns just the defaults for it.
    if (l == "smart") return tab == 1.0 ? DeviceTemplate{"smart", "smart", 1} : DeviceTemplate{"grid", "grid", 1};
    // An absent or unknown layout ends here. Without a subclass the template is what gridClass()
    // alone produces.
    return {"grid", std::nullopt, 1};
}

double getBackgroundColor(const std::optional<std::string>& cls) { return cls == "card" ? 0.898 : 1; }

// ---------------------------------------------------------------- filled items

namespace {

// 30 times 86400 seconds.
constexpr double kThirtyDays = 2592000;

// One reason is enough: no usable address or size, a side under 100, a logo, or an age over thirty
// days. A picture of 600 by 99 is refused for its height alone.
bool isTextOnly(const Json& r) {
    auto url = textField(r, "image_url");
    auto h = numberField(r, "image_height");
    auto w = numberField(r, "image_width");
    if (!url || !h || !w || url->empty()) return true;
    if (*h < 100 || *w < 100) return true;
    if (numberField(r, "image_is_logo") == 1.0) return true;
    // An item without a createtime is not judged by age and keeps its picture.
    if (auto made = numberField(r, "createtime"); made && nowSeconds() - *made > kThirtyDays) return true;
    return false;
}

void copyText(T& t, const Json& r, bt::Text key) {
    // The field's name serves as the JSON key too, so the record has to spell it the same way. A
    // missing value leaves the template as it was.
    if (auto v = textField(r, key.name)) t.set(key, *v);
}
void copyNumber(T& t, const Json& r, bt::Number key) {
    if (auto v = numberField(r, key.name)) t.set(key, *v);
}

// The time line of a local entry or another mode's item: "Today" with no
// action word, its font a little smaller.
void localTimeline(T& t, const Json& r) {
    // addTo() shifts what the template already holds, so this must run after getTemplates() and
    // once per template; a second run would shrink the font again.
    t.set(bt::useOnDevice, true);
    t.set(bt::useLocalTimelineMode, true);
    t.set(bt::onDeviceAction, "");
    copyNumber(t, r, bt::createtime);
    addTo(t, bt::timeFontSize, -1.5);
    addTo(t, bt::timeY, 0.015);
}

} // namespace

BoxTemplateList populateSimpleTemplate(const Json& records, const std::optional<std::string>& mode) {
    BoxTemplateList out;
    if (!records.is_array()) return out;
    const bool tablet = G.DEVICE_IS_TABLET;
    // Asked once before the loop, so the cards of a list share one shape and the numbering at the
    // end uses the same count.
    const DeviceTemplate cards = getDeviceTemplate("card");
    const bool timelineMode = mode == "History" || mode == "Bookmarks";
    for (const Json& r : records) {
        // A record without an id is dropped before a template is made for it.
        if (!r.is_object() || !textField(r, "id")) continue;
        const bool textOnly = isTextOnly(r);
        BoxTemplateRef t = tablet ? getTemplates("card", cards.subclass, textOnly) : getTemplates("grid", "grid", textOnly);
        if (textOnly) {
            // The placeholder depends on the template's permission: a grid row gives it, while a
            // halfcard built without a picture has withdrawn it and shows its summary instead.
            t->set(bt::useImage, false);
            if (t->is(bt::enableTextOnlyPlaceholder)) t->set(bt::useTextOnlyPlaceholder, true);
        }
        t->set(bt::useHorizLine, false);
        t->set(bt::useThreeDotMenu, true);
        const std::string title = globalTextLint(textField(r, "title"), "");
        // A title that is empty after the clean-up leaves the field unset.
        if (!title.empty()) t->set(bt::title, title);
        copyText(*t, r, bt::id);
        copyNumber(*t, r, bt::image_width);
        copyNumber(*t, r, bt::image_height);
        copyText(*t, r, bt::image_url);
        copyNumber(*t, r, bt::image_bytes);
        copyText(*t, r, bt::image_main_color);
        copyText(*t, r, bt::summary);
        copyText(*t, r, bt::site);
        // A count of zero is treated like a missing one, and the flag stays unset.
        if (auto n = numberField(r, "nbArticles"); n && *n > 0) {
            t->set(bt::useNumArticles, true);
            t->set(bt::numArticles, *n);
        }

        auto device = textField(r, "timeline_device");
        auto seen = numberField(r, "timeline_last_seen");
        auto action = textField(r, "timeline_action");
        // This needs History or Bookmarks and all three timeline fields. A record lacking one
        // falls through to localTimeline(), because a mode is still set.
        if (timelineMode && device && seen && action) {
            t->set(bt::useOnDevice, true);
            t->set(bt::onDevice, *device);
            t->set(bt::useLocalTimelineMode, false);
            // createtime takes the moment the item was last seen, not the story's own date, so the
            // age in the time line counts from there.
            t->set(bt::createtime, *seen);
            if (*action == "read" || *action == "share") {
                t->set(bt::onDeviceAction, *action == "read" ? "Read" : "Shared");
                addTo(*t, bt::timeFontSize, -1);
                addTo(*t, bt::timeY, 0.015);
            } else if (mode == "Bookmarks") {
                // Bookmarks keeps an item whose action is neither read nor share, but names no
                // action for it.
                t->set(bt::onDeviceAction, "");
                addTo(*t, bt::timeFontSize, -1.5);
                addTo(*t, bt::timeY, 0.015);
            } else {
                continue;  // History shows reads and shares only
            }
        } else if (mode) {
            localTimeline(*t, r);
        } else {
            t->set(bt::useOnDevice, false);
            copyNumber(*t, r, bt::createtime);
        }
        out.push_back(std::move(t));
    }
    if (tablet) {
        // Done after the loop, so dropped records leave no gaps. With three cards in a line, five
        // items get the positions 1, 2, 3, 1, 2.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i]->set(bt::positionOnScreen, static_cast<double>(i % cards.perLine + 1));
    }
    return out;
}

// ---------------------------------------------------------------- colour tween

tav::anim::TweenId fromtocolor(const tav::NodePtr& object, const RGB& from, const RGB& to, double time, double delay,
                               tav::anim::Easing easing) {
    auto* tweens = tav::anim::Tweens::current();
    // 0 means that no tween was started; the node keeps its present colour, even if `time` is 0.
    if (!tweens || !object || object->removed()) return 0;
    std::weak_ptr<tav::Node> weak = object;
    auto paint = [weak, from, to](double s) {
        auto node = weak.lock();
        if (!node) return;
        // Starts from the node's present fill and replaces only red, green and blue, so the rest
        // of the colour is kept. Going from 0.2 to 0.6, a step of 0.5 gives 0.4.
        tav::Color c = node->fill();
        c.r = from.r + s * (to.r - from.r);
        c.g = from.g + s * (to.g - from.g);
        c.b = from.b + s * (to.b - from.b);
        node->setFill(c);
    };
    tav::anim::TweenSpec spec;
    // A negative, infinite or NaN time or delay counts as 0.
    spec.time = std::isfinite(time) && time > 0 ? time : 0;
    spec.delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    spec.easing = easing;
    spec.onStep = paint;
    return tweens->to(object, std::move(spec));
}

} // namespace tavrin::newsbox

namespace tavrin::tavrinutils {

BoxTemplateList& addCardPadding(BoxTemplateList& list, double perLine) {
    // The comparison is written so that NaN fails it too. A count below 1 has to be turned away
    // because the remainder below would divide by zero; fractions and counts over a million also
    // leave the list unchanged.
    if (list.empty() || !(perLine >= 1) || perLine != std::floor(perLine) || perLine > 1e6) return list;
    const auto n = static_cast<std::size_t>(perLine);
    // The first card speaks for the whole list. If it is null or has no height, the placeholders
    // keep their own height of 0.
    std::optional<double> row = list.front() ? list.front()->get(bt::rowHeight) : std::nullopt;
    // Adds nothing when the last line is already full. Seven cards at three in a line get two
    // placeholders, which makes nine.
    while (list.size() % n != 0) {
        auto p = newsbox::getTemplates("special", "placeholder");
        if (row) p->set(bt::rowHeight, *row);
        list.push_back(std::move(p));
    }
    return list;
}

} // namespace tavrin::tavrinutils
