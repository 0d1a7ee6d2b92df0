// The frame of the tab view: construction, pages and tab switches, the
// gesture handler, item and app-bar taps, the box event router, message
// pages, rotation and the small operations. Rows and pictures are in
// TabViewRows.cpp, the effects of vertical scrolling in TabViewEffects.cpp.

#include "cards/TabView.h"

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "widgets/WidgetKit.h"

#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/text/Utf8.h"

#include <cmath>

namespace tavrin::tabview {

using tav::anim::Easing;
using tav::anim::Prop;

namespace {

// Milliseconds a page switch takes when the caller gives no usable time.
constexpr double kSwitchTime = 175;
constexpr double kSnapBackTime = 150;
constexpr double kEdgeZone = 0.06;   // share of W from the left edge that drives the drawer
// With W_ at 400 a release must be more than 72 units from where the touch began.
constexpr double kSwipeShare = 0.18;  // share of W a release must pass to change pages

// The accepted bar styles. create() tests them only when the bar is shown, so a hidden bar may
// carry other text.
bool isStyle(const std::string& s) {
    return s == "normal" || s == "extended" || s == "extended icon" || s == "extended scrolling";
}

// Rejects a missing value, NaN and infinity as well as fractions: 2.0 passes, 2.5 does not.
// Negative whole numbers pass, so callers test the range themselves.
bool wholeNumber(std::optional<double> v) { return v && std::isfinite(*v) && std::floor(*v) == *v; }

std::optional<BoxTouch> touchOf(const tav::TouchEvent& e) { return BoxTouch::from(e); }

} // namespace

// --- construction ------------------------------------------------------------

ListSpeeds listSpeeds(const TabViewOptions& o) {
    // A finite maxVelocity from the options wins over every device rule. The tablet test comes
    // next and before the platform tests, so an Android tablet gets the tablet speeds, not the
    // Android ones.
    if (o.maxVelocity && std::isfinite(*o.maxVelocity)) return {0.93, *o.maxVelocity};
    if (G.DEVICE_IS_TABLET) return {0.91, 3};
    if (G.DEVICE_TYPE == "android") return G.IS_RETINA_DEVICE ? ListSpeeds{0.915, 2.9} : ListSpeeds{0.91, 1.5};
    if (G.DEVICE_TYPE == "ios" && G.IS_RETINA_DEVICE) return {0.955, 5.5};
    return {};
}

// Without a limit in the options an Android retina phone gets 3 + 1 + 1 = 5. The extra one for
// retina tablets is added to an explicit limit too, so a limit of 4 becomes 5 there.
int queueMaximum(const TabViewOptions& o) {
    int max = 0;
    if (o.limitSimultaneousDownloads && std::isfinite(*o.limitSimultaneousDownloads))
        max = static_cast<int>(*o.limitSimultaneousDownloads);
    else
        max = 3 + (G.IS_RETINA_DEVICE ? 1 : 0) + (G.DEVICE_TYPE == "android" ? 1 : 0);
    if (G.DEVICE_IS_TABLET && G.IS_RETINA_DEVICE) max += 1;
    return max;
}

// Checks the options before building anything and returns null on the first one that fails. The
// theme must be present even with the bar hidden, and zero items is allowed: the view then has no
// lists.
TabViewPtr create(const TabViewOptions& o, EventCallback callback, DownloadCallback downloadCallback) {
    if (!callback || !downloadCallback) return nullptr;
    if (!o.appBarTheme || (!o.hideAppBar && !isStyle(*o.appBarTheme))) return nullptr;
    if (!wholeNumber(o.numItems) || *o.numItems < 0) return nullptr;
    if (!o.newsBoxBackgroundColor || !o.backgroundRectFillColor) return nullptr;
    auto* stage = tav::Stage::current();
    if (!stage) return nullptr;

    auto v = std::make_shared<TabView>();
    v->opts_ = o;
    // Kept behind a shared pointer because router() hands the same holder to the boxes. Replacing
    // the function inside it reaches them all.
    v->callback_ = std::make_shared<EventCallback>(std::move(callback));
    v->download_ = std::move(downloadCallback);
    v->n_ = static_cast<int>(*o.numItems);
    v->W_ = stage->contentWidth();
    v->H_ = stage->contentHeight();
    v->SB_ = G.STATUS_BAR_OFFSET;
    // Arms the one-time report that endTouch() sends when the first touch is over.
    v->initialScrollArmed_ = o.callbackOnScroll;

    // One group holds the lists of all tabs side by side, so a page change is a single move of
    // this group along x.
    v->pages_ = tav::Group::create();
    if (!o.hideBackgroundRect) {
        v->background_ = tav::Rect::create(v.get(), 0, v->SB_, v->W_, v->H_ - v->SB_);
        // The option is a single grey value, used for all three channels.
        const double g = *o.backgroundRectFillColor;
        v->background_->setFill(g, g, g);
    }
    // Goes in after the background and before buildChrome() adds the glows and the bar, which
    // fixes the drawing order: background, pages, glows, bar.
    v->insert(v->pages_);
    // Must come before buildChrome(), whose makeList() calls index into tabs_.
    v->tabs_.resize(static_cast<std::size_t>(v->n_));
    v->buildChrome();
    // A bar that was asked for but could not be made fails the whole view.
    if (!o.hideAppBar && !v->bar_) return nullptr;

    queuecontroller::Options qo;
    qo.max = queueMaximum(o);
    qo.timeDelay = o.queueSleep.value_or(500);
    // The view owns the queue, so a strong pointer in the queue's callback would form a cycle and
    // keep both alive. download_ is read at call time, which lets setCallbacks() replace it by
    // plain assignment.
    std::weak_ptr<TabView> weak = v;
    v->queue_ = queuecontroller::create(qo, [weak](const std::string& action, const std::string& id) {
        if (auto self = weak.lock(); self && self->isAlive() && self->download_) self->download_(action, id);
    });
    if (v->queue_) v->queue_->start();
    return v;
}

// Height the bar covers, zero when hidden. Only "normal" has the low bar; the other styles use the
// extended offset.
double TabView::barHeight() const {
    if (opts_.hideAppBar) return 0;
    return opts_.appBarTheme && *opts_.appBarTheme == "normal" ? G.NAV_BAR_OFFSET : G.NAV_BAR_EXTENDED_OFFSET;
}

// Callers use both glow pointers without a further test once this returns true.
bool TabView::glowsOn() const {
    return leftGlow_ && rightGlow_ && !opts_.disableSideGlow && G.GLOW_EFFECT_ENABLED == "enabled";
}

// Builds everything whose size depends on the screen. It runs from create() and again after a
// rotation, and needs W_, H_, SB_ and the size of tabs_ to be set already.
void TabView::buildChrome() {
    // Icons marked landscape-only are dropped on a phone held upright. Tablets show them in both
    // orientations.
    const bool upright = !tavrinutils::isLandscapeOrientation() && !G.DEVICE_IS_TABLET;
    auto icon = [&](const std::optional<std::string>& name, bool landscapeOnly) {
        return upright && landscapeOnly ? std::nullopt : name;
    };
    const auto i1 = icon(opts_.appBarIcon1, opts_.landscapeOnlyIcon1);
    const auto i2 = icon(opts_.appBarIcon2, opts_.landscapeOnlyIcon2);
    const auto i3 = icon(opts_.appBarIcon3, opts_.landscapeOnlyIcon3);
    const auto i4 = icon(opts_.appBarIcon4, opts_.landscapeOnlyIcon4);
    const std::string style = opts_.appBarTheme.value_or("");
    std::weak_ptr<TabView> weak = std::static_pointer_cast<TabView>(ptr());

    if (!opts_.disableSideGlow) {
        const double top = (style == "extended" || style == "extended icon") ? 105 : 55;
        // Centres the glow between the bar's lower edge and the bottom of the screen: with a top
        // of 105 and H_ at 800, y is 105 + 695 * 0.5 = 452.5.
        const double y = top + (H_ - top) * 0.5;
        const std::string look = opts_.sideGlowColor.value_or("default");
        leftGlow_ = sideglow::create("left", look, y);
        rightGlow_ = sideglow::create("right", look, y);
        // The glows exist as a pair or not at all. One alone is dropped, which keeps the test in
        // glowsOn() simple.
        if (leftGlow_ && rightGlow_) {
            insert(leftGlow_);
            insert(rightGlow_);
        } else {
            leftGlow_.reset();
            rightGlow_.reset();
        }
    }

    if (!opts_.hideAppBar) {
        // Note the order: the four icons are passed from the fourth to the first.
        bar_ = appbarmenu::create(style, opts_.appBarLeftIcon.value_or("menu"), opts_.appBarTitle,
                                  opts_.appBarDownArrow, i4, i3, i2, i1, opts_.appBarTab1, opts_.appBarTab2,
                                  opts_.appBarTab3, opts_.appBarAnimateColor, opts_.appBarColor);
        if (bar_) {
            insert(bar_);
            bar_->colorizeIcons();
            bar_->colorizeTab(1);
            // The resting place of the bar. Later code compares against it to see whether
            // scrolling has moved the bar, and slides back to it.
            barOrigY_ = bar_->y();
            if (opts_.initialShowDownArrow) bar_->showDownArrow();
            else bar_->hideDownArrow();
            overScrollActive_ = false;
            bar_->addTapListener([weak](const tav::TouchEvent& e) {
                if (auto self = weak.lock()) self->onBarTap(e);
                return true;
            });
        }
    }
    touching_ = false;
    // Must be set before the loop below, because makeList() copies friction and velocity from
    // speeds_.
    speeds_ = listSpeeds(opts_);
    for (int t = 1; t <= n_; ++t) makeList(t);
    // The new lists do not know which tab is current until this runs.
    markOffScreen();

    const double top = SB_ + G.NAV_BAR_EXTENDED_OFFSET;
    pullStrip_ = tav::Rect::create(this, 0, top - 1, W_, G.NAV_BAR_EXTENDED_OFFSET - G.NAV_BAR_OFFSET - 3);
    pullStrip_->setFill(G.DARK_OFFSET_COLOR.r, G.DARK_OFFSET_COLOR.g, G.DARK_OFFSET_COLOR.b);
    pullStrip_->setAnchor(0, 0);
    // Squashed to a hundredth of its height and fully transparent. With the anchor at the top left
    // corner, a larger y scale grows the strip downwards from a fixed top edge.
    pullStrip_->setYScale(0.01);
    pullStrip_->setY(top - 0.5);
    pullStrip_->setAlpha(0);
    pullLabel_ = tav::Text::create(this, "RELEASE TO REFRESH", 0, 0, G.HEADLINE_FONT_MEDIUM,
                                   fontSizeAdjustForDevice(14));
    pullLabel_->setFill(1, 1, 1);
    pullLabel_->setAnchor(0.5, 0.5);
    pullLabel_->setPosition(W_ / 2, top + 20);
    pullLabel_->setAlpha(0);
    pullDisplaying_ = false;
}

// Creates the list of tab t and resets what belongs to it: boxes, lock, scroll mode and row
// height. Records, label, status and error metadata are left alone, which is how they survive a
// rotation.
void TabView::makeList(int t) {
    Tab& tb = tabs_[static_cast<std::size_t>(t - 1)];
    const double T = opts_.tableViewY ? *opts_.tableViewY : SB_;
    const double I = opts_.tableViewYPadding ? *opts_.tableViewYPadding : barHeight();
    // Default case with H_ 800, SB_ 20 and a bar of 100: h is 680 and the list is 680 + 100 = 780
    // high. Starting at 19 it ends at 799.
    double h = H_ - SB_ - barHeight();
    // tableViewHeight is taken off the screen height rather than used as the height: 200 with H_
    // at 800 gives 600. It applies to all tabs or to the one named tab.
    if (opts_.tableViewHeight &&
        (opts_.tableViewHeightAdjustAllTabs ||
         (opts_.tableViewHeightAdjustTab && *opts_.tableViewHeightAdjustTab == t)))
        h = H_ - *opts_.tableViewHeight;
    std::weak_ptr<TabView> weak = std::static_pointer_cast<TabView>(ptr());

    tav::ui::TableViewOptions lo;
    // Tab 3 on a screen 400 wide sits at x 800. tabSwitch() moves the group by the same amount the
    // other way to show it.
    lo.scroll.x = W_ * (t - 1);
    lo.scroll.y = T - 1;
    lo.scroll.width = W_;
    // Never less than one unit high, whatever the options subtract.
    lo.scroll.height = std::max(1.0, h + I);
    lo.scroll.topPadding = I;
    lo.scroll.friction = speeds_.friction;
    lo.scroll.maxVelocity = speeds_.maxVelocity;
    lo.scroll.bounce = !opts_.disableBounce;
    lo.scroll.hideScrollBar = !opts_.showScrollBar;
    lo.scroll.hideBackground = true;
    lo.scroll.horizontalScrollDisabled = true;
    // The view owns the list, so its listeners hold the view weakly, as the row callback below
    // does.
    lo.scroll.listener = [weak](const tav::ui::ScrollEvent& e) {
        if (auto self = weak.lock()) self->handleScroll(e);
    };
    lo.noLines = true;
    lo.rowTouchDelay = 150;
    // The list counts rows from 0, renderRow() from 1.
    lo.onRowRender = [weak, t](const tav::ui::RowRenderEvent& e) {
        if (auto self = weak.lock())
            self->renderRow(t, e.row, static_cast<int>(e.index) + 1, e.width, e.height);
    };
    tb.list = tav::ui::TableView::create(pages_.get(), lo);
    tb.appHeaderOffset = I;
    tb.origY = T - 1;
    tb.scrollMode = "undefined";
    tb.requiresRerender = false;
    tb.isLocked = false;
    tb.boxes.clear();
    tb.fadedOnce.clear();
    tb.totalRowHeight = 0;
}

// --- helpers -------------------------------------------------------------------

TabView::Tab* TabView::tab(int t) {
    // Tabs are numbered from 1. Anything outside 1 to n_ gives null, so the 0 that tabArg()
    // returns for bad input turns into null here and callers need a single test.
    return t >= 1 && t <= n_ ? &tabs_[static_cast<std::size_t>(t - 1)] : nullptr;
}
const TabView::Tab* TabView::tab(int t) const {
    return t >= 1 && t <= n_ ? &tabs_[static_cast<std::size_t>(t - 1)] : nullptr;
}

// Turns a caller's optional number into a tab from 1 to n_, or 0 if it is missing, fractional or
// out of range.
int TabView::tabArg(std::optional<double> t) const {
    if (!wholeNumber(t) || *t < 1 || *t > n_) return 0;
    return static_cast<int>(*t);
}

// Runs fn once after the given milliseconds. The view is handed over as a weak owner, so a pending
// timer does not keep it alive; the callbacks here capture a bare `this` and rely on that owner.
// Without a loop it returns 0 and fn does not run.
tav::TimerId TabView::after(double ms, std::function<void()> fn) {
    auto* loop = tav::Loop::current();
    if (!loop) return 0;
    std::weak_ptr<const tav::Bindable> owner = std::static_pointer_cast<const tav::Bindable>(ptr());
    return loop->setTimer(ms, std::move(fn), 1, owner);
}

void TabView::report(const std::optional<BoxTouch>& touch, const std::string& name, const Json& value,
                     const Json& value2) {
    auto cb = callback_;  // the callback may replace itself
    if (cb && *cb) (*cb)(touch, name, value, value2);
}

// Depends on current_, so it has to run after current_ changes and after lists are rebuilt.
void TabView::markOffScreen() {
    for (int t = 1; t <= n_; ++t)
        if (auto& l = tabs_[static_cast<std::size_t>(t - 1)].list) l->setOffScreen(t != current_);
}

// The maps can hold empty pointers and boxes already removed from the screen; neither is counted.
// Award boxes live outside the maps and are added separately.
std::size_t TabView::liveBoxCount() const {
    std::size_t n = 0;
    for (const auto& tb : tabs_) {
        for (const auto& [i, b] : tb.boxes)
            if (b && !b->removed()) ++n;
        if (tb.award.box && !tb.award.box->removed()) ++n;
    }
    return n;
}

// --- tab switches -----------------------------------------------------------------

bool TabView::tabSwitch(int t, std::optional<double> time, bool force) {
    // A missing or infinite time becomes the default of 175, a negative one becomes 0. The return
    // value tells the caller whether the switch was taken, and so whether the bar should follow.
    const double d = time && std::isfinite(*time) ? std::max(0.0, *time) : kSwitchTime;
    if (t < 1 || t > n_) return false;
    // force lets a caller run the whole switch on the tab already shown, to bring displaced pages
    // back into line.
    if (t == current_ && !force) return false;
    // While one switch is moving, another is refused, even with force.
    if (switching_) {
        after(d, [this] { switching_ = false; });
        return false;
    }
    if (opts_.setFadeEffect) report(std::nullopt, "animating to tab", t);
    // Changes at the start of the movement, not at its end, so touches and scroll events already
    // go to the new tab while the pages glide.
    current_ = t;
    markOffScreen();
    // The resting x of the pages group: tab 3 with W_ at 400 gives -800. Drags add to this value
    // and snap-backs return to it.
    currentX_ = -W_ * (t - 1);
    tav::anim::Tweens* tw = tav::anim::Tweens::current();
    // A snap-back or earlier glide still running would pull x towards its own goal.
    if (tw) tw->cancelNode(pages_.get());
    kit::to(pages_, {{Prop::X, currentX_}}, d);
    if (!opts_.forceNoImages) {
        queuePictures(t, 5);
        putCachedPictures(t);
    }
    switching_ = true;
    // The slower work waits until the glide is over. The tab is captured so that endSwitch() can
    // tell whether it is still the right one.
    after(d, [this, t] { endSwitch(t); });
    return true;
}

// Second half of a switch: swaps placeholder rows for real ones, brings the bar into line with the
// tab and reports the change.
void TabView::endSwitch(int t) {
    switching_ = false;
    // Another tab may have become current in the meantime; its own ending does the work then.
    // switching_ is cleared before this test so that it does not stay set.
    if (t != current_) return;
    Tab& tb = *tab(t);
    // Records arrived while the tab still showed its placeholder. The single tall placeholder row
    // has to go before the real rows are inserted.
    if (tb.status == "placeholder" && !tb.records.empty()) {
        tb.status = "normal";
        if (tb.records.size() > 1 && tb.list) {
            tb.list->deleteAllRows();
            tb.requiresRerender = false;
            // At least 1, since a step of 0 would never end the loop.
            const int k = std::max(1, tb.itemsPerLine);
            // One row for each line of k records, with the height taken from the first record of
            // the line. Seven records at three per line start rows at 0, 3 and 6. An empty first
            // record gives a height of 0.
            for (std::size_t i = 0; i < tb.records.size(); i += static_cast<std::size_t>(k)) {
                const auto& rec = tb.records[i];
                tb.list->insertRow({rec ? rec->number(bt::rowHeight, 0) : 0, tav::Color::none(), tav::Color::none()});
            }
        }
    }
    // Rows inserted just above have cleared the flag, so they are not loaded a second time.
    if (tb.list && tb.list->numRows() > 0 && tb.requiresRerender && !tb.records.empty()) tb.list->reloadData();
    tb.requiresRerender = false;
    if (bar_) {
        bar_->stopAnimate();
        bar_->colorizeTab(t);
        if (opts_.staticTitle == false && tb.label) bar_->updateLabel(*tb.label);
        if (tb.downArrow) bar_->showDownArrow();
        else bar_->hideDownArrow();
        // The previous tab may have been scrolled with the bar pushed away; the new tab starts
        // with it in place.
        if (bar_->y() != barOrigY_) moveBarTo(barOrigY_, 0.45 * 180, 180);
    }
    tb.scrollMode = "undefined";
    // Sent last, when rows, bar and mode are settled, because the callback may call back into the
    // view.
    report(std::nullopt, "switch tabs", t);
}

// Moves only the bar; the pages are the caller's business. The scrolling style also needs the tab
// it came from, while the others take the touch point, or 0, 0 when atPoint is false.
void TabView::selectAfterSwipe(int t, int previous, double x, double y, bool atPoint) {
    if (!bar_) return;
    if (bar_->style() == "extended scrolling") bar_->selectScrollingTab(t, x, y, "bar only animate", previous);
    else bar_->selectTab(t, atPoint ? x : 0, atPoint ? y : 0, "bar animate");
}

void TabView::switchToTab(std::optional<double> tabNumber, std::optional<double> time,
                          std::optional<std::string> reason) {
    // Switch requested by code rather than by a finger. It moves the pages through tabSwitch() and
    // then picks how the bar should follow.
    if (!opts_.useTabs) return;
    const int t = tabArg(tabNumber);
    if (!t) return;
    // Saved first because tabSwitch() overwrites current_.
    const int previous = current_;
    const bool taken = tabSwitch(t, time, false);
    // A refused switch to another tab leaves the bar alone. If t is already current the bar is
    // still selected, and the rotation code relies on this to mark the tab on a new bar.
    if (!bar_ || (!taken && t != current_)) return;
    const bool rotation = reason && *reason == "orientation change";
    if (bar_->style() == "extended scrolling") {
        // The strip moves from the tab that was current before the switch.
        bar_->selectScrollingTab(t, 0, 0, rotation ? "bar only animate" : "animate", previous,
                                 rotation ? std::optional<double>(1) : time);
    } else {
        // With a reason the mode is "bar animate", with time 0 and no reason "no animate",
        // otherwise "animate". In that last mode the time is not passed on.
        std::string mode = reason ? "bar animate" : (time && *time == 0 ? "no animate" : "animate");
        bar_->selectTab(t, 0, 0, mode, mode == "animate" ? std::nullopt : time);
    }
}

// --- the gesture handler -------------------------------------------------------------

void TabView::handleScroll(const tav::ui::ScrollEvent& e) {
    // Entry point for the events of all lists. Limit events come first, then the phases; a moving
    // touch is sorted into one scroll mode, which decides whether the bar, the drawer or the pages
    // respond. With all tabs locked, even the end of a touch is ignored.
    if (lockedAll_) return;
    Tab* tb = tab(current_);
    if (!tb || !tb->list) return;
    auto& list = *tb->list;
    // Only the current list drives the gestures; a hidden list's stray event
    // (a glide ending after a switch) changes nothing.
    if (e.target && e.target != tb->list.get()) return;
    const double P = list.contentPosition();
    const tav::TouchEvent& t = e.touch;

    // Limit events are finished here and do not reach the phase handling below.
    if (!e.limitReached.empty()) {
        if (e.limitReached == "down" && bar_) {
            // Read before endOverscroll(), so the decision rests on the width the pull had
            // reached. No width means no pull was under way.
            const auto width = bar_->getOverscrollBoxWidth();
            if (!width) return;
            bar_->endOverscroll(350);
            // The pull counts as complete once the box spans the screen. A refresh is then
            // reported only if the tab allows it and the release label was showing.
            if (*width >= W_) {
                if (!tb->pullToRefresh) return;
                if (pullDisplaying_) report(touchOf(t), "top overscroll");
                hidePullAtOnce();
            }
        } else if (e.limitReached == "up") {
            // Needs more than one record, so a page with a single message row does not ask for
            // more content.
            if (tb->bottomOverscroll && tb->records.size() > 1) report(touchOf(t), "overscroll bottom", current_);
        }
        return;
    }

    if (e.phase == "cancelled") {
        cancelTouch();
        return;
    }
    if (e.phase == "ended") {
        endTouch(t);
        return;
    }
    if (e.phase == "began") {
        // A second start within the same touch must not reset the start time or the mode already
        // decided.
        if (!touching_) {
            touching_ = true;
            touchStart_ = tav::Loop::current() ? tav::Loop::current()->now() : 0;
            if (bar_ && !opts_.forceAppBarOnscreen) appBarStart(t.y);
            tb->scrollMode = "undefined";
        }
        // Recorded at every start, so a sideways drag always has a place to hold the list.
        startPosition_ = P;
        if (tb->scrollMode == "horizontal") pageDrag(t.x - t.xStart);
        return;
    }
    if (e.phase != "moved") return;

    std::string& mode = tb->scrollMode;
    const double dy = std::abs(t.y - t.yStart), dx = t.x - t.xStart;
    // Vertical movement of three units or less is treated as jitter, and sideways modes leave the
    // bar where it is.
    if (bar_ && mode != "horizontal" && mode != "left menu" && dy > 3) appBarFollow(t, P);
    // A sideways drag that runs into the top or bottom strip is treated as released. With H_ 800
    // and SB_ 20 that is y below 50 or above 770.
    if (mode == "horizontal" && (t.y < SB_ + 30 || t.y > H_ - 30)) {
        endTouch(t);
        return;
    }
    // Holds the list at its starting position, so the rows do not scroll while the finger moves
    // sideways.
    if ((mode == "horizontal" || mode == "left menu") && P != startPosition_)
        list.setContentPosition(std::nullopt, startPosition_);
    // Decided once per gesture and then kept. Vertical is tested first: dy 4 with dx 50 is
    // vertical, while dx 21 with dy 3 is sideways. With W_ at 400 a sideways drag that began at x
    // 24 or less moves the drawer, if that is enabled.
    if (mode == "undefined") {
        if (dy > 3) mode = "vertical";
        else if (std::abs(dx) > 20)
            mode = (t.xStart <= kEdgeZone * W_ && opts_.enableLeftMenu) ? "left menu" : "horizontal";
    }
    if (mode == "vertical" && bar_) {
        // overScrollActive_ remembers that a pull was tracked, so endOverscroll() runs once when
        // the list goes back below 0 and not on every move after it. Between 0 and 8 the pull is
        // left as it is.
        if (P > 8) {
            pullTracking(t, P);
            overScrollActive_ = true;
        } else if (P < 0 && overScrollActive_) {
            bar_->endOverscroll(350);
            overScrollActive_ = false;
        } else if (tb->award.enabled) {
            awardTracking(false);
        }
    } else if (mode == "left menu") {
        if (opts_.enableLeftMenu) report(touchOf(t), "animate left menu");
    } else if (mode == "horizontal") {
        list.setContentPosition(std::nullopt, startPosition_);
        pageDrag(dx);
    }
}

// Reached on a normal release and when a sideways drag enters the top or bottom strip. Records the
// touch, lets the award and the bar settle, then decides about the pages.
void TabView::endTouch(const tav::TouchEvent& t) {
    Tab* tb = tab(current_);
    if (!tb || !tb->list) return;
    const double now = tav::Loop::current() ? tav::Loop::current()->now() : 0;
    const double P = tb->list->contentPosition();
    // Disarmed before the report, so it is sent once until setScrollCallback() arms it again.
    if (initialScrollArmed_ && opts_.callbackOnScroll) {
        initialScrollArmed_ = false;
        report(touchOf(t), "ended initial scroll", current_);
    }
    touchEnd_ = now;
    touchDistance_ = std::abs(t.y - t.yStart);
    touching_ = false;
    touchEndedOnce_ = true;
    awardSink();
    appBarSettle(P);
    // Comes before settlePages(), which may change current_: the check must be for the tab that
    // was touched.
    armTouchCheck(current_, P, 0);
    if (opts_.useTabs) settlePages(t);
}

// Decides what a release does: end the drawer, change page or slide back. With W_ at 400 the limit
// is 72, so dx 80 on tab 2 goes to tab 1, while dx 60, or dx 80 on tab 1, slides back.
void TabView::settlePages(const tav::TouchEvent& t) {
    Tab& tb = *tab(current_);
    if (glowsOn()) {
        // pageDrag() feeds the left glow on the first tab and the right glow on the last, so only
        // these need a reset.
        if (current_ == 1) leftGlow_->reset();
        if (current_ == n_) rightGlow_->reset();
    }
    const double s = kSwipeShare * W_, dx = t.x - t.xStart;
    if (bar_) bar_->endOverscroll(350);
    // Copied because the tab's mode is reset before the decision is made.
    const std::string mode = tb.scrollMode;
    tb.scrollMode = "undefined";
    if (mode == "left menu") {
        report(touchOf(t), "end animate left menu", current_);
        return;
    }
    if (mode == "horizontal" && n_ > 1 && !switching_) {
        int target = 0;
        if (dx > s && current_ > 1) target = current_ - 1;
        else if (dx < -s && current_ < n_) target = current_ + 1;
        if (target) {
            // Kept for the bar and for the direction in the report, since current_ is already the
            // new tab afterwards.
            const int from = current_;
            if (tabSwitch(target, std::nullopt, false)) {
                selectAfterSwipe(target, from, t.x, t.y, true);
                report(touchOf(t), target < from ? "log swipe right" : "log swipe left", current_);
                return;
            }
        }
    }
    // Reached when no page change was taken, vertical scrolls included. The bar is put back only
    // after a sideways drag, as that is when pageDrag() moved it.
    kit::to(pages_, {{Prop::X, currentX_}}, kSnapBackTime, 0, Easing::InOutQuad);
    if (mode == "horizontal") selectAfterSwipe(current_, current_, t.x, t.y, false);
}

// Unlike endTouch() it does not change page, however far the drag went, and sends no swipe report.
// The current tab is used without a null test because handleScroll() has already made one.
void TabView::cancelTouch() {
    // Focus handed away or a screen transition: the gesture ends undecided.
    Tab& tb = *tab(current_);
    const std::string mode = tb.scrollMode;
    touching_ = false;
    tb.scrollMode = "undefined";
    if (bar_) {
        bar_->endOverscroll(350);
        overScrollActive_ = false;
    }
    hidePullAtOnce();
    awardSink();
    if (tb.list) appBarSettle(tb.list->contentPosition());
    if (glowsOn()) {
        leftGlow_->reset();
        rightGlow_->reset();
    }
    // Skips the tween when the pages are already at rest.
    if (pages_->x() != currentX_) kit::to(pages_, {{Prop::X, currentX_}}, kSnapBackTime, 0, Easing::InOutQuad);
    if (mode == "horizontal") selectAfterSwipe(current_, current_, 0, 0, false);
    if (mode == "left menu") report(std::nullopt, "end animate left menu", current_);
}

// Lets pages and bar follow the finger; settlePages() decides the outcome later. dx is measured
// from the start of the touch, so it is added to the resting x and does not build up from event to
// event.
void TabView::pageDrag(double dx) {
    if (!opts_.useTabs || n_ < 2) return;  // one page or none: nothing to drag to
    int target;
    if (dx > 0) {
        if (opts_.setFadeEffect) report(std::nullopt, "track slide left", current_, dx);
        target = current_ - 1;
        // Nothing lies beyond the first tab, so the pages stay still and the glow takes up the
        // distance. The last tab does the same, with the sign turned so the glow gets a positive
        // value.
        if (target < 1) {
            if (glowsOn()) leftGlow_->update(dx);
            return;
        }
    } else {
        if (opts_.setFadeEffect) report(std::nullopt, "track slide right", current_, dx);
        target = current_ + 1;
        if (target > n_) {
            if (glowsOn()) rightGlow_->update(-dx);
            return;
        }
    }
    Tab& tt = *tab(target);
    // The neighbour is about to come into view, so its spinner must already be turning.
    if (tt.spinner && !tt.spinner->removed() && !tt.spinner->isSpinning()) tt.spinner->start();
    // Otherwise a snap-back still running would overwrite the position set here.
    if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(pages_.get());
    pages_->setX(currentX_ + dx);
    // The marker runs against the pages and covers a share of the distance: with three tabs, dx
    // -100 moves it by 50. The check for two tabs at the top keeps the divisor above zero.
    if (bar_) bar_->moveBar(-dx / (n_ - 1));
}

// --- taps --------------------------------------------------------------------------

void TabView::onBarTap(const tav::TouchEvent& e) {
    if (!bar_) return;
    const appbarmenu::Hit hit = bar_->handleEvent(e, false);
    // A hit is either a tab number or a word. Words are handled further down and work even when
    // tabs are switched off.
    if (const int* k = std::get_if<int>(&hit)) {
        if (!opts_.useTabs) return;
        const bool scrolling = bar_->style() == "extended scrolling";
        Tab* tb = tab(current_);
        // Tapping the tab already shown scrolls its list to the top instead of switching.
        if (*k == current_) {
            if (scrolling) bar_->selectScrollingTab(*k, e.x, e.y, "skip animate", current_);
            else bar_->selectTab(*k, e.x, e.y, "no expand");
            if (tb && tb->list) tb->list->scrollToY(tb->appHeaderOffset, 250);
            report(touchOf(e), "log tap on active tab", current_);
            return;
        }
        const int previous = current_;
        // If the switch is refused, the bar must not mark a tab whose page is not shown.
        if (!tabSwitch(*k, std::nullopt, false)) return;
        if (scrolling) bar_->selectScrollingTab(*k, e.x, e.y, "bar animate", previous);
        else bar_->selectTab(*k, e.x, e.y, "animate");
        report(touchOf(e), "log tap to switch tab", *k);
        return;
    }
    const std::string& word = std::get<std::string>(hit);
    // Any other word from the bar is passed on unchanged as the event name.
    if (word == appbarmenu::kNoTarget) return;
    report(touchOf(e), word);
}

bool TabView::onItemTap(const BoxPtr& box, const tav::TouchEvent& e) {
    // Refuses boxes without a record, records not marked tappable and any tap while an earlier one
    // is pending. The result says whether the tap was taken.
    if (!box || box->index < 1 || !box->record || !box->record->is(bt::isTappable) || tapPending_) return false;
    Tab& tb = *tab(current_);
    auto it = tb.boxes.find(box->index);
    // The box must still be the one held under its index in the current tab. An old box whose
    // place has been taken by a new one is turned away.
    if (it == tb.boxes.end() || it->second != box || !box->isOnStage()) return false;
    // Set until the timer below fires. The report is held back by one and a half highlight delays,
    // and a second tap in that time is ignored.
    tapPending_ = true;
    box->handleTap(e);
    const int t = current_, i = box->index;
    // Id and index are copied now, because the records may be replaced before the timer fires.
    const auto id = box->record->get(bt::id);
    after(1.5 * G.DELAY_TO_HIGHLIGHT_BOX_PRESS, [this, t, i, id] {
        tapPending_ = false;
        // Only when that tab is still shown and still holds the same story there.
        const Tab& now = *tab(t);
        if (current_ != t || !id || i > static_cast<int>(now.records.size())) return;
        const auto& rec = now.records[static_cast<std::size_t>(i - 1)];
        if (!rec || rec->get(bt::id) != id) return;
        report(std::nullopt, "tap on item", *id, i);
    });
    return true;
}

// --- the box event router ------------------------------------------------------------

BoxEventCallback TabView::router() {
    // The returned callback holds two things: the view weakly, so boxes do not keep it alive, and
    // the callback holder strongly, so reports can still reach the screen.
    std::weak_ptr<TabView> weak = std::static_pointer_cast<TabView>(ptr());
    auto holder = callback_;
    return [weak, holder](const std::optional<BoxTouch>& touch, const std::string& name, const Json& value,
                          const Json& value2) -> std::optional<bool> {
        auto self = weak.lock();
        // These two names are the view's own business and are not passed to the screen. Everything
        // else goes through with its arguments and the screen's return value.
        if (name == "touch event" || name == "bottom trophy") {
            if (self && self->isAlive()) self->routeOwnEvent(touch, name);
            return std::nullopt;
        }
        // The screen's callback even when the row, the list or the view is gone.
        if (holder && *holder) return (*holder)(touch, name, value, value2);
        return std::nullopt;
    };
}

// Takes the touches and trophy events that boxes pass up. A touch still in progress is given to
// the list; a finished one makes sure the pages do not stay between two tabs.
void TabView::routeOwnEvent(const std::optional<BoxTouch>& touch, const std::string& name) {
    if (name == "bottom trophy") {
        if (bar_) moveBarTo(barOrigY_, 180);
        awardTracking(true);
        return;
    }
    if (!touch) return;
    Tab* tb = tab(current_);
    if (touch->phase == tav::TouchPhase::Ended || touch->phase == tav::TouchPhase::Cancelled) {
        if (auto* in = tav::input::Dispatcher::current()) in->releaseFocus(touch->id);
        if (pages_->x() != currentX_) {
            const double moved = pages_->x() - currentX_;
            int target = current_;
            // More than half a page off means the neighbour wins: with W_ 400, a rest at -400 and
            // x at -650, moved is -250 and the next tab is chosen. At either end the current tab
            // stays the target.
            if (std::abs(moved) > W_ / 2) {
                const int next = moved < 0 ? current_ + 1 : current_ - 1;
                if (next >= 1 && next <= n_) target = next;
            }
            // Forced because the target is often the current tab, and then the call serves to
            // glide the pages back.
            tabSwitch(target, std::nullopt, true);
        }
        return;
    }
    // A list already tracking a touch must not be given it twice.
    if (tb && tb->list && !tb->list->isTracking()) tb->list->takeFocus(touch->toTouchEvent());
}

// --- loading, message and alert pages ------------------------------------------------

void TabView::showPageRow(int t, double grey) {
    // Fills the rest of the screen below the list's top with one plain row. The tab number must be
    // valid, as it is not tested here.
    Tab& tb = *tab(t);
    if (!tb.list) return;
    const double h = H_ - tb.list->y();
    tb.list->insertRow({h, tav::Color{grey, grey, grey, 1}, tav::Color::none()});
}

// Returns nothing when there is no first list, for instance with zero items.
std::optional<bool> TabView::setPlaceholders() {
    Tab* first = tab(1);
    if (!first || !first->list) return std::nullopt;
    for (int t = 1; t <= n_; ++t) {
        Tab& tb = *tab(t);
        tb.status = "placeholder";
        if (!tb.list || tb.list->numRows() > 0) break;
        showPageRow(t, 0.898);
    }
    return true;
}

void TabView::resetAll() {
    for (int t = 1; t <= n_; ++t) {
        Tab& tb = *tab(t);
        if (tb.list) tb.list->deleteAllRows();
        // This status makes endSwitch() replace the grey row with real ones once records have
        // arrived.
        tb.status = "placeholder";
        tb.records.clear();
        tb.boxes.clear();
        tb.holdRows = false;
        tb.totalRowHeight = 0;
        // Without this a rotation would bring the old message page back.
        tb.error.reset();
        showPageRow(t, 0.898);
    }
}

// Turns the tab into a message page and stores what is needed to build it again. The status field
// holds the message text itself, so endSwitch() does not take the page for a placeholder.
void TabView::setError(std::optional<double> tabNumber, const std::optional<std::string>& text, bool errorIcon,
                       bool, std::optional<double> grey) {
    const int t = tabArg(tabNumber);
    if (!t) return;
    Tab& tb = *tab(t);
    const std::string message = text.value_or("Error, please try again later");
    const double g = grey && std::isfinite(*grey) ? *grey : 0.898;
    if (tb.list) tb.list->deleteAllRows();
    tb.status = message;
    tb.records.clear();
    tb.boxes.clear();
    tb.holdRows = false;
    tb.totalRowHeight = 0;
    tb.errorIcon = errorIcon;
    showPageRow(t, g);
    // Kept so that a rotation can rebuild the page in the same grey.
    tb.pageGrey = g;
    ErrorMetadata meta;
    meta.message = message;
    meta.useErrorIcon = errorIcon;
    // Tells the rotation code to rebuild through setError() instead of setAlert().
    meta.usePlaceholder = true;
    tb.error = meta;
}

// Shows one row per record. A missing or fractional tab number is logged, whereas a whole number
// out of range is dropped silently: 2.5 is logged, 99 is not.
void TabView::setAlert(std::optional<double> tabNumber, const std::optional<BoxTemplateList>& records, bool noDraw) {
    if (!wholeNumber(tabNumber) || !records) {
        analyticsError("tabview setalert invalid param", false);
        return;
    }
    const int t = tabArg(tabNumber);
    if (!t) return;
    Tab& tb = *tab(t);
    if (tb.list) tb.list->deleteAllRows();
    tb.boxes.clear();
    tb.itemsPerLine = 1;
    tb.records = *records;
    tb.totalRowHeight = 0;
    tb.holdRows = noDraw;
    for (const auto& rec : tb.records) {
        if (!rec) continue;
        const auto g = rec->get(bt::rowBackgroundColor);
        const auto h = rec->get(bt::rowHeight);
        if (!g || !h || !tb.list) continue;
        tb.list->insertRow({*h, tav::Color{*g, *g, *g, 1}, tav::Color::none()});
        // After the loop this holds the grey of the last row inserted.
        tb.pageGrey = *g;
    }
}

// Draws nothing. The stored data comes into use at the next rotation, which rebuilds the page from
// it.
void TabView::storeErrorMetadata(std::optional<double> tabNumber, const ErrorMetadata& meta) {
    if (const int t = tabArg(tabNumber)) tab(t)->error = meta;
}

// Three answers: nothing for a number that is not whole, false for a tab that does not exist or
// has no metadata, true otherwise.
std::optional<bool> TabView::errorMetadataExists(std::optional<double> tabNumber) const {
    if (!wholeNumber(tabNumber)) return std::nullopt;
    const Tab* tb = tab(static_cast<int>(*tabNumber));
    return tb && tb->error.has_value();
}

// --- rotation ---------------------------------------------------------------------------

void TabView::handleOrientationChange() {
    // Tears down whatever was sized for the old screen and builds it anew, while the tab data
    // stays. Lists come back empty: apart from message pages, rows are not restored here.
    auto* stage = tav::Stage::current();
    if (!stage) return;
    W_ = stage->contentWidth();
    H_ = stage->contentHeight();
    SB_ = G.STATUS_BAR_OFFSET;
    if (background_) background_->setWidth(W_);
    for (auto* glow : {leftGlow_.get(), rightGlow_.get()})
        if (glow) {
            glow->cleanup();
            glow->removeSelf();
        }
    leftGlow_.reset();
    rightGlow_.reset();
    // The nodes are taken out of the view first; letting go of the pointers alone would leave them
    // in its display tree.
    for (tav::Node* n : {static_cast<tav::Node*>(bar_.get()), static_cast<tav::Node*>(pullStrip_.get()),
                         static_cast<tav::Node*>(pullLabel_.get())})
        if (n) n->removeSelf();
    bar_.reset();
    Tab* cur = tab(current_);
    if (cur && cur->award.box) {
        // The award box is kept, not rebuilt, so its extended state is cleared by hand.
        cur->award.box->toFront();
        cur->award.box->isExtended = false;
        cur->award.isExtended = false;
    }
    // Has to be read before the lists are removed below. Stored counting from 1, for
    // scrollAfterOrientationChange().
    firstDrawnRow_ = 1;
    if (cur && cur->list && !cur->list->drawnRows().empty())
        firstDrawnRow_ = static_cast<int>(*cur->list->drawnRows().begin()) + 1;
    for (auto& tb : tabs_) {
        if (tb.list) tb.list->removeSelf();
        tb.list.reset();
        tb.spinner.reset();
    }
    // A switch cut short by the rotation would otherwise make the forced tabSwitch() at the end
    // refuse.
    switching_ = false;
    buildChrome();
    // The new bar starts with the title and arrow from the options, so those of the current tab
    // are put back.
    if (cur && bar_) {
        if (cur->label) bar_->updateLabel(*cur->label);
        if (cur->downArrow) bar_->showDownArrow();
        else bar_->hideDownArrow();
    }
    for (int t = 1; t <= n_; ++t) {
        Tab& tb = *tab(t);
        if (!tb.error) continue;
        // Copied because setError() assigns a new value to tb.error.
        const ErrorMetadata meta = *tb.error;
        tb.records.clear();
        if (meta.usePlaceholder) {
            setError(t, meta.message, meta.useErrorIcon, true, tb.pageGrey);
        } else {
            auto rec = makeTemplate("special", meta.message);
            if (meta.textLine1) rec->set(bt::textLine1, *meta.textLine1);
            if (meta.textLine2) rec->set(bt::textLine2, *meta.textLine2);
            // Drawn again at once: the screens do not reload alert pages.
            setAlert(t, BoxTemplateList{rec}, false);
        }
    }
    if (background_) background_->setSize(W_, H_ - SB_);
    // The first call marks the tab on the new bar, although its page switch is refused as already
    // current. The second, forced, moves the pages to the new width: tab 3 goes from -800 to -1600
    // when W_ grows from 400 to 800.
    switchToTab(current_, 0, std::nullopt);
    tabSwitch(current_, 0, true);
}

// Meant to run once the rows are back, as it uses the row noted by handleOrientationChange(). Row
// 5 scrolls to index 4; if only three rows exist it goes to index 2; row 1 or an empty list goes
// to the top.
void TabView::scrollAfterOrientationChange() {
    Tab* tb = tab(current_);
    if (!tb || !tb->list) return;
    if (tb->award.box) tb->award.box->toFront();
    const auto rows = tb->list->numRows();
    if (firstDrawnRow_ <= 1 || rows == 0) tb->list->scrollToY(tb->appHeaderOffset, 0);
    else if (static_cast<std::size_t>(firstDrawnRow_) > rows) tb->list->scrollToIndex(rows - 1, 0);
    else tb->list->scrollToIndex(static_cast<std::size_t>(firstDrawnRow_ - 1), 0);
}

// --- small operations ----------------------------------------------------------------------

void TabView::fadeTab(std::optional<double> alpha, std::optional<double> time) {
    Tab* tb = tab(current_);
    if (!tb || !tb->list) return;
    // Without both values the list disappears at once instead of fading.
    if (!time || !alpha) {
        tb->list->setAlpha(0);
        return;
    }
    kit::to(tb->list, {{Prop::Alpha, *alpha}}, *time);
}

void TabView::fullTabFadeIn(std::optional<double> tabNumber) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!tb || !tb->list) return;
    tb->list->setAlpha(0);
    kit::to(tb->list, {{Prop::Alpha, 1}}, 175);
}

