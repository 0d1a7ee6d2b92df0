/*
 * Draws the app's top bar and maps touches on it to targets, with optional tabs, a scrolling strip
 * of labels, a busy animation and a pull bar. create() builds the parts that the style calls for,
 * and later calls skip parts that were not built. handleEvent() only reports what was hit and
 * blinks icons; the caller passes a tab on to selectTab() or selectScrollingTab() to show the
 * selection. Both store the underline's resting x in lastX_, from which moveBar() measures a drag.
 * The strip needs setScrollingCount() before its items are inserted.
 */
#include "widgets/AppBarMenu.h"

#include "widgets/WidgetKit.h"

#include "core/Device.h"
#include "core/Globals.h"

#include "platform/display/Image.h"
#include "platform/native/Native.h"
#include "platform/text/Random.h"

#include <algorithm>
#include <cmath>

namespace tavrin::appbarmenu {

using tav::anim::Easing;
using tav::anim::Prop;

namespace {

constexpr double kReach = 22;          // icons answer taps this close to their x
// The left icon is drawn at x 23 but answers around 27, so taps between 5 and 49 reach it.
constexpr double kLeftHitX = 27;
constexpr double kTrackR = 0.698, kTrackG = 0.796, kTrackB = 0.933;
const tav::Color kWhite{1, 1, 1};

tav::Color colourOf(const RGB& c) { return {c.r, c.g, c.b}; }

bool isIos() { return G.DEVICE_TYPE == "ios"; }

// A list with fewer than two components counts as no colour, which lets callers fall back to a
// default. With exactly two, the third component is 0.
std::optional<tav::Color> colourFrom(const ColourList& list) {
    if (list.size() < 2) return std::nullopt;
    return tav::Color{list[0], list[1], list.size() > 2 ? list[2] : 0};
}

bool finite(const std::optional<double>& v) { return v && std::isfinite(*v); }

// Changes only the bytes a to z, so the bytes of multi-byte UTF-8 characters pass through as they
// are.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Accepts null and nodes already removed, so cleanup paths may overlap or run twice.
void removeNode(const tav::NodePtr& n) {
    if (n && !n->removed()) n->removeSelf();
}

} // namespace

// Returns null for an unknown style or left icon name, and when a needed icon, tab image or strip
// cannot be created. The caller must check the result. The ColourList argument has no effect.
AppBarMenuPtr create(const std::string& style, const std::string& leftIcon, std::optional<std::string> title,
                     std::optional<std::string> downArrow, std::optional<std::string> icon4,
                     std::optional<std::string> icon3, std::optional<std::string> icon2,
                     std::optional<std::string> icon1, std::optional<std::string> tab1,
                     std::optional<std::string> tab2, std::optional<std::string> tab3, const ColourList&,
                     std::optional<std::string> colour) {
    double h = 0;
    if (style == "normal") h = G.NAV_BAR_OFFSET;
    else if (style == "extended" || style == "extended icon" || style == "extended scrolling")
        h = G.NAV_BAR_EXTENDED_OFFSET;
    else return nullptr;
    std::string leftName;
    if (leftIcon == "menu") leftName = "threelinemenulight";
    else if (leftIcon == "back") leftName = "arrowbacklight";
    else if (leftIcon == "search") leftName = "searchlight";
    else return nullptr;

    auto bar = std::make_shared<AppBarMenu>();
    AppBarMenu& b = *bar;
    b.style_ = style;
    b.s_ = G.STATUS_BAR_OFFSET;
    b.w_ = kit::screenWidth();
    b.height_ = h;
    const double S = b.s_, W = b.w_;
    const bool light = colour && *colour == "white";
    b.colourWord_ = light ? "white" : "grey";
    b.primary_ = colourOf(G.PRIMARY_COLOR);
    b.highlight_ = colourOf(G.APP_BAR_HIGHLIGHT_COLOR);
    b.barHighlight_ = light ? tav::Color{0.4, 0.4, 0.4} : b.highlight_;

    b.background_ = tav::Rect::create(bar.get(), 0, S, W, h);
    b.background_->setFill(light ? tav::Color{0.961, 0.961, 0.961} : b.primary_);
    // Eight lines of half a unit make a soft shadow, running from half a unit above the bar's
    // lower edge to 3.5 below it. The plain "extended" style has none.
    if (style != "extended") {
        const double greys[] = {0.591, 0.611, 0.685, 0.708, 0.763, 0.791, 0.806, 0.818};
        for (int i = 0; i < 8; ++i) {
            auto line = tav::Rect::create(bar.get(), 0, S + h - 0.5 + 0.5 * i, W, 0.5);
            line->setFill(greys[i], greys[i], greys[i]);
            line->setAlpha(0.3);
            b.shadow_.push_back(line);
        }
    }

    const double iconY = S + (isIos() ? 28 : 25);
    b.left_ = iconmodule::create(leftName, 23, iconY, b.colourWord_);
    if (!b.left_) return nullptr;
    bar->insert(b.left_);
    b.leftAction_ = leftIcon;

    if (title) {
        b.title_ = tav::Text::create(bar.get(), *title, 61, S + (G.DEVICE_TYPE == "android" ? 24.5 : 27.5),
                                     G.HEADLINE_FONT_MEDIUM_BOLD, fontSizeAdjustForDevice(19));
        b.title_->setAnchor(0, 0.5);
        b.title_->setFill(kWhite);
        // The arrow needs a title, because placeArrow() measures the title's text to find its x.
        if (downArrow && *downArrow == "enable downarrow") {
            const double y = S + (isIos() ? 30 : G.DEVICE_TYPE == "android" ? 25 : 28);
            b.placeArrow(y);
            if (!b.arrow_) return nullptr;
        }
    }

    const std::optional<std::string> given[] = {icon4, icon3, icon2, icon1};
    for (int i = 0; i < 4; ++i) {
        if (!given[i]) continue;
        // icon1 is the rightmost slot. With W at 320, icon1 sits at 290 and icon4 at 164. An
        // omitted icon leaves its slot empty, and the others do not move up.
        const int k = 4 - i;
        const double x = W - 30 - 42 * (k - 1);
        auto icon = iconmodule::create(*given[i], x, iconY, b.colourWord_);
        if (!icon) return nullptr;
        bar->insert(icon);
        b.right_.push_back({*given[i], x, icon});
    }

    // tabs_ must be set before this runs, as the cell width is the bar width divided by it. Both
    // circles start transparent and show only while selectTab() animates them.
    auto makeRipples = [&](double cellH) {
        const double cellW = W / b.tabs_;
        b.rippleCell_ = tav::Container::create(bar.get(), cellW, cellH);
        b.rippleCell_->setPosition(0, S + 63);
        b.ripple1_ = tav::Circle::create(b.rippleCell_.get(), cellW / 2, cellH / 2, 25);
        b.ripple1_->setFill(b.highlight_);
        b.ripple2_ = tav::Circle::create(b.rippleCell_.get(), cellW / 2, cellH / 2, 25);
        b.ripple2_->setFill(b.primary_);
        for (auto* c : {b.ripple1_.get(), b.ripple2_.get()}) c->setAlpha(0);
    };
    auto makeUnderline = [&] {
        // Anchored at its middle, so the x given to the underline is always a tab's centre, not
        // its left edge.
        b.underline_ = tav::Rect::create(bar.get(), b.tabCentre(1), S + h - 4, W / b.tabs_, 4);
        b.underline_->setAnchor(0.5, 0);
        b.underline_->setFill(b.highlight_);
        b.lastX_ = b.tabCentre(1);
    };

    // Text tabs need both tab1 and tab2; with either missing, the extended bar is built without
    // tabs. tab3 alone decides between two and three.
    if (style == "extended" && tab1 && tab2) {
        b.tabs_ = tab3 ? 3 : 2;
        makeRipples(45);
        const std::string labels[] = {*tab1, *tab2, tab3.value_or("")};
        for (int k = 1; k <= b.tabs_; ++k) {
            auto t = tav::Text::create(bar.get(), labels[k - 1], b.tabCentre(k), S + (isIos() ? 72 : 70),
                                       G.HEADLINE_FONT_MEDIUM_BOLD, fontSizeAdjustForDevice(14.5));
            t->setAnchor(0.5, 0);
            t->setFill(kWhite);
            b.tabLabels_.push_back(t);
        }
        makeUnderline();
    } else if (style == "extended icon") {
        b.tabs_ = 5;
        b.iconTabs_ = true;
        makeRipples(40);
        makeUnderline();
        struct TabIcon {
            const char* file;
            double w, h, scale;
        };
        // The scales bring files of different sizes to a similar drawn size: 96 * 0.25 is 24 and
        // 32 * 0.625 is 20.
        const TabIcon icons[] = {{"art/icons/ic_home_white_.png", 96, 96, 0.25},
                                 {"art/icons/target-white.png", 32, 32, 0.675},
                                 {"art/icons/glyphicons_022_fire_white.png", 21, 26, 0.75},
                                 {"art/icons/glyphicons_242_google_maps_white.png", 16, 24, 0.75},
                                 {"art/icons/octothorp-white.png", 32, 32, 0.625}};
        for (int k = 1; k <= 5; ++k) {
            const TabIcon& e = icons[k - 1];
            auto img = tav::Image::create(bar.get(), tav::fs::Dir::Resources, e.file, e.w, e.h);
            if (!img) return nullptr;
            img->setAnchor(0.5, 0.5);
            img->setPosition(b.tabCentre(k), S + 81);
            img->setScale(e.scale, e.scale);
            b.tabIcons_.push_back(img);
        }
    } else if (style == "extended scrolling") {
        tav::ui::ScrollViewOptions o;
        o.x = 5;
        o.y = S + 63;
        o.width = W - 10;
        o.height = 42;
        o.verticalScrollDisabled = true;
        o.bounce = false;
        o.friction = 0.89;
        o.hideBackground = true;
        o.hideScrollBar = true;
        // The bar holds the strip and the strip holds this listener. A shared pointer here would
        // close the circle and keep the bar alive forever.
        std::weak_ptr<AppBarMenu> weak = bar;
        o.listener = [weak](const tav::ui::ScrollEvent& e) {
            if (auto self = weak.lock()) self->onStrip(e);
        };
        b.strip_ = tav::ui::ScrollView::create(bar.get(), o);
        if (!b.strip_) return nullptr;
        b.strip_->setBackgroundColor(std::nullopt);
        // The strip starts at its left end: there is more to the right.
        b.showChevron(false);
    }
    return bar;
}

// Tabs count from 1, and an index out of range gives 0. At a width of 320, two tabs centre on 80
// and 240, and five on 32, 96, 160, 224 and 288.
double AppBarMenu::tabCentre(int k) const {
    if (k < 1 || k > tabs_) return 0;
    if (tabs_ == 5) return (2 * k - 1) * w_ / 10;
    if (tabs_ == 2) return k == 1 ? w_ / 4 : 3 * w_ / 4;
    const double f[] = {0.333, 0.6667, 1};
    return f[k - 1] * w_ - w_ / 6;
}

// right_ holds only the slots that were filled, so its index says nothing about the slot. The
// slot's x is worked out as in create() and compared instead, with a tiny tolerance for rounding.
iconmodule::Icon* AppBarMenu::rightIcon(int k) const {
    for (const auto& r : right_)
        if (std::abs(r.x - (w_ - 30 - 42 * (k - 1))) < 1e-9) return r.icon.get();
    return nullptr;
}

tav::Text* AppBarMenu::tabLabel(int k) const {
    return k >= 1 && k <= static_cast<int>(tabLabels_.size()) ? tabLabels_[k - 1].get() : nullptr;
}

tav::Image* AppBarMenu::tabIcon(int k) const {
    return k >= 1 && k <= static_cast<int>(tabIcons_.size()) ? tabIcons_[k - 1].get() : nullptr;
}

// Inserting index 3 first makes empty entries for 1 and 2. Those have no text and come back as
// null, just like an index out of range.
const AppBarMenu::StripItem* AppBarMenu::stripItem(int index) const {
    if (index < 1 || index > static_cast<int>(items_.size())) return nullptr;
    const StripItem& it = items_[index - 1];
    return it.text ? &it : nullptr;
}

// Runs fn once and returns 0 when there is no loop. The weak owner keeps a waiting timer from
// holding the bar alive. Several callbacks capture a bare this, so they must be armed through
// here, with the owner attached.
tav::TimerId AppBarMenu::timer(double ms, std::function<void()> fn) {
    auto* loop = tav::Loop::current();
    if (!loop) return 0;
    std::weak_ptr<const tav::Bindable> owner = std::static_pointer_cast<const tav::Bindable>(ptr());
    return loop->setTimer(ms, std::move(fn), 1, owner);
}

void AppBarMenu::placeArrow(double y) {
    if (!title_) return;
    // handleEvent() tests taps against arrowX_, so it has to change together with the icon's
    // position.
    arrowX_ = title_->x() + title_->textWidth() + 14;
    arrow_ = iconmodule::create("arrowdropdown", arrowX_, y, "grey");
    if (arrow_) insert(arrow_);
}

// --- hit test -----------------------------------------------------------------

Hit AppBarMenu::handleEvent(const tav::TouchEvent& e, bool) {
    const double x = e.x, y = e.y;
    const bool scrolling = style_ == "extended scrolling";
    const double B = scrolling ? G.NAV_BAR_EXTENDED_OFFSET : G.NAV_BAR_OFFSET;
    if (scrolling && y > 62) {
        // Scrolling moves the content to a negative x. With the content at -100, a touch at 150
        // falls on 250 in the strip's own coordinates.
        const double stripX = x - (strip_ ? strip_->getContentPosition().x : 0);
        // Searching from the last item back, the first one that starts left of the touch wins, so
        // the gap after an item belongs to it. With items at 48 and 132, a touch at 110 gives 1,
        // one at 140 gives 2, and one at 40 hits nothing.
        for (int i = stripCount_; i >= 1; --i) {
            const StripItem* it = stripItem(i);
            if (it && it->xOffset < stripX) return i;
        }
        return std::string(kNoTarget);
    }
    if (y > s_ + B) {
        // The reach is half a tab's width, so neighbouring tabs meet without overlapping. At a
        // width of 320, five tabs reach 32 to each side of their centres.
        const double reach = tabs_ == 5 ? 0.1 * w_ : tabs_ == 3 ? 0.16665 * w_ : 0.25 * w_;
        for (int k = tabs_; k >= 1; --k)
            if (std::abs(tabCentre(k) - x) < reach) return k;
        return std::string(kNoTarget);
    }
    if (std::abs(x - kLeftHitX) < kReach && left_) {
        left_->blink();
        return leftAction_;
    }
    if (arrow_ && std::abs(x - arrowX_) < kReach) {
        arrow_->blink();
        return std::string(kFilterNews);
    }
    // The title text acts as part of the arrow's target, but only when there is an arrow.
    if (arrow_ && title_ && x >= title_->x() && x <= title_->x() + title_->textWidth()) {
        arrow_->blink();
        return std::string(kFilterNews);
    }
    // Slots are 42 apart and reach 22 each way, so neighbours overlap by 2. The left one wins
    // there, since create() adds the icons from left to right.
    for (const auto& r : right_) {
        if (std::abs(r.x - x) < kReach) {
            r.icon->blink();
            return r.name;
        }
    }
    return std::string(kNoTarget);
}

// --- tabs -------------------------------------------------------------------------

double AppBarMenu::growthFactor() const {
    const bool landscape = tavrinutils::isLandscapeOrientation();
    if (G.DEVICE_IS_TABLET) return landscape ? 3 : 2;
    return landscape ? 2 : 1;
}

// "animate" plays the ripples and stretches the underline as it moves, "no expand" plays only the
// ripples, "bar animate" only slides the underline, and "no animate" makes it jump. Labels keep
// their colours; colorizeTab() changes those.
void AppBarMenu::selectTab(std::optional<int> tab, std::optional<double> tapX, std::optional<double>,
                           std::optional<std::string> mode, std::optional<double> barTime) {
    if (!tab || tabs_ == 0 || *tab < 1 || *tab > tabs_) return;
    const std::string m = mode.value_or("animate");
    // A missing or non-finite tap counts as 30. The inner max keeps the upper bound from dropping
    // under the lower one on a very narrow bar, which std::clamp does not allow.
    const double tx = std::clamp(finite(tapX) ? *tapX : 30.0, 30.0, std::max(30.0, w_ - 30));
    const int k = *tab;
    double left = 0, offset = 0;
    if (tabs_ == 2) {
        left = k == 1 ? 0 : 0.5 * w_;
        offset = k == 1 ? 0.25 * w_ : 0.75 * w_;
    } else if (tabs_ == 3) {
        const double lefts[] = {0, 0.333, 0.667}, offsets[] = {0.25, 0.5, 0.75};
        left = lefts[k - 1] * w_;
        offset = offsets[k - 1] * w_;
    } else {
        const double offsets[] = {0.1667, 0.3334, 0.5, 0.6668, 0.8335};
        left = 0.2 * (k - 1) * w_;
        offset = offsets[k - 1] * w_;
    }
    if (rippleCell_ && !rippleCell_->removed()) {
        rippleCell_->setX(left);
        // Turns the tap into a position inside the cell. With two tabs at a width of 320, a tap at
        // 250 on the second gives 80 + (250 - 240) = 90; the cell starts at 160, so the ripple
        // begins under the finger.
        const double cx = rippleCell_->width() / 2 + (tx - offset), cy = rippleCell_->height() / 2;
        ripple1_->setPosition(cx, cy);
        ripple2_->setPosition(cx, cy);
        if (m == "animate" || m == "no expand") {
            const double f = growthFactor();
            const double g1 = (iconTabs_ ? 3.8 : 8.5) * f, g2 = (iconTabs_ ? 4.5 : 8.8) * f;
            // Tweens left from a quick earlier tap would go on changing alpha and scale after the
            // reset below, so they are cancelled first.
            if (auto* tw = tav::anim::Tweens::current()) {
                tw->cancelNode(ripple1_.get());
                tw->cancelNode(ripple2_.get());
            }
            ripple1_->setAlpha(0);
            ripple1_->setScale(0.5, 0.5);
            ripple2_->setAlpha(0);
            ripple2_->setScale(0.3, 0.3);
            // The first circle appears and grows at once. From 275 ms the second, in the bar's
            // primary colour, grows over it and wipes it out. Both are transparent again by 450
            // ms.
            kit::to(ripple1_, {{Prop::Alpha, 0.25}}, 50);
            kit::scaleTo(ripple1_, g1, 200);
            kit::to(ripple2_, {{Prop::Alpha, 1}}, 35, 275);
            kit::scaleTo(ripple2_, g2, 180, 295);
            kit::to(ripple1_, {{Prop::Alpha, 0}}, iconTabs_ ? 50 : 0, 400);
            kit::to(ripple2_, {{Prop::Alpha, 0}}, 0, 450);
        }
    }
    const double centre = tabCentre(k);
    if (underline_ && !underline_->removed() && m != "no expand") {
        if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(underline_.get());
        // A tween cancelled halfway can leave the underline stretched, so its scale is put back
        // before any mode moves it.
        underline_->setXScale(1);
        if (m == "no animate") {
            underline_->setX(centre);
        } else if (m == "bar animate") {
            kit::to(underline_, {{Prop::X, centre}}, finite(barTime) ? *barTime : 250);
        } else {
            // The bar stretches to 1.5 during the first 122 ms and shrinks back over the next 222,
            // so it settles at 344 ms, shortly after reaching the tab at 250.
            kit::to(underline_, {{Prop::X, centre}}, 250);
            kit::to(underline_, {{Prop::XScale, 1.5}}, 122);
            kit::to(underline_, {{Prop::XScale, 1}}, 222, 122);
        }
    }
    lastX_ = centre;
}

// dx is the whole distance dragged, not a step: it is added to lastX_, which stays as it is, so
// repeated calls do not add up. The bar moves at most its own width either way.
void AppBarMenu::moveBar(double dx) {
    if (!underline_ || underline_->removed() || std::isnan(dx)) return;
    const double lim = underline_->width();
    underline_->setX(lastX_ + std::clamp(dx, -lim, lim));
}

void AppBarMenu::colorizeIcons() {
    if (left_) left_->setFillColor(barHighlight_.r, barHighlight_.g, barHighlight_.b);
    for (const auto& r : right_) r.icon->setFillColor(barHighlight_.r, barHighlight_.g, barHighlight_.b);
}

// Serves text and icon tabs alike, as the accessor for the kind this bar lacks returns null. A
// number that matches no tab leaves them all in the highlight colour.
void AppBarMenu::colorizeTab(int tab) {
    for (int k = 1; k <= tabs_; ++k) {
        const tav::Color c = k == tab ? kWhite : barHighlight_;
        if (auto* t = tabLabel(k)) t->setFill(c);
        if (auto* i = tabIcon(k)) i->setFill(c);
    }
}

// The arrow does not follow a title of a new length. Calling showDownArrow() afterwards places it
// by the new text.
void AppBarMenu::updateLabel(const std::string& text) {
    if (title_) title_->setText(text);
}

void AppBarMenu::showDownArrow() {
    if (!title_) return;
    removeNode(arrow_);
    arrow_.reset();
    auto* native = tav::native::Native::current();
    const double statusBar = native ? native->statusBar().height() : 0;
    placeArrow((isIos() ? 26.5 : 23.5) + statusBar);
}

void AppBarMenu::hideDownArrow() {
    if (arrow_) arrow_->setVisible(false);
}

void AppBarMenu::animateAppBarIcon(const std::string& word) {
    if (!left_ || left_->removed()) return;
    if (word == "distort menu icon") {
        left_->distort(200, 10, -35, -10, 5, -20, -85, 20, 45);
    } else if (word == "undistort menu icon") {
        // Held weakly, so the delayed call does nothing if the icon is gone by then.
        std::weak_ptr<iconmodule::Icon> icon = left_;
        timer(100, [icon] {
            if (auto i = icon.lock()) i->distort(200, 0, 0, 0, 0, 0, 0, 0, 0);
        });
    }
}

// --- the scrolling strip ----------------------------------------------------------

void AppBarMenu::setScrollingCount(int count) {
    if (!strip_) return;
    stripCount_ = std::max(0, count);
    cursor_ = 24;
}

// The position comes from cursor_, so the order of calls, not the index, decides where an item
// lands. Replacing a single item without rewinding the cursor puts it after the last one laid out.
void AppBarMenu::insertScrollingItem(const std::string& label, int index, std::optional<std::string> state) {
    if (!strip_ || strip_->removed() || index < 1 || index > stripCount_) return;
    if (static_cast<int>(items_.size()) < index) items_.resize(index);
    StripItem& it = items_[index - 1];
    // An index inserted again replaces its drawing.
    removeNode(it.text);
    removeNode(it.cell);
    it = StripItem{};

    // Items are 24 apart and at least 60 wide, with shorter labels centred. A first label 40 wide
    // gets xOffset 48 and its text at 58, and leaves the cursor at 108, so the next item starts at
    // 132.
    cursor_ += 24;
    tav::Group* content = strip_->content();
    it.label = upperAscii(label);
    it.text = tav::Text::create(content, it.label, cursor_, isIos() ? 12 : 10, G.HEADLINE_FONT_MEDIUM_BOLD,
                                fontSizeAdjustForDevice(14.5));
    it.text->setFill(state && *state == "not selected" ? highlight_ : kWhite);
    const double tw = it.text->textWidth();
    const double w = std::max(tw, 60.0);
    if (tw < 60) it.text->setX(cursor_ + (60 - tw) / 2);
    it.xOffset = cursor_;
    it.xWidth = w;
    it.cell = tav::Container::create(content, w + 24, 47);
    it.cell->setPosition(cursor_ - 12, -5);
    it.first = tav::Circle::create(it.cell.get(), (w + 24) / 2, 23.5, 25);
    it.first->setFill(highlight_);
    it.second = tav::Circle::create(it.cell.get(), (w + 24) / 2, 23.5, 25);
    it.second->setFill(primary_);
    for (auto* c : {it.first.get(), it.second.get()}) c->setAlpha(0);
    // The underline is sized for the first item and placed inside the content so that it scrolls
    // with the labels. While the busy animation runs it stays hidden until stopAnimate() shows it.
    if (index == 1) {
        removeNode(underline_);
        lastX_ = it.xOffset + w / 2;
        underline_ = tav::Rect::create(content, lastX_, 38, w + 22, 4);
        underline_->setAnchor(0.5, 0);
        underline_->setFill(highlight_);
        if (running_) underline_->setVisible(false);
    }
    cursor_ += w;
}

void AppBarMenu::selectScrollingTab(std::optional<int> index, std::optional<double> tapX,
                                    std::optional<double> tapY, std::optional<std::string> mode,
                                    std::optional<int> previous, std::optional<double> time) {
    // Everything except time is required. tapY only has to be present; its value is not used.
    if (!index || !finite(tapX) || !tapY || !mode || !previous || !strip_ || strip_->removed()) return;
    const StripItem* sel = stripItem(*index);
    if (!sel) return;
    removeChevrons();
    // The previous label is recoloured before the selected one, so choosing the same item again
    // still leaves it white.
    if (const StripItem* prev = stripItem(*previous)) prev->text->setFill(highlight_);
    sel->text->setFill(kWhite);

    const bool timed = finite(time);
    const double t = timed ? *time : 0;
    // A given time scales all the steps together: 300 gives a bar move of 300 ms, a first growth
    // of about 200, a second of 375 and a fade at about 500.
    const double barTime = timed ? t : 325, grow1 = timed ? 0.667 * t : 200, fade = timed ? 1.667 * t : 550,
                 grow2 = timed ? 1.25 * t : 300;
    const double g = (sel->xWidth > 150 ? 9 : 6) * growthFactor();
    // P is the content's scroll position: adding it to an item's x gives the visible x, and
    // subtracting it from a touch gives the content x.
    const double P = strip_->getContentPosition().x;
    const std::string& m = *mode;

    if (m != "bar only animate") {
        const double cx = sel->cell->width() / 2 + ((*tapX - P) - sel->xOffset - 65);
        const double cy = sel->cell->height() / 2;
        const tav::NodePtr one = sel->first, two = sel->second;
        if (auto* tw = tav::anim::Tweens::current()) {
            tw->cancelNode(one.get());
            tw->cancelNode(two.get());
        }
        sel->first->setPosition(cx, cy);
        sel->second->setPosition(cx, cy);
        sel->first->setAlpha(0);
        sel->first->setScale(0.5, 0.5);
        sel->second->setAlpha(0);
        sel->second->setScale(0.3, 0.3);
        kit::to(one, {{Prop::Alpha, 0.25}}, 50);
        kit::scaleTo(one, g, grow1);
        kit::to(two, {{Prop::Alpha, 1}}, 35, grow1 + 75);
        kit::scaleTo(two, g, grow2, grow1 + 95);
        kit::to(one, {{Prop::Alpha, 0}}, 0, fade);
        kit::to(two, {{Prop::Alpha, 0}}, 0, fade + 50);
    }

    // Scrolls only when the item is cut off at a side. At a width of 320 and unscrolled, an item
    // from 400 to 460 moves the content to 320 - 17 - 460 = -157, which brings its right edge to
    // 303.
    if (sel->xOffset + P < 0) strip_->scrollToPosition(5 - sel->xOffset, std::nullopt, 250);
    else if (sel->xOffset + sel->xWidth + P > w_)
        strip_->scrollToPosition(w_ - 17 - (sel->xOffset + sel->xWidth), std::nullopt, 250);

    const double centre = sel->xOffset + sel->xWidth / 2;
    if ((m == "bar animate" || m == "bar only animate") && underline_ && !underline_->removed()) {
        if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(underline_.get());
        underline_->toFront();
        kit::to(underline_, {{Prop::X, centre}}, barTime);
        // The width is tweened instead of the scale because items differ in width. For an item 100
        // wide, it goes to 125 on the way and settles at 122 after arrival.
        kit::to(underline_, {{Prop::Width, 1.25 * sel->xWidth}}, 100);
        kit::to(underline_, {{Prop::Width, sel->xWidth + 22}}, 100, barTime);
    }
    // Updated in every mode, even when the underline was not moved, so the next drag starts from
    // the selected item.
    lastX_ = centre;
}

void AppBarMenu::moveTabsOncreen(std::optional<double>) {
    if (!strip_ || strip_->removed()) return;
    strip_->setAlpha(0);
    kit::to(strip_, {{Prop::Alpha, 1}}, 200);
}

// Does nothing while that side's chevron is already up. It belongs to the bar and not to the
// strip's content, so it stays at the edge, on a patch in the bar's colour that covers the labels
// beneath.
void AppBarMenu::showChevron(bool left) {
    tav::GroupPtr& slot = left ? chevronLeft_ : chevronRight_;
    if (slot && !slot->removed()) return;
    slot = tav::Group::create(this);
    const double px = left ? 0 : w_ - 25;
    auto patch = tav::Rect::create(slot.get(), px, s_ + 64, 25, 40);
    patch->setFill(primary_);
    auto img = tav::Image::create(slot.get(), tav::fs::Dir::Resources,
                                  left ? "art/icons/ic_chevronLeft_light_.png" : "art/icons/ic_chevronRight_light.png",
                                  96, 96);
    if (img) {
        img->setPosition(px - 15, s_ + 57);
        img->setScale(0.55, 0.55);
        img->setFill(highlight_);
    }
}

void AppBarMenu::removeChevrons() {
    removeNode(chevronLeft_);
    removeNode(chevronRight_);
    chevronLeft_.reset();
    chevronRight_.reset();
}

void AppBarMenu::onStrip(const tav::ui::ScrollEvent& e) {
    // Clearing comes before the limit checks, so an event that both moves and reaches an end still
    // leaves the right chevron showing.
    if (e.phase == "moved") removeChevrons();
    // Named by the finger: moving leftwards reaches the strip's right end.
    if (e.limitReached == "left") showChevron(true);
    else if (e.limitReached == "right") showChevron(false);
}

// --- the busy strip ----------------------------------------------------------------

std::shared_ptr<tav::Rect> AppBarMenu::bottomRect(double x, double w, const tav::Color& c) {
    auto r = tav::Rect::create(this, x, s_ + height_ - 4, w, 4);
    r->setFill(c);
    return r;
}

// The timers must go first: one left armed would call cycle() again and bring back the segments
// removed here.
void AppBarMenu::clearCycle() {
    if (auto* loop = tav::Loop::current())
        for (auto id : cycleTimers_) loop->cancelTimer(id);
    cycleTimers_.clear();
    for (const auto& s : segments_) removeNode(s);
    segments_.clear();
}

void AppBarMenu::startAnimate(std::optional<double>, const ColourList& colour, const ColourList& lightColour) {
    if (underline_) underline_->setVisible(false);
    // A cycle still armed from an earlier start ends here, so two loops
    // never run side by side.
    clearCycle();
    // This may be a track that stopAnimate() is still fading; the new one replaces it at once.
    removeNode(track_);
    const auto light = colourFrom(lightColour);
    track_ = bottomRect(0, w_, light.value_or(tav::Color{kTrackR, kTrackG, kTrackB}));
    track_->setAlpha(0);
    kit::to(track_, {{Prop::Alpha, 1}}, 250);
    colour_ = colourFrom(colour);
    running_ = true;
    pattern_ = 0;
    cycle();
}

void AppBarMenu::cycle() {
    // This check is what ends the loop: stopAnimate() leaves the timers armed, so the current pass
    // still removes its segments, and the next call returns here.
    if (!running_ || removed()) return;
    const double w = static_cast<double>(tav::text::randomSource().range(50, 110));
    // The colour passed to startAnimate() wins; without one, icon bars use white and the others
    // the accent colour.
    const tav::Color c = colour_ ? *colour_ : style_ == "extended icon" ? kWhite : colourOf(G.ACCENT_COLOR);
    std::vector<std::shared_ptr<tav::Rect>> segs;
    double removeAt = 0, nextAt = 0;
    if (pattern_ == 0) {
        for (int i = 0; i < 3; ++i) {
            auto seg = bottomRect(-160, 160, c);
            kit::to(seg, {{Prop::X, w_}}, 1000, 500 * i, Easing::OutExpo);
            segs.push_back(seg);
        }
        removeAt = 1010;
        nextAt = 1020;
    } else {
        auto seg = bottomRect(-w, w, c);
        // x now marks a point a quarter of the way into the segment. At -w the right end lies at
        // -w / 4, so the segment starts fully out of sight.
        seg->setAnchor(0.25, 0);
        seg->setX(-w);
        const double stop = static_cast<double>(tav::text::randomSource().range(
            static_cast<long long>(std::floor(0.3 * w_)), static_cast<long long>(std::floor(0.65 * w_))));
        // w is at most 110, so 0.2 * w stays below 25 and m is 25: the segment goes to 50 wide and
        // then to 25.
        const double m = std::max(25.0, 0.2 * w);
        if (pattern_ == 1) {
            kit::to(seg, {{Prop::X, stop}}, 750, 0, Easing::InOutExpo);
            kit::to(seg, {{Prop::Width, 2 * m}}, 200, 650);
            kit::to(seg, {{Prop::Width, m}}, 200, 750);
            kit::to(seg, {{Prop::X, w_ + w}}, 937.5, 1000, Easing::OutExpo);
            // Removal comes before the last tween ends at 1937.5 ms. OutExpo has covered about 98%
            // of the way by then, so the segment is already past the right edge.
            removeAt = 1510;
            nextAt = 1520;
        } else {
            kit::to(seg, {{Prop::X, stop}}, 800);
            kit::to(seg, {{Prop::Width, 2 * m}}, 200, 400);
            kit::to(seg, {{Prop::Width, m}}, 200, 800);
            kit::to(seg, {{Prop::X, w_ + w}}, 1000, 800);
            removeAt = 1360;
            nextAt = 1370;
        }
        segs.push_back(seg);
    }
    pattern_ = (pattern_ + 1) % 3;
    segments_ = segs;
    cycleTimers_.clear();
    // The callback keeps its own copy of the list, so it removes the segments of this pass even if
    // segments_ has been replaced.
    cycleTimers_.push_back(timer(removeAt, [segs] {
        for (const auto& s : segs) removeNode(s);
    }));
    cycleTimers_.push_back(timer(nextAt, [this] {
        cycleTimers_.clear();
        segments_.clear();
        cycle();
    }));
}

void AppBarMenu::stopAnimate(std::optional<double> time) {
    if (underline_) underline_->setVisible(true);
    pattern_ = 0;
    running_ = false;
    if (!track_ || track_->removed()) return;
    // A negative time counts as 0, and a missing or non-finite one as 550 ms.
    const double t = finite(time) ? std::max(0.0, *time) : 550;
    auto fading = track_;
    kit::to(fading, {{Prop::Alpha, 0}}, t);
    // The track this stop faded, not one a later start made meanwhile.
    timer(t + 10, [this, fading] {
        removeNode(fading);
        if (track_ == fading) track_.reset();
    });
}

// --- the pull bar -------------------------------------------------------------------

double AppBarMenu::overscroll(double amount) {
    const double width = std::isfinite(amount) ? std::max(0.0, 3.55 * amount) : 0;
    pullWidth_ = width;
    if (!pullBox_ || pullBox_->removed()) {
        removeNode(pullTrack_);
        pullTrack_ = bottomRect(0, w_, tav::Color{kTrackR, kTrackG, kTrackB});
        pullBox_ = bottomRect(w_ / 2, width, colourOf(G.DARK_OFFSET_COLOR));
        pullBox_->setAnchor(0.5, 0);
        for (const tav::NodePtr& n : {tav::NodePtr(pullTrack_), tav::NodePtr(pullBox_)}) {
            n->setAlpha(0);
            kit::to(n, {{Prop::Alpha, 1}}, 250);
        }
    }
    pullBox_->setWidth(width);
    return width;
}

void AppBarMenu::endOverscroll(double time) {
    if (!pullBox_ || pullBox_->removed()) return;
    auto track = pullTrack_;
    auto box = pullBox_;
    auto end = [this, track, box] {
        removeNode(track);
        removeNode(box);
        // Only the pull bar this call ended; a newer one stays.
        if (pullBox_ == box) {
            pullBox_.reset();
            pullTrack_.reset();
        }
    };
    // Written as a negation so that NaN, like zero and negative times, removes the bar at once.
    if (!(time > 0)) {
        end();
        return;
    }
    // The box is anchored at its middle, so scaling it down closes it from both sides towards the
    // centre.
    kit::to(box, {{Prop::XScale, 0.01}}, time);
    timer(time, end);
}

} // namespace tavrin::appbarmenu
