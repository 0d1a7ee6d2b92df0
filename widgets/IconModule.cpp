/*
 * Builds icons by name and runs their animations. create() looks the name up in two tables: one
 * yields a plain image over a round tap area, the other a floating button stacked from background,
 * face, glyph and a white circle. It also records the image's scale and the home heights, which
 * grow(), shrink() and slide() later return to, so those must be read once the layers are in
 * place. floating_ decides whether blink() or blinkFloating() acts, and whether hide(), show() and
 * compress() do anything. explode() and implode() share disc(), which draws a temporary circle
 * outside the icon.
 */
#include "widgets/IconModule.h"

#include "widgets/WidgetKit.h"

#include "core/Globals.h"

#include "platform/display/Stage.h"
#include "platform/loop/Loop.h"

#include <array>
#include <cmath>
#include <map>

namespace tavrin::iconmodule {

using tav::anim::Prop;

namespace {

// The scale is passed on apart from the size and not multiplied in here, because create() reads
// the finished image's xScale back as the base for grow() and shrink().
struct PlainEntry {
    const char* file;  // null: the placeholder
    double width, height, scale;
};

// The map is built on the first call and the same object is returned from then on. create()
// depends on this when it compares an iterator from one call with end() from another. Names match
// exactly, case included.
const std::map<std::string, PlainEntry>& plainCatalogue() {
    static const std::map<std::string, PlainEntry> m = {
        {"close", {"art/icons/ic_close_white_.png", 32, 32, 0.85}},
        {"closesmall", {"art/icons/ic_close_white_.png", 32, 32, 0.65}},
        {"closeblack", {"art/icons/ic_close_black_.png", 96, 96, 0.25}},
        {"share", {"art/article/share.png", 25, 19, 0.85}},
        {"settingslight", {"art/icons/ic_settings_light_.png", 96, 96, 0.55}},
        {"downarrowlight", {"art/icons/ic_arrowDropDown_light_.png", 96, 96, 0.55}},
        {"newshare", {"art/icons/ic_share_light.png", 96, 96, 0.65}},
        {"checklight", {"art/icons/ic_done_white.png", 24, 24, 1}},
        {"checkdark", {"art/icons/ic_check_dark_.png", 96, 96, 0.575}},
        {"menulight", {"art/icons/ic_moreVert_light_.png", 96, 96, 0.5}},
        {"menudark", {"art/icons/ic_moreVert_dark_.png", 96, 96, 0.5}},
        {"refresh", {"art/icons/ic_refresh_light.png", 96, 96, 0.5}},
        {"arrowbacklight", {"art/icons/ic_arrow_back_white_.png", 96, 96, 0.25}},
        {"arrowbackrotated", {"art/icons/ic_arrow_back_white_rotated.png", 96, 96, 0.27}},
        {"arrowdropdown", {"art/icons/ic_arrowDropDown_light_.png", 96, 96, 0.5}},
        {"threelinemenulight", {"art/icons/ic_menu_white_.png", 96, 96, 0.27}},
        {"threelinemenudark", {"art/icons/ic_menu_black_.png", 96, 96, 0.27}},
        {"==", {"art/article/492.Forward.png", 39, 36, 0.8}},
        {"searchlight", {"art/icons/ic_search_light_.png", 96, 96, 0.49}},
        {"searchdark", {"art/icons/ic_search_dark_.png", 96, 96, 0.47}},
        {"bookmark", {"art/icons/ic_bookmark_outline_black.png", 96, 96, 0.27}},
        {"bookmarklight", {"art/icons/ic_bookmark_outline_white.png", 96, 96, 0.27}},
        {"bookmarkfilled", {"art/icons/ic_bookmark_black_.png", 96, 96, 0.27}},
        {"bookmarkfilledlight", {"art/icons/ic_bookmark_white_.png", 96, 96, 0.27}},
        {"timeline", {"art/icons/ic_history_black_48dp.png", 96, 96, 0.27}},
        {"timelinelight", {"art/icons/ic_history_white_48dp.png", 96, 96, 0.27}},
        {"thumbsdown", {"art/icons/ic_thumb_down_black.png", 24, 24, 1}},
        {"cancelcircle", {"art/icons/ic_cancel_light_.png", 96, 96, 0.45}},
        {"cancelcircledark", {"art/icons/ic_cancel_dark_.png", 96, 96, 0.45}},
        {"webviewback", {"art/icons/224_chevron-left.png", 15, 22, 0.62}},
        {"webviewforward", {"art/icons/223_chevron-right.png", 15, 22, 0.62}},
        {"infocircle", {"art/icons/ic_updates_light_.png", 96, 96, 0.47}},
        {"clearlight", {"art/icons/ic_clear_light_.png", 96, 96, 0.47}},
        {"cleardark", {"art/icons/ic_clear_dark_.png", 96, 96, 0.47}},
        {"physicsaddtopic", {"art/icons/physicsaddtopic.png", 96, 96, 0.35}},
        {"swapdark", {"art/icons/ic_swapHoriz_dark_.png", 96, 96, 0.35}},
        {"swaplight", {"art/icons/ic_swapHoriz_light_.png", 96, 96, 0.35}},
        {"graph", {"art/icons/graph.png", 32, 32, 0.6}},
        {"graph-black", {"art/icons/graph-black.png", 32, 32, 0.6}},
        {"apps-white", {"art/icons/ic_apps_white_.png", 36, 36, 0.6}},
        {"today-white", {"art/icons/ic_today_white_.png", 36, 36, 0.6}},
        {"recommended-white", {"art/icons/recommended.png", 32, 32, 0.7}},
        {"expandmore-black", {"art/icons/ic_expand_more_black_.png", 48, 48, 0.5}},
        {"threedot-vert", {"art/icons/ic_more_vert_.png", 64, 64, 0.375}},
        {"threedot-horiz", {"art/icons/ic_more_horiz_.png", 64, 64, 0.375}},
        {"alarm-white", {"art/icons/ic_access_alarm_white_.png", 96, 96, 0.25}},
        {"sync-white", {"art/icons/ic_sync_white_.png", 96, 96, 0.25}},
        {"target-white", {"art/icons/target-white.png", 32, 32, 0.675}},
        {"home", {"art/icons/ic_home_white_.png", 96, 96, 0.25}},
        {"fire-white", {"art/icons/glyphicons_022_fire_white.png", 21, 26, 0.75}},
        {"local-white", {"art/icons/glyphicons_242_google_maps_white.png", 16, 24, 0.85}},
        {"access-time", {"art/icons/ic_access_time_white_.png", 96, 96, 0.25}},
        {"topic", {"art/icons/octothorp-white.png", 96, 96, 0.215}},
        {"chevronright", {"art/icons/ic_chevron_right_black_.png", 96, 96, 0.25}},
        {"androidshare", {"art/icons/ic_share_white_android.png", 96, 96, 0.2}},
        {"infooutline", {"art/icons/ic_info_outline_black_.png", 96, 96, 0.25}},
        {"importexport", {"art/icons/ic_import_export_white_.png", 96, 96, 0.28}},
        {"facebookblue", {"art/social/log-in-with-facebook.png", 300, 46, 1}},
        {"facebooklogo", {"art/social/FB-f-Logo__blue_.png", 512, 512, 0.15}},
        {"warning-amber", {"art/icons/ic_warning_amber_.png", 96, 96, 0.4}},
        {"save", {"art/icons/ic_save_white_.png", 96, 96, 0.28}},
        {"tavrinlogo", {"art/embark/tavrin-2015-logo.png", 128, 66, 0.65}},
        {"verified", {"art/icons/ic_verified_user_black_.png", 96, 96, 0.175}},
        {"addtopic", {"art/icons/ic_plus_light_.png", 96, 96, 0.55}},
        {"placeholder", {nullptr, 0, 0, 1}},
    };
    return m;
}

// xOffset shifts face, glyph and white circle together, but not the tap background; glyphDx and
// glyphDy then move the glyph alone. For "fab-large-search" at (100, 200) the face is centred at
// (104, 200), the glyph at (104, 196) and the background at (102, 199).
struct FabEntry {
    bool large;
    const char* glyph;
    double glyphScale, glyphDx, glyphDy, xOffset;
};

std::optional<FabEntry> fabEntry(const std::string& name) {
    const char* arrow = "art/icons/arrowForward_light.png";
    const char* plus = "art/icons/ic_plus_light_.png";
    const char* minus = "art/icons/ic_minus_light_.png";
    // Filled once, from the pointers of the first call; they point to string literals, so they
    // stay valid for the life of the program.
    static const std::map<std::string, FabEntry> m = {
        {"fab-small", {false, arrow, 1, 0, 0, 0}},
        {"fab-small-popularnews", {false, arrow, 1, 0, 0, 0}},
        {"fab-small-plus", {false, plus, 1.3, 0, 0, 0}},
        {"fab-small-share", {false, "art/icons/ic_share_light.png", 1.2, 0, -2, 0}},
        {"fab-small-arrowforward", {false, arrow, 1.2, 0, 0, 0}},
        {"fab-small-arrowback", {false, "art/icons/ic_arrow_back_white_.png", 1.2, 0, 0, 0}},
        {"fab-small-topnews", {false, "art/icons/glyphicons_022_fire_white.png", 0.45, 0, -2, 0}},
        {"fab-large", {true, arrow, 1, 0, 0, 0}},
        {"fab-large-plus", {true, plus, 0.5, 0, -2.5, 3}},
        {"fab-large-accent-plus", {true, plus, 0.5, 0, -2.5, 3}},
        {"fab-large-minus", {true, minus, 0.5, 0, -2.5, 3}},
        {"fab-large-accent-minus", {true, minus, 0.5, 0, -2.5, 3}},
        {"fab-large-swap", {true, "art/icons/ic_swapHoriz_light_.png", 0.6, 0, -1, 0}},
        {"fab-large-search", {true, "art/icons/ic_search_light_.png", 0.5, 0, -4, 4}},
        {"fab-large-close", {true, "art/article/close.png", 0.3, 0, -2, 0}},
    };
    // Kept out of the static table because its picture depends on G.DEVICE_TYPE, which is thus
    // read on each call instead of being fixed at first use.
    if (name == "fab-large-pink-share") {
        if (G.DEVICE_TYPE == "android") return FabEntry{true, "art/icons/ic_share_white_android.png", 0.3, -2, -4, 0};
        return FabEntry{true, "art/icons/ic_share_light.png", 0.6, 0, -4, 0};
    }
    auto it = m.find(name);
    if (it == m.end()) return std::nullopt;
    return it->second;
}


} // namespace

IconPtr create(std::optional<std::string> name, std::optional<double> x, std::optional<double> y,
               std::optional<std::string> colour) {
    // A missing name means "close", whereas an unknown name gives null further down.
    const std::string n = name.value_or("close");
    const double cx = x.value_or(28), cy = y.value_or(27);
    const std::string c = colour.value_or("grey");
    const auto plain = plainCatalogue().find(n);
    const auto fab = fabEntry(n);
    if (plain == plainCatalogue().end() && !fab) return nullptr;
    // The colour is checked for every icon, though only plain icons use it, and only "white"
    // changes anything there.
    if (c != "grey" && c != "blue" && c != "white") return nullptr;
    if (!std::isfinite(cx) || !std::isfinite(cy)) return nullptr;

    // A layer image that cannot be made ends in null instead of a partial icon. Callers therefore
    // get tap_ and image_ set in every icon, and glyph_ and white_ in every floating one.
    auto icon = std::make_shared<Icon>();
    icon->name_ = n;
    if (fab) {
        icon->floating_ = true;
        auto bg = kit::centredImage(icon.get(), "art/fab/fab-gradient-background.png", 70, 76, cx + 2, cy - 1, 1);
        if (!bg) return nullptr;
        // 0.01 is the resting alpha of the tap layers and the white circle; blink() and
        // blinkFloating() fade back to the same value, so change them together.
        bg->setAlpha(0.01);
        icon->tap_ = bg;
        const double fx = cx + fab->xOffset;
        auto face = fab->large ? kit::centredImage(icon.get(), "art/fab/large-blue.png", 75, 75, fx, cy, 1)
                               : kit::centredImage(icon.get(), "art/icons/small-fab-light-blue.png", 49, 49, fx, cy, 1);
        if (!face) return nullptr;
        icon->image_ = face;
        const double size = fab->large ? 95 : 37;
        icon->glyph_ = kit::centredImage(icon.get(), fab->glyph, size, size, fx + fab->glyphDx, cy + fab->glyphDy,
                                    fab->glyphScale);
        if (!icon->glyph_) return nullptr;
        // Created last, so it lies over face and glyph and tints both when blinkFloating() raises
        // its alpha.
        icon->white_ = tav::Circle::create(icon.get(), fx, cy, fab->large ? 35 : 22);
        icon->white_->setFill(1, 1, 1);
        icon->white_->setAlpha(0.01);
        icon->glyphHomeY_ = icon->glyph_->y();
    } else {
        const PlainEntry& e = plain->second;
        const double radius = G.DEVICE_TYPE == "ios" && !G.DEVICE_IS_OVERSIZED ? 25 : 22;
        auto tap = tav::Circle::create(icon.get(), cx, cy, radius);
        if (c == "white") tap->setFill(0.7, 0.7, 0.7);
        else tap->setFill(1, 1, 1);
        tap->setAlpha(0.01);
        icon->tap_ = tap;
        // Only the picture of "share" moves 2 to the right; its tap circle stays centred on cx.
        const double ix = cx + (n == "share" ? 2 : 0);
        if (!e.file) {
            // A circle of radius 0 stands in for the picture, so image_ is set for the placeholder
            // too and can be moved, scaled or filled like the others.
            icon->image_ = tav::Circle::create(icon.get(), ix, cy, 0);
        } else {
            icon->image_ = kit::centredImage(icon.get(), e.file, e.width, e.height, ix, cy, e.scale);
            if (!icon->image_) return nullptr;
        }
        // Only "close" gets a second picture, hidden on the same spot. For every other name
        // target_ stays null, and showTarget() and hideTarget() return at once.
        if (n == "close") {
            icon->target_ =
                kit::centredImage(icon.get(), "art/icons/ic_arrowForward_light.png", e.width, e.height, ix, cy, e.scale);
            if (!icon->target_) return nullptr;
            icon->target_->setAlpha(0);
        }
    }
    // Taken once at creation. Later tweens change the node's own scale and y but not these values,
    // so the way back is never lost.
    icon->imageScale_ = icon->image_->xScale();
    icon->imageHomeY_ = icon->image_->y();
    return icon;
}

void Icon::blink(std::optional<double> time, std::optional<double> fadeTime) {
    if (floating_ || !kit::alive(tap_.get())) return;
    // The factors 0.9 and 0.75 apply to the default times only; times passed in are used as they
    // are.
    const double t = kit::isNumber(time) ? *time : 0.9 * G.BUTTON_BLINK_TIME;
    const double f = kit::isNumber(fadeTime) ? *fadeTime : 0.75 * G.BUTTON_FADE_TIME;
    tap_->setScale(0.75, 0.75);
    // With t 200 and f 100, the circle grows from 0.75 to full size over 200 while its alpha rises
    // over the first 100. The fade runs from 130 to 230, and the last call sets scale 1 at 301,
    // after everything else has ended.
    kit::to(tap_, {{Prop::Alpha, 0.45}}, 100);
    kit::scaleTo(tap_, 1, t);
    kit::to(tap_, {{Prop::Alpha, 0.01}}, f, 0.65 * t);
    kit::scaleTo(tap_, 1, 0, t + f + 1);
}

void Icon::blinkFloating(std::optional<double> time) {
    if (!floating_) return;
    // Unlike in blink(), the factor also applies to a time passed in: 250 gives t = 200. The
    // background then brightens until 200 and fades until 400, while the white circle does both
    // within the first 200.
    const double t = 0.8 * (kit::isNumber(time) ? *time : G.FAB_BLINK_TIME);
    if (kit::alive(tap_.get())) {
        kit::to(tap_, {{Prop::Alpha, 0.4}, {Prop::XScale, 1.125}, {Prop::YScale, 1.125}}, t);
        kit::to(tap_, {{Prop::Alpha, 0.01}}, t, t);
    }
    if (kit::alive(white_.get())) {
        kit::to(white_, {{Prop::Alpha, 0.45}}, t / 2);
        kit::to(white_, {{Prop::Alpha, 0.01}}, t / 2, t / 2);
    }
}

// Face and glyph to their home y + drop over `time`; at once (time 0) a
// hide moves them from where they are, so two move them twice as far.
void Icon::slide(std::optional<double> time, double defaultTime, bool hiding) {
    if (!floating_) return;
    const double t = kit::isNumber(time) ? *time : defaultTime;
    const double drop = hiding ? 90 : 0;
    // Only face and glyph move; the tap background and the white circle stay where they are, even
    // while the button is hidden.
    const std::pair<tav::NodePtr, double> layers[] = {{image_, imageHomeY_}, {glyph_, glyphHomeY_}};
    for (const auto& [layer, home] : layers) {
        if (!kit::alive(layer.get())) continue;
        // The timed move aims at a fixed y, so repeating it ends in the same place: with home 200,
        // hiding ends at 290 each time. Showing returns to home whether timed or not.
        if (t != 0) kit::to(layer, {{Prop::Y, home + drop}}, t);
        else layer->setY(hiding ? layer->y() + drop : home);
    }
}

void Icon::hide(std::optional<double> time) { slide(time, 250, true); }

void Icon::show(std::optional<double> time) { slide(time, 450, false); }

void Icon::compress(std::optional<double> time) {
    if (!floating_) return;
    // Without a time the change is immediate, whereas hide() and show() fall back to a timed
    // slide.
    const double t = kit::isNumber(time) ? *time : 0;
    // The braced list needs a single element type, hence the conversion of glyph_ to NodePtr.
    for (const tav::NodePtr& layer : {image_, tav::NodePtr(glyph_)}) {
        if (!kit::alive(layer.get())) continue;
        if (t == 0) {
            layer->setScale(0.2, 0.2);
            layer->setAlpha(0);
        } else {
            kit::to(layer, {{Prop::XScale, 0.5}, {Prop::YScale, 0.2}}, t);
            // The fade starts late and outlasts the squeeze: with t 200 the scale is done at 200
            // and the alpha runs from 160 to 260. show() restores only y, not the scale and alpha
            // changed here.
            kit::to(layer, {{Prop::Alpha, 0}}, 0.5 * t, 0.8 * t);
        }
    }
}

void Icon::grow(std::optional<double> factor) {
    if (!kit::isNumber(factor)) return;
    // Relative to the scale at creation, not the present one, so calls do not add up: an image
    // created at 0.25 goes to 0.3 for factor 1.2, however often it is called.
    kit::scaleTo(image_, imageScale_ * *factor, 125);
}

void Icon::shrink(std::optional<double> delay) {
    // The presence of a delay selects the action: with one, even 0, the image shrinks almost to
    // nothing; without one it returns to its original scale, which also undoes grow().
    if (kit::isNumber(delay)) kit::scaleTo(image_, 0.01, 125, *delay);
    else kit::scaleTo(image_, imageScale_, 125);
}

void Icon::showTarget() {
    // targetActive_ changes as soon as the tweens are started, not when they end, so a second call
    // in the same state does nothing and the two methods can only alternate.
    if (!target_ || targetActive_ || !kit::alive(target_.get())) return;
    target_->setAlpha(0);
    // The tween below leaves the rotation alone, so the target stays turned by -90 while it is
    // shown.
    target_->setRotation(-90);
    kit::to(image_, {{Prop::Alpha, 0}, {Prop::Rotation, -90}}, 50);
    kit::to(target_, {{Prop::Alpha, 1}, {Prop::XScale, 2}, {Prop::YScale, 2}}, 150);
    targetActive_ = true;
}

void Icon::hideTarget() {
    if (!target_ || !targetActive_ || !kit::alive(target_.get())) return;
    // Turns the image back to 0 degrees, not to an angle set earlier through rotateToDegree().
    kit::to(image_, {{Prop::Alpha, 1}, {Prop::Rotation, 0}}, 100);
    kit::to(target_, {{Prop::Alpha, 0}, {Prop::XScale, 1}, {Prop::YScale, 1}}, 150);
    targetActive_ = false;
}

void Icon::disc(bool grow, double x, double y, double delay, double time, tav::Group* parent,
                const std::string& colour) const {
    for (double v : {x, y, delay, time})
        if (!std::isfinite(v)) return;
    if (!parent) {
        // Where a node without a parent goes: above every screen.
        auto* stage = tav::Stage::current();
        parent = stage ? stage->top() : nullptr;
    }
    if (!kit::alive(parent)) return;
    // Any colour name other than "primary" and "white" gives the accent colour.
    RGB c = G.ACCENT_COLOR;
    if (colour == "primary") c = G.PRIMARY_COLOR;
    else if (colour == "white") c = {1, 1, 1};
    auto circle = tav::Circle::create(parent, x, y, 30);
    circle->setFill(c.r, c.g, c.b);
    // Invisible until the delay has passed; otherwise a shrinking disc, which starts at scale 22
    // (radius 660), would cover the display while it waits.
    circle->setAlpha(0);
    const double start = grow ? 0.01 : 22;
    circle->setScale(start, start);
    kit::to(circle, {{Prop::Alpha, 1}}, 50, delay);
    // Radius 30 times 27 is 810, or 1458 on a tablet. Growth takes only 0.8 of the time: with
    // delay 100 and time 500 it ends at 500, and the full disc stays until the timer removes it at
    // 600.
    if (grow) kit::scaleTo(circle, G.DEVICE_IS_TABLET ? 27 * 1.8 : 27, 0.8 * time, delay);
    else kit::scaleTo(circle, 0.01, time, delay);
    if (auto* loop = tav::Loop::current()) {
        // The weak pointer keeps the timer from prolonging the circle's life, and the removed()
        // test covers a circle that was taken away earlier.
        std::weak_ptr<tav::Circle> weak = circle;
        loop->setTimer(
            delay + time,
            [weak] {
                if (auto c = weak.lock(); c && !c->removed()) c->removeSelf();
            },
            1, std::weak_ptr<const tav::Bindable>(circle));
    }
}

// The unnamed number is ignored. The disc is neither stored in the icon nor added to it, so the
// icon cannot stop it once started.
void Icon::explode(double x, double y, double delay, double time, std::optional<double>, tav::Group* parent,
                   const std::string& colour) const {
    disc(true, x, y, delay, time, parent, colour);
}

void Icon::implode(double x, double y, double delay, double time, std::optional<double>, tav::Group* parent,
                   const std::string& colour) const {
    disc(false, x, y, delay, time, parent, colour);
}

void Icon::setFillColor(std::optional<double> r, std::optional<double> g, std::optional<double> b) {
    if (!kit::isNumber(r) || !kit::alive(image_.get())) return;
    // Unless both g and b are numbers, r is used as a grey level: r 0.5 with g 0.2 and no b gives
    // 0.5 for all three.
    if (kit::isNumber(g) && kit::isNumber(b)) image_->setFill(*r, *g, *b);
    else image_->setFill(*r, *r, *r);
}

void Icon::rotateToDegree(std::optional<double> degrees) {
    if (!kit::isNumber(degrees) || !kit::alive(image_.get())) return;
    // Sets an absolute angle, so repeated calls with the same value do not turn the image further.
    image_->setRotation(*degrees);
}

void Icon::distort(std::optional<double> time, std::optional<double> x1, std::optional<double> y1,
                   std::optional<double> x2, std::optional<double> y2, std::optional<double> x3,
                   std::optional<double> y3, std::optional<double> x4, std::optional<double> y4) {
    for (const auto& v : {time, x1, y1, x2, y2, x3, y3, x4, y4})
        if (!kit::isNumber(v)) return;
    // The placeholder's image_ is a circle, so the cast yields null for it; only real images have
    // corners to move.
    auto img = std::dynamic_pointer_cast<tav::Image>(image_);
    if (!kit::alive(img.get())) return;
    // Corners: top-left, top-right, bottom-right, bottom-left. Only the two
    // left ones move; the start is read when the tween starts.
    struct Run {
        std::array<tav::Point, 4> from{};
    };
    // Shared by both callbacks: the first stores the starting corners, the second reads them at
    // each step. The image itself is held weakly, so a running tween does not keep it alive.
    auto run = std::make_shared<Run>();
    std::weak_ptr<tav::Image> weak = img;
    // The second coordinate pair belongs to the bottom-left corner, index 3, not to index 1.
    const tav::Point topLeft{*x1, *y1}, bottomLeft{*x2, *y2};
    kit::custom(
        img, *time, 0,
        [run, weak] {
            if (auto i = weak.lock()) run->from = i->cornerOffsets();
        },
        [run, weak, topLeft, bottomLeft](double e) {
            auto i = weak.lock();
            if (!i) return;
            // Starting from the current offsets leaves the two right corners as they are.
            auto corners = i->cornerOffsets();
            const auto& f = run->from;
            // Interpolates from the stored start, not from the previous step, so no error builds
            // up: from x 0 to 20, e = 0.25 gives 5 and e = 1 gives 20.
            corners[0] = {f[0].x + (topLeft.x - f[0].x) * e, f[0].y + (topLeft.y - f[0].y) * e};
            corners[3] = {f[3].x + (bottomLeft.x - f[3].x) * e, f[3].y + (bottomLeft.y - f[3].y) * e};
            i->setCornerOffsets(corners);
        });
}

void Icon::moveFABTapBackground(std::optional<double> dx) {
    if (!kit::isNumber(dx) || !kit::alive(tap_.get())) return;
    // Adds to the present x, so two calls with 10 move it by 20. There is no floating_ test: on a
    // plain icon it moves the tap circle, and in both kinds the picture stays.
    tap_->setX(tap_->x() + *dx);
}

} // namespace tavrin::iconmodule