// Without a number it locks all lists and sets lockedAll_, which makes handleScroll() ignore
// events altogether. With a number only that list is locked.
void TabView::lock(std::optional<double> tabNumber) {
    if (!tabNumber) {
        for (auto& tb : tabs_)
            if (tb.list) tb.list->setLocked(true), tb.isLocked = true;
        lockedAll_ = true;
        return;
    }
    if (Tab* tb = tab(tabArg(tabNumber)); tb && tb->list) tb->list->setLocked(true), tb->isLocked = true;
}

// Clearing one tab leaves lockedAll_ as it was; a call without a number is what lifts it.
void TabView::unlock(std::optional<double> tabNumber) {
    if (!tabNumber) {
        for (auto& tb : tabs_)
            if (tb.list) tb.list->setLocked(false), tb.isLocked = false;
        lockedAll_ = false;
        return;
    }
    if (Tab* tb = tab(tabArg(tabNumber)); tb && tb->list) tb->list->setLocked(false), tb->isLocked = false;
}

void TabView::setLabel(std::optional<double> tabNumber, const std::optional<std::string>& text, bool applyNow,
                       std::optional<bool> downArrow, std::optional<bool> markAsRead) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!tb || !text) return;
    // The limit is compared with size(), which counts bytes: a word of ten Cyrillic letters
    // measures 20 and is over the limit of 15 for an upright phone.
    const std::size_t limit =
        G.DEVICE_IS_TABLET ? 30 : (tavrinutils::isLandscapeOrientation() ? 20 : 15);
    std::string cut = *text;
    if (cut.size() > limit) cut = tav::text::cutUtf8(cut, limit - 2) + "...";
    tb->label = convertStringToInitialCaps(fixSubjectFormattingAmpersands(cut));
    // Flags that are not given keep their earlier values.
    if (downArrow) tb->downArrow = *downArrow;
    if (markAsRead) tb->markAsRead = *markAsRead;
    // Without applyNow the label and arrow are stored and wait for endSwitch() to show them.
    if (applyNow && bar_) {
        if (opts_.staticTitle == false) bar_->updateLabel(*tb->label);
        if (tb->downArrow) bar_->showDownArrow();
        else bar_->hideDownArrow();
    }
}

