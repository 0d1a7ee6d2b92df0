// The class elements of the items that carry no story: onboarding pages,
// tips, the full-screen "You're done!" page, special rows and full-page
// alerts; and the page background operations of onboarding pages.

#include "cards/NewsBox.h"
#include "cards/NewsBoxDraw.h"
#include "cards/NewsBoxTemplates.h"

#include "core/Device.h"
#include "core/TextHelpers.h"

#include "widgets/ButtonBox.h"
#include "widgets/ButtonSquareBox.h"
#include "widgets/HeadlineBox.h"
#include "widgets/IconModule.h"
#include "widgets/WidgetKit.h"

#include "platform/anim/Tween.h"
#include "platform/fs/FileSystem.h"

namespace tavrin::newsbox {

using namespace draw;
using tav::anim::Easing;
using tav::anim::Prop;

namespace {

// The cast is unchecked, so the group must come from textButton() and must not be null. The
// callers here test the pointer first.
buttonbox::ButtonBox* asButton(const std::shared_ptr<tav::Group>& g) {
    return static_cast<buttonbox::ButtonBox*>(g.get());
}

// A resource picture of w x h centred on x with its top at `top`; scale
// keeps the top where it is.
tav::ImagePtr topCentredImage(tav::Group* parent, const std::string& file, double w, double h, double x,
                              double top) {
    auto img = tav::Image::create(parent, tav::fs::Dir::Resources, file, w, h);
    // A picture that cannot be made gives null, and the caller skips what depends on it. In
    // drawEmbark() that also leaves runningY empty.
    if (!img) return nullptr;
    img->setAnchor(0.5, 0);
    img->setPosition(x, top);
    return img;
}

} // namespace

// The record must have a class, since it is dereferenced unchecked. Any class but the three named
// goes to drawSpecial(), which needs a subclass as well. The result is false only when
// drawEmbark() cannot build a text block; the other three return nothing and count as drawn.
bool NewsBox::drawPage() {
    const std::string cls = *record_->get(bt::class_);
    if (cls == "embark") return drawEmbark();
    if (cls == "overlay") drawOverlay();
    else if (cls == "fullscreen") drawFullscreen();
    else drawSpecial();
    return true;
}

// Draws from back to front: background, page icon, overlay icon, texts, button. The record must
// have a rowHeight. Nodes go into el_ as they are made, so after a false return the ones already
// drawn are still there.
bool NewsBox::drawEmbark() {
    const BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    if (auto c = rgb(r, bt::bR, bt::bG, bt::bB)) {
        auto bg = tav::Rect::create(this, 0, 0, W(), H() - G.STATUS_BAR_OFFSET);
        paint(*bg, *c);
        el_.pageBackground = bg;
    }

    // Where a first text starts when it is not absolute: at the page icon's top. Without a drawn
    // icon this stays empty and such a text is skipped.
    std::optional<double> runningY;
    const auto file = r.get(bt::iconFilename);
    const auto iw = r.get(bt::iconW), ih = r.get(bt::iconH), iy = r.get(bt::iconY);
    if (r.is(bt::useIcon) && file && iw && ih && iy) {
        if (auto icon = topCentredImage(this, *file, *iw, *ih, W() / 2, H() * *iy)) {
            if (auto tint = rgb(r, bt::iconR, bt::iconG, bt::iconB)) paint(*icon, *tint);
            if (auto s = r.get(bt::iconScale)) icon->setScale(*s, *s);
            el_.pageIcon = icon;
            runningY = H() * *iy;
        }
    }

    const auto ofile = r.get(bt::overlayIconFilename);
    const auto ow = r.get(bt::overlayIconW), oh = r.get(bt::overlayIconH), oy = r.get(bt::overlayIconY);
    // The overlay needs a fade time as well as its picture, size and position. It takes the page
    // icon's iconY and falls back on overlayIconY only when iconY is missing.
    if (r.is(bt::useOverlayIcon) && ofile && ow && oh && oy && r.get(bt::overlayIconFadeIn)) {
        // Exactly over the page icon, hidden until fadeInOverlay().
        if (auto over = topCentredImage(this, *ofile, *ow, *oh, W() / 2, H() * iy.value_or(*oy))) {
            over->setAlpha(0);
            el_.overlayIcon = over;
        }
    }

    const auto texts = r.get(bt::text);
    if (!texts) return true;
    namespace pt = bt::pagetext;
    // Bottom of the text drawn last, from which a relative text hangs. The order of the entries
    // therefore matters: on screen1 the motto lands 1 point under the name because the name comes
    // first.
    std::optional<double> lastBottom;
    for (const Json& entry : *texts) {
        const auto string = bt::get(entry, pt::string), font = bt::get(entry, pt::font);
        const auto width = bt::get(entry, pt::width), yOffset = bt::get(entry, pt::yOffset);
        const auto size = bt::get(entry, pt::size), alpha = bt::get(entry, pt::alpha);
        // One missing field drops the entry, and the next relative text then hangs from the one
        // before it. A one-line text needs a width too, although centredLine() is not given it.
        if (!string || !font || !width || !yOffset || !size || !alpha) continue;
        std::optional<double> y;
        // With useAbsolute, yOffset is a fraction of the row: 0.1 in a row of 700 gives 70.
        // Otherwise it is a distance from the previous bottom, so -10 after a text ending at 150
        // gives 140. With no text before it, a relative entry starts at runningY and its offset is
        // not added.
        if (bt::isSet(entry, pt::useAbsolute)) y = *yOffset * rowH;
        else if (lastBottom) y = *lastBottom + *yOffset;
        else y = runningY;
        if (!y) continue;

        tav::NodePtr drawn;
        if (bt::isSet(entry, pt::oneLineText)) {
            auto line = centredLine(this, *string, *y, *font, fontSizeAdjustForDevice(*size));
            // The first match wins: white in the dark theme, then the single grey, then the three
            // channels if all are there, then black.
            if (darkTheme()) line->setFill(1, 1, 1);
            else if (auto grey = bt::get(entry, pt::color)) line->setFill(*grey, *grey, *grey);
            else if (auto cr = bt::get(entry, pt::colorR), cg = bt::get(entry, pt::colorG),
                     cb = bt::get(entry, pt::colorB);
                     cr && cg && cb)
                line->setFill(*cr, *cg, *cb);
            else line->setFill(0, 0, 0);
            lastBottom = *y + line->height();
            drawn = line;
        } else if (auto x = bt::get(entry, pt::xOffset)) {
            const double grey = bt::get(entry, pt::color).value_or(NAN);
            headlinebox::Options o;
            o.leading = 2;
            // Wider than half the screen gives a negative first line: the
            // text starts one line lower, which the catalogue's offsets expect.
            o.firstLineWidth = W() - 2 * *width;
            o.kind = "headline";
            auto block = headlinebox::create(*string, *x, *y, *width, *font, fontSizeAdjustForDevice(*size), 5, grey,
                                             grey, grey, o);
            // Giving up here leaves the remaining texts and the button undrawn, and drawPage()
            // passes the false on.
            if (!block) return false;
            insert(block);
            if (bt::isSet(entry, pt::centerText)) block->centerText();
            lastBottom = *y + block->getHeight();
            drawn = block;
        } else {
            continue;
        }
        drawn->setAlpha(*alpha);
        const auto ft = bt::get(entry, pt::fadeInTime), fd = bt::get(entry, pt::fadeInDelay),
                   target = bt::get(entry, pt::fadeInTarget);
        if (bt::isSet(entry, pt::fadeIn) && ft && fd && target) {
            // The alpha set just before is replaced by 0, so that the text is hidden through the
            // delay and then rises to fadeInTarget. Without all three fade numbers the text simply
            // shows at its own alpha.
            drawn->setAlpha(0);
            kit::to(drawn, {{Prop::Alpha, *target}}, *ft, *fd, Easing::InOutExpo);
        }
        el_.pageTexts.push_back(drawn);
    }

    const auto label = r.get(bt::buttonText);
    if (r.is(bt::useButton) && label) {
        // Counted from the bottom of the stage: on a phone 667 high the button is placed at 590.
        const double y = G.DEVICE_IS_TABLET ? H() - 117 : H() - 77;
        if (auto b = textButton(*label, 0, y, G.PRIMARY_COLOR, *label, true)) {
            asButton(b)->centerJustify();
            // screen1 gives the same 850 ms delay here as fading() gives its texts, and both fades
            // last 400 ms, so button and texts appear together.
            if (auto delay = r.get(bt::buttonRenderDelay)) {
                b->setAlpha(0);
                kit::to(b, {{Prop::Alpha, 1}}, 400, *delay);
            }
        }
    }
    return true;
}

void NewsBox::drawOverlay() {
    const BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    if (auto c = rgb(r, bt::backgroundR, bt::backgroundG, bt::backgroundB)) {
        // The rectangle starts one point above the row and is one point taller, so its lower edge
        // still falls exactly on rowH.
        auto bg = tav::Rect::create(this, 0, -1, W(), rowH + 1);
        paint(*bg, *c);
        el_.pageBackground = bg;
    }

    // The theme picks between two greys. Dark, which is the default, and unknown names use
    // overlayTextColorDark at full alpha and leave the icon untinted. Light and instruction use
    // overlayTextColorLight and tint the icon with it. The button label follows the text, except
    // that under instruction it is black whatever the record says.
    const std::string theme = r.get(bt::theme).value_or("dark");
    const double light = r.number(bt::overlayTextColorLight, 0), dark = r.number(bt::overlayTextColorDark, 1);
    double textGrey = dark, textAlpha = 1, labelGrey = dark;
    std::optional<double> iconTint;
    if (theme == "light" || theme == "instruction") {
        textGrey = light, textAlpha = G.MAIN_TEXT_ALPHA, iconTint = light;
        labelGrey = theme == "light" ? light : 0;
    }

    const auto text = r.get(bt::overlayText);
    const auto font = r.get(bt::overlayFont);
    const auto size = r.get(bt::overlayFontSize);
    if (text && font && size) {
        const double left = r.number(bt::overlayTextLeftMargin, 0);
        // With the margins from overlayTip(), 0.15 W and 0.05 W, a screen 320 wide leaves 256 for
        // the text. The floor of 1 in the call below keeps the width positive when the margins
        // exceed the screen.
        const double width = W() - left - r.number(bt::overlayTextRightMargin, 0);
        auto t = tav::Text::create(this, *text, left, 0.4 * rowH, *font, *size, std::max(1.0, width));
        // The anchor is the middle of the left edge, so a text of one line or several stays
        // centred on 0.4 of the row, the height the icon is also given.
        t->setAnchor(0, 0.5);
        t->setFill(textGrey, textGrey, textGrey);
        t->setAlpha(textAlpha);
        el_.pageTexts.push_back(t);
    }

    // Both buttons get the offset as raw JSON. They share one height and are told apart by right
    // and centre justification. Their ids are fixed words, so changing a label does not change the
    // id.
    const Json offset = r.raw(bt::offset.name);
    const RGB labelColour{labelGrey, labelGrey, labelGrey};
    if (auto label = r.get(bt::buttonText)) {
        if (auto b = textButton(*label, 0, 0.85 * rowH, labelColour, "overlay", true, offset))
            asButton(b)->rightJustify();
    }
    const auto second = r.get(bt::secondButtonText);
    if (r.is(bt::useSecondButton) && second) {
        if (auto b = textButton(*second, 0, 0.85 * rowH, labelColour, "don't show again", true, offset))
            asButton(b)->centerJustify();
    }

    if (auto name = r.get(bt::icon)) {
        if (auto icon = iconmodule::create(*name, r.number(bt::iconX, 0), 0.4 * rowH, "grey")) {
            insert(icon);
            if (iconTint) icon->setFillColor(*iconTint, *iconTint, *iconTint);
            el_.rowIcon = icon;
        }
    }
}

// The back button is drawn in any case, while the picture, the titles and the tab buttons need an
// image file and both titles. In landscape the second title and the tab buttons are left out, as
// the first title already starts halfway down.
void NewsBox::drawFullscreen() {
    const BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    const auto bgColour = rgb(r, bt::backgroundColorR, bt::backgroundColorG, bt::backgroundColorB);
    if (bgColour) {
        auto bg = tav::Rect::create(this, 0, 0, W(), rowH);
        paint(*bg, *bgColour);
        el_.pageBackground = bg;
    }
    const RGB highlight = G.APP_BAR_HIGHLIGHT_COLOR;
    const RGB black{0, 0, 0};
    auto switchButton = [&](const std::string& label, double y, const std::string& id, double alpha) {
        if (auto b = textButton(label, 0, y, black, id, true)) {
            asButton(b)->setColor(highlight.r, highlight.g, highlight.b);
            asButton(b)->centerJustify();
            b->setAlpha(alpha);
        }
    };

    const auto file = r.get(bt::imageFile);
    const auto t1 = r.get(bt::titleText1), t2 = r.get(bt::titleText2);
    if (file && t1 && t2) {
        const double cx = W() / 2, cy = 0.15 * rowH;
        auto picture = tav::Image::create(this, tav::fs::Dir::Resources, *file, r.number(bt::imageWidth, 0),
                                          r.number(bt::imageHeight, 0));
        if (picture) {
            // Anchored at its middle, the picture turns on the spot and shares its centre with the
            // rings.
            picture->setAnchor(0.5, 0.5);
            picture->setPosition(cx, cy);
            if (auto tint = rgb(r, bt::imageColorR, bt::imageColorG, bt::imageColorB)) paint(*picture, *tint);
            el_.fullscreenImage = picture;
        }
        if (picture && r.is(bt::imageAnimate)) {
            // Four quarter turns laid end to end: they start at 590, 730, 870 and 1010 ms and the
            // last ends at 1150. The targets are total angles, 90 to 360, so each turn goes on
            // from the one before.
            for (int i = 0; i < 4; ++i)
                kit::to(picture, {{Prop::Rotation, 90.0 * (i + 1)}}, 140, 590 + 140.0 * i);
            // The second ring has the page's own background colour and starts 250 ms after the
            // yellow one, so it covers that ring from the middle outwards. White is used when the
            // record has no background.
            const RGB ringColours[] = {{1, 1, 0}, bgColour.value_or(RGB{1, 1, 1})};
            const double starts[] = {450, 700};
            for (int i = 0; i < 2; ++i) {
                auto ring = tav::Circle::create(this, cx, cy, 48);
                paint(*ring, ringColours[i]);
                ring->setScale(0.01, 0.01);
                // The radius grows from 0.48 to 57.6 in 325 ms and the fade starts 1.5 times that
                // after the ring does. For the first ring: growth from 450 to 775, fade from 937.5
                // to 1062.5.
                kit::to(ring, {{Prop::XScale, 1.2}, {Prop::YScale, 1.2}}, 325, starts[i], Easing::OutQuad);
                kit::to(ring, {{Prop::Alpha, 0}}, 125, starts[i] + 1.5 * 325, Easing::OutQuad);
                el_.rings.push_back(ring);
            }
            // The rings were created after the picture and would otherwise lie over it.
            picture->toFront();
        }

        const double titleTop = (tavrinutils::isLandscapeOrientation() ? 0.5 : 0.24) * rowH;
        auto title = centredLine(this, *t1, titleTop, G.MAIN_HEADLINE_FONT, fontSizeAdjustForDevice(32));
        const double grey = r.number(bt::titleTextColor, 0);
        title->setFill(grey, grey, grey);
        title->setAlpha(G.MAIN_SUBTEXT_ALPHA);
        el_.titleText1 = title;

        if (!tavrinutils::isLandscapeOrientation()) {
            // g is the vertical step and m the side margin. In a row of 600, g is 48: the second
            // title starts 24 below the first and the buttons stand 48 apart.
            const double g = 0.08 * rowH, m = 0.075 * W();
            headlinebox::Options o;
            o.leading = 0;
            o.firstLineWidth = W() - 2 * m;
            o.kind = "headline";
            auto block = headlinebox::create(*t2, m, titleTop + title->height() + g / 2, W() - 2 * m,
                                             G.MAIN_HEADLINE_FONT, fontSizeAdjustForDevice(16), 5, 0, 0, 0, o);
            if (block) {
                insert(block);
                block->setAlpha(G.MAIN_SUBTEXT_ALPHA);
                el_.titleText2 = block;
                // Counted from the middle of the first title, so b lies above the real bottom of
                // the block. With g at 48 and a title 40 high, the first button starts 52 below
                // the block.
                const double b = titleTop + title->height() / 2 + block->getHeight();
                switchButton("   SWITCH TO HOT NEWS   ", b + 2 * g, "hotNewsButton", G.MAIN_SUBTEXT_ALPHA);
                switchButton("   SWITCH TO RECOMMENDED NEWS   ", b + 3 * g, "recommendedNewsButton",
                             G.MAIN_SUBTEXT_ALPHA);
                if (G.IS_RETINA_DEVICE)
                    switchButton("   SWITCH TO MY TOPICS   ", b + 4 * g, "myTopicsButton", G.MAIN_SUBTEXT_ALPHA);
            }
        }
    }
    switchButton("   BACK TO HOME PAGE   ", rowH - 28, "closeButton", G.MAIN_TEXT_ALPHA);
}

// The subclass must be set and picks one branch. The names are tested before useTextAlert, so an
// alert is recognised by its flag and not by its name. A row matching neither, such as a
// placeholder, draws nothing.
void NewsBox::drawSpecial() {
    const BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    const std::string sub = *r.get(bt::subclass);
    // The listeners below hold the box weakly. The box keeps their nodes in el_, so a strong
    // pointer would make a cycle and neither would be freed.
    std::weak_ptr<NewsBox> weak = std::static_pointer_cast<NewsBox>(ptr());

    if (sub == "divider") {
        auto line = tav::Rect::create(this, r.number(bt::x, 0), 0.5 * rowH, r.number(bt::width, W()), 1);
        line->setFill(0.65, 0.65, 0.65);
        el_.divider = line;
    } else if (sub == "plain text") {
        // textAlpha serves as the grey of the fill here, not as transparency. specialRow()
        // supplies the layout but no textString, so the row stays empty until a caller sets one.
        const auto text = r.get(bt::textString), font = r.get(bt::textFont);
        const auto x = r.get(bt::textX), y = r.get(bt::textY), size = r.get(bt::textSize), grey = r.get(bt::textAlpha);
        if (text && font && x && y && size && grey) {
            auto t = tav::Text::create(this, *text, *x, *y, *font, fontSizeAdjustForDevice(*size));
            t->setFill(*grey, *grey, *grey);
            el_.plainText = t;
        }
    } else if (sub == "icon") {
        const auto name = r.get(bt::iconName);
        const auto x = r.get(bt::iconX), y = r.get(bt::iconY);
        if (name && x && y) {
            if (auto icon = iconmodule::create(*name, *x, *y, "grey")) {
                insert(icon);
                if (auto tint = rgb(r, bt::iconR, bt::iconG, bt::iconB)) icon->setFillColor(tint->r, tint->g, tint->b);
                el_.rowIcon = icon;
            }
        }
    } else if (sub == "buttonbox") {
        if (auto label = r.get(bt::buttonText)) {
            // An x in the record keeps the button there; only without one is it centred.
            const auto x = r.get(bt::x);
            if (auto b = textButton(*label, x.value_or(0), 0.63 * rowH, G.PRIMARY_COLOR, *label, true); b && !x)
                asButton(b)->centerJustify();
        }
    } else if (sub == "downarrow") {
        if (auto icon = iconmodule::create("expandmore-black", W() / 2, 0.3 * rowH, "white")) {
            icon->setAlpha(0.3);
            icon->setName("downarrow");
            insert(icon);
            el_.downArrow = icon;
            const auto group = r.get(bt::groupCount), row = r.get(bt::rowNum);
            // Group and row are copied now and reported only as a pair. The tap counts as handled
            // even when the box is gone.
            icon->addTapListener([weak, group, row](const tav::TouchEvent& e) {
                auto self = weak.lock();
                if (!self) return true;
                if (group && row) self->report(e, "downarrow", *group, *row);
                else self->report(e, "downarrow");
                return true;
            });
        }
    } else if (sub == "topic") {
        // The label shows truncatedTarget, while a tap reports the full target.
        const auto target = r.get(bt::target), shown = r.get(bt::truncatedTarget);
        if (target && shown) {
            auto area = buttonsquarebox::create(0, 0, W(), rowH, "readmore", "disable white");
            if (area) {
                // Inserted before the label is created, so the label is drawn over the tap area.
                insert(area);
                el_.squareBox = area;
                std::weak_ptr<buttonsquarebox::ButtonSquareBox> weakArea = area;
                const std::string topic = *target;
                area->addTapListener([weak, weakArea, topic](const tav::TouchEvent& e) {
                    if (auto a = weakArea.lock()) a->blink(e.x);
                    auto self = weak.lock();
                    if (!self) return true;
                    // The timer can outlast the box, so it gets its own copies of the callback,
                    // the touch and the topic, and neither the box nor the event reference.
                    auto cb = self->callback_;
                    const auto touch = BoxTouch::from(e);
                    later(375, [cb, touch, topic] { cb(touch, "readmore", topic, nullptr); });
                    return true;
                });
            }
            auto label = tav::Text::create(this, convertStringToInitialCaps(fixSubjectFormattingAmpersands(shown)),
                                           r.number(bt::contentLeftMargin, 0), 0.3 * rowH, G.HEADLINE_FONT_EXTRA_BOLD,
                                           fontSizeAdjustForDevice(18.5));
            label->setFill(0.588, 0.596, 0.6);
            el_.topicLabel = label;
        }
    } else if (sub == "bottom trophy") {
        const double cx = W() / 2, cy = rowH / 2;
        // A row of 50 gives a radius of 21. The floor of 0 covers rows less than 8 high.
        auto circle = tav::Circle::create(this, cx, cy, std::max(0.0, rowH / 2 - 4));
        if (auto c = rgb(r, bt::backgroundColorR, bt::backgroundColorG, bt::backgroundColorB)) paint(*circle, *c);
        circle->setName("bottom trophy");
        el_.trophyCircle = circle;
        circle->addTapListener([weak](const tav::TouchEvent& e) {
            if (auto self = weak.lock()) self->report(e, "bottom trophy");
            return true;
        });
        if (auto mark = kit::centredImage(this, "art/screen1/checkmark.png", 90, 90, cx, cy, 0.4)) {
            // The same blue as the 0.0039, 0.3412, 0.6078 in fullscreenPage(), written as
            // fractions of 255.
            mark->setFill(1.0 / 255, 87.0 / 255, 155.0 / 255);
            el_.trophyImage = mark;
        }
    } else if (sub == "add topics" || sub == "goto bookmarks" || sub == "goto history") {
        const char* label = sub == "add topics" ? "  FIND MORE TOPICS  "
                            : sub == "goto bookmarks" ? "  BOOKMARKS  "
                                                      : "  HISTORY  ";
        if (auto b = textButton(label, 0, 0.67 * rowH, G.PRIMARY_COLOR, sub, true)) asButton(b)->centerJustify();
    } else if (r.is(bt::useTextAlert)) {
        drawAlert();
    }
}

void NewsBox::drawAlert() {
    const BoxTemplate& r = *record_;
    const double rowH = *r.get(bt::rowHeight);
    // The y field is a fraction of the row height. A missing text gives null, which is what el_
    // then holds for that line.
    auto line = [&](bt::Text text, bt::Number y, double fallback) -> tav::NodePtr {
        const auto t = r.get(text);
        if (!t) return nullptr;
        auto node = centredLine(this, *t, r.number(y, fallback) * rowH, G.MAIN_HEADLINE_FONT,
                                fontSizeAdjustForDevice(15));
        node->setFill(0, 0, 0);
        node->setAlpha(G.MAIN_SUBTEXT_ALPHA);
        return node;
    };
    el_.alertLine1 = line(bt::textLine1, bt::textLine1Y, 0.35);
    el_.alertLine2 = line(bt::textLine2, bt::textLine2Y, 0.65);

    // The button needs the flag, label, id and height together; alertPage() sets the four in one
    // place or not at all.
    const auto label = r.get(bt::buttonText), id = r.get(bt::buttonId);
    const auto y = r.get(bt::buttonY);
    if (r.is(bt::useButton) && label && id && y) {
        // "recommended pending" is reported without the blink.
        if (auto b = textButton(*label, 0, *y * rowH, G.PRIMARY_COLOR, *id, *id != "recommended pending"))
            asButton(b)->centerJustify();
    }
    const auto iconY = r.get(bt::useErrorIconY);
    if (r.is(bt::useErrorIcon) && iconY) {
        if (auto icon = topCentredImage(this, "art/icons/ic_warning_amber_.png", 96, 96, W() / 2, *iconY * rowH)) {
            // 96 points at 0.375 show as 36, and the top stays at iconY because of the anchor.
            icon->setScale(0.375, 0.375);
            el_.errorIcon = icon;
        }
    }
}

// --- page background operations ------------------------------------------------------

void NewsBox::backgroundTransition(const std::optional<RGB>& from, const std::optional<RGB>& to, double time) {
    auto& bg = el_.pageBackground;
    if (!bg || !kit::alive(bg.get()) || !from || !to || *record_->get(bt::class_) != "embark") return;
    // Written this way round so that a NaN time also takes the immediate path.
    if (!(time > 0)) {
        bg->setAlpha(1);
        paint(*bg, *to);
        return;
    }
    // The alpha returns to 1 along with the colour change, which undoes any alpha left by
    // setBackgroundFilter().
    kit::to(bg, {{Prop::Alpha, 1}}, time);
    fromtocolor(bg, *from, *to, time);
}

void NewsBox::setBackgroundFilter(const std::optional<std::string>& kind, std::optional<double> alpha,
                                  std::optional<double> r, std::optional<double> g, std::optional<double> b) {
    auto& bg = el_.pageBackground;
    if (!bg || !kit::alive(bg.get()) || !kind || !alpha || *record_->get(bt::class_) != "embark") return;
    // "colorize" is the one kind acted on. The change is immediate, and its alpha lasts until a
    // backgroundTransition().
    if (*kind != "colorize" || !r || !g || !b) return;
    bg->setFill(*r, *g, *b);
    bg->setAlpha(*alpha);
}

void NewsBox::fadeInOverlay(std::optional<double> duration) {
    auto over = el_.overlayIcon;
    auto* tweens = tav::anim::Tweens::current();
    if (!over || !kit::alive(over.get()) || !tweens) return;
    const BoxTemplate& r = *record_;
    tav::anim::TweenSpec spec;
    spec.to = {{Prop::Alpha, 1}};
    // The argument wins over the record's own time, which screen2 sets to 350; 300 is the last
    // resort.
    spec.time = duration ? *duration : r.number(bt::overlayIconFadeIn, 300);
    spec.delay = r.number(bt::overlayIconFadeDelay, 150);
    std::weak_ptr<tav::Node> icon = el_.pageIcon;
    // The overlay is fully visible by now, so the page icon beneath it can go. The weak pointer
    // and the removed() test cover an icon that disappeared during the fade.
    spec.onComplete = [icon] {
        if (auto n = icon.lock(); n && !n->removed()) n->removeSelf();
    };
    tweens->to(over, std::move(spec));
}

} // namespace tavrin::newsbox
