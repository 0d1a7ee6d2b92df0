// The effects that follow vertical scrolling in the tab view: the app bar
// sliding away and back, pull to refresh, the award box rising from the
// bottom, and the read checks after drawing and after a touch.

#include "cards/TabView.h"

#include "core/Device.h"
#include "core/Globals.h"
#include "widgets/WidgetKit.h"

#include <algorithm>
#include <cmath>

namespace tavrin::tabview {

using tav::anim::Easing;
using tav::anim::Prop;

// --- app bar -----------------------------------------------------------------

void TabView::moveBarTo(double y, double time, double delay) {
    if (!bar_) return;
    // A tween still running on the bar would go on writing its place and fight the new target, so
    // it is cancelled first.
    if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(bar_.get());
    kit::to(bar_, {{Prop::Y, y}}, time, delay);
}

// Sets the base that appBarFollow measures from: the finger's y as last position and inflection,
// and the bar's own y at that moment. The state "started" makes the first move choose a direction.
void TabView::appBarStart(double y) {
    if (!bar_) return;
    scrollingAction_ = "started";
    actionLastY_ = actionInflectionY_ = y;
    actionBarY_ = bar_->y();
}

// Moves the bar with the finger, between -h and barOrigY_. scrollingAction_ carries the state from
// one move to the next: "started", then "may show" or "may hide", with "forcing onscreen" near the
// top and "award force show" set by awardTracking.
void TabView::appBarFollow(const tav::TouchEvent& e, double P) {
    Tab* tb = tab(current_);
    if (!bar_ || opts_.forceAppBarOnscreen || !tb || tb->hidingDisabled) return;
    const double h = barHeight();
    auto clamp = [&](double v) { return std::clamp(v, -h, barOrigY_); };
    const double y = e.y;
    auto follow = [&] {
        if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(bar_.get());
        // The bar's y at the last turn plus the finger's travel since then: bar at -20, turn at
        // 300, finger at 310 gives -10.
        bar_->setY(clamp(actionBarY_ + y - actionInflectionY_));
    };
    // A reversal takes the present finger and bar places as the new base. Otherwise the bar would
    // jump by the distance travelled before the turn.
    auto turn = [&](const char* state) {
        scrollingAction_ = state;
        actionLastY_ = actionInflectionY_ = y;
        actionBarY_ = bar_->y();
    };
    if (scrollingAction_ == "award force show") {
        moveBarTo(barOrigY_, 180);
        return;
    }
    if (scrollingAction_ == "started") {
        // The first move only picks the direction. The inflection stays where appBarStart put it,
        // so the next follow makes up this distance too.
        scrollingAction_ = e.yStart - y < 0 ? "may show" : "may hide";
        actionLastY_ = y;
        return;
    }
    if (P > 0) {
        // Within the inset of the top the bar stays on screen.
        if (bar_->y() != barOrigY_ && scrollingAction_ != "forcing onscreen") moveBarTo(barOrigY_, 90);
        // This state also keeps later moves near the top from starting the 90 ms slide again.
        scrollingAction_ = "forcing onscreen";
        return;
    }
    if (scrollingAction_ == "forcing onscreen") {
        turn("may show");
        return;
    }
    if (scrollingAction_ == "may show") {
        if (y >= actionLastY_) {
            actionLastY_ = y;
            follow();
        } else turn("may hide");
    } else if (scrollingAction_ == "may hide") {
        if (y <= actionLastY_) {
            actionLastY_ = y;
            follow();
        } else turn("may show");
    }
}

void TabView::appBarSettle(double P) {
    Tab* tb = tab(current_);
    if (!bar_ || opts_.forceAppBarOnscreen || !tb) return;
    const double h = barHeight(), y = bar_->y();
    // A fling covers more than 30 in less than 100 of clock time. It finishes the motion in its
    // own direction, wherever the bar stands.
    const bool fling = touchDistance_ > 30 && touchEnd_ - touchStart_ < 100;
    constexpr double kTime = 180;
    if (tb->hidingDisabled || scrollingAction_ == "award force show" || P > 0) {
        moveBarTo(barOrigY_, kTime);
        return;
    }
    if (scrollingAction_ == "started") {
        if (touchDistance_ >= 5) moveBarTo(barOrigY_, kTime);
        return;
    }
    if (scrollingAction_ == "may show") {
        if (y == barOrigY_) return;
        // The condition is (fling || y > -0.5 * h). With h 100, a bar at -40 slides back in and
        // one at -60 goes out; exactly -50 goes out here but comes in under "may hide".
        moveBarTo(fling || y > -0.5 * h ? barOrigY_ : -h, kTime);
        return;
    }
    if (scrollingAction_ == "may hide") {
        if (y == -h) return;
        moveBarTo(fling || y < -0.5 * h ? -h : barOrigY_, kTime);
        return;
    }
    moveBarTo(barOrigY_, kTime);
}

// --- pull to refresh ----------------------------------------------------------

void TabView::pullTracking(const tav::TouchEvent& e, double P) {
    Tab* tb = tab(current_);
    if (!bar_ || !tb) return;
    const double D = P - tb->appHeaderOffset;
    const double v = e.y - tb->origY;
    double width = 0;
    if (v > SB_ && !opts_.disableBounce) {
        const bool landscape = tavrinutils::isLandscapeOrientation();
        // The tests run from narrow to wide, as a tablet in landscape would also match the later
        // ones. With SB_ 20, D 14 on an upright tablet passes 13.2 and gives k 2, while D 12
        // passes only 10 and gives 1.
        double k = 0;
        if (G.DEVICE_IS_TABLET && landscape && D > 0.66 * SB_) k = 3;
        else if (G.DEVICE_IS_TABLET && D > 0.66 * SB_) k = 2;
        else if (landscape && D > 0.66 * SB_) k = 2.5;
        else if (D > SB_ / 2) k = 1;
        if (k > 0) width = bar_->overscroll(k * D);
    }
    // The strip shows once the overscroll result exceeds W_. It is hidden again only when the
    // label has reached full alpha, so a label still fading in is left alone.
    if (v > SB_ && width > W_) showPull();
    else if (pullLabel_ && pullLabel_->alpha() == 1) hidePull();
}

void TabView::showPull() {
    Tab* tb = tab(current_);
    if (!tb || !tb->pullToRefresh || !pullStrip_ || !pullLabel_) return;
    if (pullDisplaying_) {
        for (tav::Node* n : {static_cast<tav::Node*>(pullStrip_.get()), static_cast<tav::Node*>(pullLabel_.get())}) {
            n->setVisible(true);
            n->setAlpha(1);
        }
        return;
    }
    pullDisplaying_ = true;
    pullStrip_->setVisible(true);
    pullLabel_->setVisible(true);
    pullStrip_->setAlpha(1);
    kit::to(pullStrip_, {{Prop::YScale, 1}}, 55, 0, Easing::InOutQuad);
    // The label waits 44 ms and fades for 11, so it is done together with the strip's 55.
    kit::to(pullLabel_, {{Prop::Alpha, 1}}, 11, 44);
}

void TabView::hidePull() {
    Tab* tb = tab(current_);
    if (!tb || !tb->pullToRefresh || !pullDisplaying_ || !pullStrip_ || !pullLabel_) return;
    pullDisplaying_ = false;
    overScrollActive_ = false;
    kit::to(pullStrip_, {{Prop::YScale, 0.01}}, 55);
    kit::to(pullStrip_, {{Prop::Alpha, 0}}, 0, 55);
    kit::to(pullLabel_, {{Prop::Alpha, 0}}, 11);
}

void TabView::hidePullAtOnce() {
    Tab* tb = tab(current_);
    if (!tb || !tb->pullToRefresh || !pullStrip_ || !pullLabel_) return;
    overScrollActive_ = false;
    for (tav::Node* n : {static_cast<tav::Node*>(pullStrip_.get()), static_cast<tav::Node*>(pullLabel_.get())}) {
        // Tweens from showPull or hidePull could otherwise write scale and alpha after this reset.
        if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(n);
        n->setVisible(false);
        n->setAlpha(0);
    }
    pullStrip_->setYScale(0.01);
    pullDisplaying_ = false;
}

// --- award box -------------------------------------------------------------------

void TabView::configureExtraOverscroll(std::optional<double> tabNumber, std::optional<double> trigger,
                                       std::optional<double> multiplier, const std::optional<std::string>& cls,
                                       const std::optional<std::string>& subclass) {
    const int t = tabArg(tabNumber);
    if (!t || !trigger || !multiplier || !cls || !subclass || !std::isfinite(*trigger) || !std::isfinite(*multiplier))
        return;
    Tab& tb = *tab(t);
    tb.award.triggerYPos = *trigger;
    tb.award.yMultiplier = *multiplier;
    tb.award.enabled = true;
    if (tb.award.box) tb.award.box->removeSelf();
    // When no box can be made, the member stays empty, and awardTracking, awardSink and
    // resetBottomOverscroll then do nothing.
    tb.award.box = newBox(makeTemplate(*cls, *subclass), false);
    tb.award.isExtended = false;
    if (!tb.award.box) return;
    // The box starts transparent, just below the view, on its tab's own page: tab 3 has x 2 * W_.
    tb.award.box->setPosition((t - 1) * W_, H_);
    tb.award.box->setAlpha(0);
    pages_->insert(tb.award.box);
}

void TabView::enableExtraOverscroll(std::optional<double> tabNumber) {
    if (Tab* tb = tab(tabArg(tabNumber))) tb->award.enabled = true;
}

void TabView::disableExtraOverscroll(std::optional<double> tabNumber) {
    if (Tab* tb = tab(tabArg(tabNumber))) tb->award.enabled = false;
}

void TabView::resetBottomOverscroll(std::optional<double> tabNumber) {
    Tab* tb = tab(tabArg(tabNumber));
    if (!tb || !tb->award.box) return;
    tb->award.isExtended = false;
    tb->award.box->isExtended = false;
    if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(tb->award.box.get());
    tb->award.box->setY(H_);
    if (Tab* cur = tab(current_); cur && cur->award.box) {
        cur->award.box->setAlpha(0);
        cur->award.box->toFront();
    }
}

// `forced` extends the box at once, past the enabled, extended and row height checks.
void TabView::awardTracking(bool forced) {
    Tab* tb = tab(current_);
    if (!tb || !tb->list || !tb->award.box || (!tb->award.enabled && !forced)) return;
    Award& a = tb->award;
    if (a.isExtended && !forced) return;
    const double P = tb->list->contentPosition();
    const double B = H_ - G.NAV_BAR_EXTENDED_OFFSET - SB_ - P;
    // E is the gap below the last row. With H_ 800, the two offsets 60 together, P -300 and 1000
    // of rows, B is 1040 and E 40; a multiplier of 2 lifts the box to 720. With the trigger at 700
    // it extends once E passes 50.
    const double E = B - tb->totalRowHeight;
    if (!(tb->totalRowHeight < B) && !forced) return;
    auto box = a.box;
    box->setAlpha(1);
    const double y = H_ - E * a.yMultiplier;
    if (y < a.triggerYPos || forced) {
        a.isExtended = true;
        box->isExtended = true;
        if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(box.get());
        kit::to(box, {{Prop::Y, G.NAV_BAR_EXTENDED_OFFSET + SB_}}, 190);
        after(190, [this] { report(std::nullopt, "show award", current_); });
        // In this state appBarFollow and appBarSettle bring the bar back.
        scrollingAction_ = "award force show";
        touching_ = false;
        tb->scrollMode = "undefined";
        // The weak reference keeps the timer from holding a box that configureExtraOverscroll has
        // replaced meanwhile.
        std::weak_ptr<Box> weak = box;
        after(700, [weak] {
            if (auto b = weak.lock()) b->setAlpha(0);
        });
        return;
    }
    box->setY(y);
}

void TabView::awardSink() {
    Tab* tb = tab(current_);
    if (!tb || !tb->award.enabled || !tb->award.box || tb->award.isExtended) return;
    auto box = tb->award.box;
    if (auto* tw = tav::anim::Tweens::current()) tw->cancelNode(box.get());
    kit::to(box, {{Prop::Y, H_}}, 130);
    kit::to(box, {{Prop::Alpha, 0}}, 0, 130);
}

// --- mark as read -------------------------------------------------------------------

void TabView::reportRead(const BoxTemplateRef& rec) {
    // Set before the report, so that a check run during it finds the record read and does not
    // report it twice.
    rec->set(bt::alreadyRead, true);
    report(std::nullopt, "mark as read", rec->get(bt::id).value_or(""));
}

void TabView::armDrawCheck(int i, int t, int r) {
    // t must be an existing tab and i a record index from 1. The record itself is kept, since i
    // may stand for another one after 500 ms.
    const BoxTemplateRef armed = tab(t)->records[static_cast<std::size_t>(i - 1)];
    after(500, [this, i, t, r, armed] {
        const Tab* cur = tab(current_);
        if (!cur || !cur->markAsRead) return;
        const Tab& tb = *tab(t);
        // Only the record that was armed, and only once.
        if (i > static_cast<int>(tb.records.size()) || tb.records[static_cast<std::size_t>(i - 1)] != armed ||
            armed->is(bt::alreadyRead) || !rowDrawn(t, r))
            return;
        const auto rowY = tb.list->rowY(static_cast<std::size_t>(r - 1));
        if (!rowY) return;
        // With H_ 800 the check passes from 0 to 650: rowY 500 and content position -300 give 478.
        const double top = *rowY + 278 + tb.list->contentPosition();
        if (top >= 0 && top <= H_ - 150) reportRead(armed);
    });
}

void TabView::armTouchCheck(int t, double P, int attempt) {
    after(750, [this, t, P, attempt] {
        const Tab* tb = tab(t);
        if (touching_ || t != current_ || !tb || !tb->markAsRead || !tb->list) return;
        const double now = tb->list->contentPosition();
        // Content that moved over 100 since arming counts as still scrolling: one more check is
        // armed from the new position, and a second such move ends it.
        if (std::abs(now - P) > 100) {
            if (attempt == 0) armTouchCheck(t, now, 1);
            return;
        }
        for (std::size_t n = 0; n < tb->records.size(); ++n) {
            const BoxTemplateRef rec = tb->records[n];
            if (!rec || rec->is(bt::alreadyRead) || !rec->is(bt::enableSaveItemAsRead)) continue;
            const int r = rowOf(t, static_cast<int>(n + 1));
            if (!rowDrawn(t, r)) continue;
            const auto rowY = tb->list->rowY(static_cast<std::size_t>(r - 1));
            const auto rowH = tb->list->rowHeight(static_cast<std::size_t>(r - 1));
            if (!rowY || !rowH) continue;
            const double top = *rowY + now + 278;
            // The row height counts here too: with H_ 800 and a row of 300, top may be at most
            // 400. The H_ - 150 limit decides only for rows lower than 50.
            if (top >= 0 && top <= H_ - 150 && top + *rowH + 100 <= H_) reportRead(rec);
        }
    });
}

} // namespace tavrin::tabview