void TabView::configure(std::optional<double> tabNumber, std::optional<bool> pullToRefresh,
                        std::optional<bool> bottomOverscroll) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!tb) return;
    // The defaults differ: left out, pull to refresh is on and bottom overscroll is off.
    tb->pullToRefresh = pullToRefresh != false;
    tb->bottomOverscroll = bottomOverscroll == true;
}

std::optional<double> TabView::getTablePosition() const {
    const Tab* tb = tab(current_);
    if (!tb || !tb->list) return std::nullopt;
    return tb->list->contentPosition();
}

void TabView::setTablePosition(std::optional<double> y, double time) {
    Tab* tb = tab(current_);
    if (!tb || !tb->list || !y || !std::isfinite(*y)) return;
    tb->list->scrollToY(*y, time);
}

void TabView::scrollToTop(std::optional<double> tabNumber, double time) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!tb || !tb->list) return;
    // The top is the header offset, not 0, since the list runs up behind the bar.
    tb->list->scrollToY(tb->appHeaderOffset, time);
}

// Waits 50 ms before scrolling. The number is checked now, while the list is looked up again when
// the timer fires.
void TabView::scrollUnrenderedToTop(std::optional<double> tabNumber) {
    const int t = tabArg(tabNumber);
    if (!t) return;
    after(50, [this, t] { scrollToTop(t, 0); });
}

// Counts list rows, where getItemsInTab() counts records: seven records at three per line are
// three rows but seven items. Nothing is returned when there is no list, which differs from 0.
std::optional<int> TabView::getNumRowsInTab(std::optional<double> tabNumber) const {
    const Tab* tb = tab(tabArg(tabNumber));
    if (!tb || !tb->list) return std::nullopt;
    return static_cast<int>(tb->list->numRows());
}

std::optional<int> TabView::getItemsInTab(std::optional<double> tabNumber) const {
    const Tab* tb = tab(tabArg(tabNumber));
    if (!tb) return std::nullopt;
    return static_cast<int>(tb->records.size());
}

void TabView::unlockAfterMenuClose() {
    Tab* tb = tab(current_);
    if (!tb || !tb->list) return;
    // The drag that moved the drawer may have left its mode behind; the next touch has to be
    // sorted afresh.
    tb->scrollMode = "undefined";
    tb->list->setLocked(false);
    tb->isLocked = false;
}

void TabView::refreshLeftMenuClose() {
    Tab* tb = tab(current_);
    if (!tb || !tb->list) return;
    tb->list->toFront();
    tb->list->setLocked(false);
    tb->isLocked = false;
    tb->requiresRerender = false;
    tb->list->setContentPosition(std::nullopt, tb->list->contentPosition() + 1);
    // Makes the next start count as a new touch, which resets the start time and the scroll mode.
    touching_ = false;
}

void TabView::takeFocus(const tav::TouchEvent& e) {
    Tab* tb = tab(current_);
    if (!tb || !tb->list) return;
    tb->list->toFront();
    tb->list->setLocked(false);
    tb->isLocked = false;
    // Cleared before the list receives the touch, so that a start it reports is treated as a new
    // gesture.
    touching_ = false;
    tb->list->takeFocus(e);
}

// An empty flag changes nothing. Arming has an effect only if the callbackOnScroll option is on,
// because endTouch() tests both.
void TabView::setScrollCallback(std::optional<bool> flag) {
    if (flag) initialScrollArmed_ = *flag;
}

void TabView::haltQueue() {
    if (queue_) queue_->disable();
}

void TabView::resumeQueue() {
    if (!queue_) return;
    queue_->enable();
    // What waited while halted goes now, not only at the next insert or end.
    queue_->pollQueue();
}

// Both callbacks are replaced together; if either is empty the old pair stays.
void TabView::setCallbacks(EventCallback callback, DownloadCallback downloadCallback) {
    if (!callback || !downloadCallback) return;
    // The holder is shared with every box's router, so boxes report to the new one.
    *callback_ = std::move(callback);
    download_ = std::move(downloadCallback);
}

// --- app bar ---------------------------------------------------------------------------------

void TabView::startAnimate() {
    if (!bar_) return;
    // Own colours are used only when both lists have at least two entries, otherwise the bar falls
    // back to its defaults.
    if (opts_.appBarAnimateColor.size() >= 2 && opts_.appBarAnimateLightColor.size() >= 2)
        bar_->startAnimate(std::nullopt, opts_.appBarAnimateColor, opts_.appBarAnimateLightColor);
    else bar_->startAnimate();
}

void TabView::stopAnimate() {
    if (bar_) bar_->stopAnimate();
}

void TabView::showAppBar(std::optional<double> tabNumber) {
    Tab* tb = tab(tabArg(tabNumber));
    // Tabs with hiding disabled are left out.
    if (!tb || !bar_ || tb->hidingDisabled) return;
    moveBarTo(barOrigY_, 180);
}

void TabView::enableAppBarHiding(std::optional<double> tabNumber) {
    if (Tab* tb = tab(tabArg(tabNumber))) tb->hidingDisabled = false;
}

void TabView::disableAppBarHiding(std::optional<double> tabNumber) {
    if (Tab* tb = tab(tabArg(tabNumber))) tb->hidingDisabled = true;
}

// The number only has to be finite and is not matched to a tab. The arrow changes on the bar
// alone, so the next endSwitch() goes by the tab's stored setting again.
void TabView::showDownArrow(std::optional<double> tabNumber) {
    if (bar_ && tabNumber && std::isfinite(*tabNumber)) bar_->showDownArrow();
}

void TabView::hideDownArrow(std::optional<double> tabNumber) {
    if (bar_ && tabNumber && std::isfinite(*tabNumber)) bar_->hideDownArrow();
}

void TabView::animateAppBarIcon(const std::string& word) {
    // Other words are ignored.
    if (bar_ && (word == "distort menu icon" || word == "undistort menu icon")) bar_->animateAppBarIcon(word);
}

void TabView::insertScrollingItem(const std::string& label, int index, std::optional<std::string> state) {
    if (bar_) bar_->insertScrollingItem(label, index, std::move(state));
}

void TabView::setScrollingCount(int count) {
    if (bar_) bar_->setScrollingCount(count);
}

void TabView::moveTabsOncreen(std::optional<double> time) {
    if (bar_) bar_->moveTabsOncreen(time);
}

// --- backgrounds -----------------------------------------------------------------------------

namespace {

// Puts `node` into the pages group just behind `list`.
void behind(tav::Group& pages, const tav::NodePtr& node, const tav::Node* list) {
    // Inserting at the list's own index pushes the list one place up, so the node ends up directly
    // below it. Without a list the node goes to the very bottom.
    const int at = list ? pages.indexOf(list) : -1;
    if (at >= 0) pages.insert(static_cast<std::size_t>(at), node);
    else pages.insert(0, node);
}

} // namespace

// Replaces any earlier rectangle, so alpha and colour left by a fade do not carry over. It is
// created without a parent because behind() chooses its place in the pages group.
void TabView::setBackground(std::optional<double> tabNumber, double r, double g, double b, bool visible) {
    const int t = tabArg(tabNumber);
    if (!t) return;
    Tab& tb = *tab(t);
    if (tb.pageBackground) tb.pageBackground->removeSelf();
    tb.pageBackground = tav::Rect::create(nullptr, (t - 1) * W_, 0, W_, H_);
    tb.pageBackground->setFill(r, g, b);
    tb.pageBackground->setVisible(visible);
    behind(*pages_, tb.pageBackground, tb.list.get());
}

// Keeps a separate rectangle that starts below the extended bar. It is reused between calls,
// changing just colour and visibility, unless recreate asks for a new one.
void TabView::setBackgroundColor(std::optional<double> tabNumber, double r, double g, double b, bool visible,
                                 bool recreate) {
    const int t = tabArg(tabNumber);
    if (!t) return;
    Tab& tb = *tab(t);
    if (recreate && tb.barBackground) {
        tb.barBackground->removeSelf();
        tb.barBackground.reset();
    }
    if (!tb.barBackground) {
        const double top = G.NAV_BAR_EXTENDED_OFFSET + SB_;
        tb.barBackground = tav::Rect::create(nullptr, (t - 1) * W_, top, W_, H_);
        behind(*pages_, tb.barBackground, tb.list.get());
    }
    tb.barBackground->setFill(r, g, b);
    tb.barBackground->setVisible(visible);
}

// Fades between two colours, on the page background if there is one and otherwise on the first
// box. That box must exist in both cases.
void TabView::backgroundTransition(std::optional<double> tabNumber, const RGB& from, const RGB& to,
                                   std::optional<double> time) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!opts_.setFadeEffect || !tb) return;
    auto first = tb->boxes.find(1);
    if (first == tb->boxes.end() || !first->second) return;
    const double d = time && std::isfinite(*time) ? *time : 250;
    if (auto bg = tb->pageBackground) {
        kit::to(bg, {{Prop::Alpha, 1}}, d);
        // The rectangle is captured by shared pointer, so it outlives a replacement by
        // setBackground() during the fade. With k running from 0 to 1, a channel going from 0.2 to
        // 0.8 is at 0.5 halfway.
        kit::custom(bg, d, 0, nullptr, [bg, from, to](double k) {
            bg->setFill(from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
                        bg->fill().a);
        });
        return;
    }
    first->second->backgroundTransition(from, to, d);
}

// Chooses its target as backgroundTransition() does, but sets the values at once. The mode matters
// only to the box; a page background ignores it.
void TabView::setBackgroundFilter(std::optional<double> tabNumber, const std::string& mode, double alpha, double r,
                                  double g, double b) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!opts_.setFadeEffect || !tb) return;
    auto first = tb->boxes.find(1);
    if (first == tb->boxes.end() || !first->second) return;
    if (tb->pageBackground) {
        tb->pageBackground->setFill(r, g, b);
        tb->pageBackground->setAlpha(alpha);
        return;
    }
    first->second->setBackgroundFilter(mode, alpha, r, g, b);
}

// Works on the first box of the tab and does nothing if that box has not been made. Unlike the two
// methods above it does not depend on setFadeEffect.
void TabView::fadeInOverlay(std::optional<double> tabNumber, std::optional<double> time) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!tb) return;
    auto first = tb->boxes.find(1);
    if (first != tb->boxes.end() && first->second) first->second->fadeInOverlay(time.value_or(0));
}

} // namespace tavrin::tabview
