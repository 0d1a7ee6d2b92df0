/*
 * Scrolls content by moving an inner group within a view of fixed size. Touches pass through
 * handleTouch to the tracking methods, which drag the content and record samples of its position.
 * On release those samples give the speed of a glide, or settle brings content beyond an end back.
 * onFrame then advances either the timed scroll in anim_ or the glide, the former first, and fades
 * the bar. Drags, glides and timed scrolls move the content through place, which also notes the
 * time for the bar. Listeners and completion callbacks may remove the view or start other motion,
 * so state is tested again after them.
 */
#include "platform/ui/ScrollView.h"

#include "platform/input/Input.h"
#include "platform/loop/Loop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tav::ui {

namespace {
// Decay factors are given per frame of this length; stepGlide raises them to the number of such
// frames elapsed, so a slow display does not lengthen a glide.
constexpr double kFrame = 1000.0 / 60.0;
constexpr double kStopSpeed = 0.01;      // points per ms: below this a glide stops
constexpr double kOvershootKeep = 0.5;   // extra share of speed kept per frame past an end
constexpr double kEps = 1e-9;
constexpr double kBarWidth = 3, kBarMargin = 2, kBarMinLength = 20;
constexpr double kBarShowMs = 500, kBarFadeMs = 200, kBarAlpha = 0.5;
} // namespace

ScrollView::ScrollView(const ScrollViewOptions& o)
    : Container(o.width, o.height),
      listener_(o.listener),
      topPadding_(o.topPadding),
      bottomPadding_(o.bottomPadding),
      disabledX_(o.horizontalScrollDisabled),
      disabledY_(o.verticalScrollDisabled),
      lockX_(o.isLocked),
      lockY_(o.isLocked),
      friction_(o.friction),
      maxVelocity_(o.maxVelocity),
      bounce_(o.bounce),
      barHidden_(o.hideScrollBar) {
    setPosition(o.x, o.y);
    // The setters turn zero, negative and NaN sizes into "not set", and the extent is then
    // measured from the content.
    setScrollWidth(o.scrollWidth);
    setScrollHeight(o.scrollHeight);
}

std::shared_ptr<ScrollView> ScrollView::create(Group* parent, const ScrollViewOptions& opts) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(opts.width > 0) || !(opts.height > 0)) return nullptr;
    auto v = std::make_shared<ScrollView>(opts);
    // init needs the shared pointer to exist already, since it calls shared_from_this. It must
    // also come before setBackgroundColor, which does nothing without a background node.
    v->init();
    v->setBackgroundColor(opts.hideBackground ? std::nullopt : std::optional<Color>(opts.backgroundColor));
    if (parent) parent->insert(v);
    return v;
}

void ScrollView::init() {
    background_ = std::make_shared<Rect>(width(), height());
    // The base class's insert is named on purpose: this class's own insert sends children into the
    // content group.
    Group::insert(background_);
    content_ = std::make_shared<Group>();
    Group::insert(content_);
    content_->setPosition(0, topPadding_);
    bar_ = std::make_shared<RoundedRect>(kBarWidth, kBarMinLength, kBarWidth / 2);
    bar_->setFill(Color{0, 0, 0, 1});
    bar_->setAlpha(0);
    Group::insert(bar_);

    addTouchListener([this](const TouchEvent& e) { return handleTouch(e); });
    if (Loop* loop = Loop::current()) {
        lastStep_ = loop->now();
        // A weak reference, so the loop's frame listener does not keep the view alive.
        std::weak_ptr<const Bindable> self = std::static_pointer_cast<const Bindable>(shared_from_this());
        loop->addEnterFrame([this](double) { onFrame(); }, self);
    }
}

void ScrollView::insert(const NodePtr& child) {
    if (content_) content_->insert(child);
}

void ScrollView::adoptStrays() {
    // The view's own children are three: background, content and bar. Beyond that number,
    // something was inserted into the view directly. The count makes this cheap enough to run on
    // every frame.
    if (!content_ || numChildren() <= 3) return;
    // Strays are collected first, so that children() is not being iterated while nodes move to
    // another group.
    std::vector<NodePtr> strays;
    for (const NodePtr& c : children())
        if (c != background_ && c != content_ && c != bar_) strays.push_back(c);
    for (const NodePtr& c : strays) content_->insert(c);
}

double ScrollView::now() const {
    Loop* loop = Loop::current();
    // Without a loop, time stands at 0. Samples then have no time between them and a release gives
    // no speed.
    return loop ? loop->now() : 0;
}

// ---------------------------------------------------------------- extent

void ScrollView::setWidth(double w) {
    if (!(w > 0)) return;
    Container::setWidth(w);
    if (background_) background_->setWidth(w);
    updateBar();
    if (content_) contentMoved();
}

void ScrollView::setHeight(double h) {
    if (!(h > 0)) return;
    Container::setHeight(h);
    if (background_) background_->setHeight(h);
    updateBar();
    if (content_) contentMoved();
}

void ScrollView::setScrollWidth(double w) {
    if (w > 0) scrollW_ = w;
    else scrollW_.reset();
}
void ScrollView::setScrollHeight(double h) {
    if (h > 0) scrollH_ = h;
    else scrollH_.reset();
}

double ScrollView::scrollWidth() const {
    if (scrollW_) return *scrollW_;
    // Measured from the content group's origin to its far edge; what lies left of the origin adds
    // nothing.
    return content_ ? std::max(0.0, content_->localBounds().xMax) : 0;
}

double ScrollView::scrollHeight() const {
    if (scrollH_) return *scrollH_;
    return content_ ? std::max(0.0, content_->localBounds().yMax) : 0;
}

// Gives the range of the content group's position, not of the content's own coordinates. With
// height 480, paddings 20 and 30 and a scroll height of 1000, y runs from 480 - 30 - 1000 = -550
// up to 20. Content 100 high would give 350, which min brings down to 20, so both ends meet and
// nothing scrolls.
Bounds ScrollView::limits() const {
    Bounds b;
    b.xMax = 0;
    b.xMin = std::min(0.0, width() - scrollWidth());
    b.yMax = topPadding_;
    b.yMin = std::min(topPadding_, height() - bottomPadding_ - scrollHeight());
    return b;
}

// -------------------------------------------------------------- settings

void ScrollView::setLocked(bool locked) {
    setLocked(Axis::X, locked);
    setLocked(Axis::Y, locked);
}

void ScrollView::setLocked(Axis axis, bool locked) {
    (axis == Axis::X ? lockX_ : lockY_) = locked;
    // A glide is the user's scrolling: a lock ends it on that axis.
    if (locked && gliding_) {
        (axis == Axis::X ? vx_ : vy_) = 0;
        // The glide goes on while the other axis still has speed.
        if (vx_ == 0 && vy_ == 0) gliding_ = false;
    }
}

void ScrollView::setScrollDisabled(Axis axis, bool disabled) {
    (axis == Axis::X ? disabledX_ : disabledY_) = disabled;
    // gliding_ may stay set here; the next glide step finds no speed left and ends it.
    if (disabled) (axis == Axis::X ? vx_ : vy_) = 0;
}

void ScrollView::setScrollBarHidden(bool hidden) {
    barHidden_ = hidden;
    updateBar();
}

void ScrollView::setBackgroundColor(std::optional<Color> c) {
    if (!background_) return;
    if (c) {
        background_->setFill(*c);
        background_->setAlpha(1);
        background_->setHitTestable(false);
    } else {
        // Not drawn, but still hit so that drags on empty space scroll.
        background_->setAlpha(0);
        background_->setHitTestable(true);
    }
}

// -------------------------------------------------------------- position

Point ScrollView::getContentPosition() const {
    if (!content_) return {};
    return {content_->x(), content_->y()};
}

void ScrollView::place(double x, double y) {
    if (!content_) return;
    const bool changed = x != content_->x() || y != content_->y();
    content_->setPosition(x, y);
    // The bar reappears only on a real move, while contentMoved below runs even when the position
    // stays the same.
    if (changed) {
        lastMoveAt_ = now();
        updateBar();
    }
    contentMoved();
}

void ScrollView::stopMotion() {
    gliding_ = false;
    vx_ = vy_ = 0;
    overX_ = overY_ = false;
    // A pending timed scroll is dropped together with its completion callback, which is not
    // called.
    anim_.reset();
}

void ScrollView::setContentPosition(std::optional<double> x, std::optional<double> y) {
    // Bad coordinates are refused before anything stops, so a running scroll survives such a call.
    // An absent coordinate keeps its present value, and positions beyond the limits are accepted
    // as given.
    if (removed() || (x && !std::isfinite(*x)) || (y && !std::isfinite(*y))) return;
    adoptStrays();
    stopMotion();
    Point p = getContentPosition();
    place(x.value_or(p.x), y.value_or(p.y));
}

void ScrollView::scrollToPosition(std::optional<double> x, std::optional<double> y, double time,
                                  anim::Easing easing, std::function<void()> onComplete) {
    if (removed() || (x && !std::isfinite(*x)) || (y && !std::isfinite(*y))) return;
    adoptStrays();
    stopMotion();
    Point p = getContentPosition();
    const double tx = x.value_or(p.x), ty = y.value_or(p.y);
    if (!Loop::current()) {  // no clock: nothing can animate
        place(tx, ty);
        if (onComplete) onComplete();
        return;
    }
    if (!(time > 0)) {
        place(tx, ty);
        // The content is already in place. The zero-length animation just carries the callback to
        // a later frame, so it does not run inside this call.
        if (onComplete) anim_ = Anim{tx, ty, tx, ty, now(), 0, easing, std::move(onComplete)};
        return;
    }
    anim_ = Anim{p.x, p.y, tx, ty, now(), time, easing, std::move(onComplete)};
}

void ScrollView::scrollToTop(double time, std::function<void()> onComplete) {
    scrollToPosition(std::nullopt, limits().yMax, time, anim::Easing::OutQuad, std::move(onComplete));
}

void ScrollView::scrollToBottom(double time, std::function<void()> onComplete) {
    // The target is fixed from the extent at the time of the call; content that grows during the
    // scroll does not move it.
    scrollToPosition(std::nullopt, limits().yMin, time, anim::Easing::OutQuad, std::move(onComplete));
}

// ---------------------------------------------------------------- touches

void ScrollView::notify(const TouchEvent& e, const std::string& phase, const std::string& limit) {
    if (!listener_ || removed()) return;
    ScrollEvent ev;
    ev.phase = phase;
    ev.limitReached = limit;
    ev.touch = e;
    // The event's target becomes the view, whichever node the stored touch named.
    ev.touch.target = this;
    ev.target = this;
    auto fn = listener_;  // the listener may replace itself
    fn(ev);
}

void ScrollView::sample() {
    const double t = now();
    const Point p = getContentPosition();
    samples_.push_back({t, p.x, p.y});
    while (samples_.size() > 2 && samples_.front().t < t - kVelocityWindowMs) samples_.pop_front();
}

Point ScrollView::fingerDelta(const TouchEvent& e) {
    const double dx = e.x - lastFingerX_, dy = e.y - lastFingerY_;
    lastFingerX_ = e.x, lastFingerY_ = e.y;
    // Content points to the view's own points (its scale and rotation).
    auto inv = contentTransform().inverse();
    if (!inv) return {0, 0};
    // Just the linear part of the inverse is applied, since a difference of two points has no
    // translation. In a view scaled by 2, a finger movement of 10 becomes 5.
    return {inv->a * dx + inv->c * dy, inv->b * dx + inv->d * dy};
}

bool ScrollView::handleTouch(const TouchEvent& e) {
    if (removed()) return false;
    // Keeps the view alive until the handler returns, even if a listener lets go of it.
    NodePtr keep = shared_from_this();
    switch (e.phase) {
        case TouchPhase::Began:
            if (tracking_ && e.id != touchId_) return false;  // one finger at a time
            beginTracking(e, false);
            return true;
        case TouchPhase::Moved:
            if (!tracking_ || e.id != touchId_) return false;
            moveTracking(e);
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (!tracking_ || e.id != touchId_) return false;
            endTracking(e, e.phase == TouchPhase::Cancelled);
            return true;
    }
    return false;
}

void ScrollView::takeFocus(const TouchEvent& e) {
    if (removed()) return;
    if (tracking_ && e.id == touchId_) return;  // already ours
    NodePtr keep = shared_from_this();
    beginTracking(e, true);
}

void ScrollView::beginTracking(const TouchEvent& e, bool handedOver) {
    adoptStrays();
    // A finger catches moving content where it is. This also cancels a timed scroll.
    stopMotion();
    if (auto* d = input::Dispatcher::current()) {
        if (handedOver) d->handOver(this, e);
        else d->setFocus(this, e.id);
    }
    tracking_ = true;
    touchId_ = e.id;
    lastFingerX_ = e.x, lastFingerY_ = e.y;
    // Samples of an earlier drag would distort the speed, so the list starts afresh with the
    // position at touch down.
    samples_.clear();
    sample();
    heldTop_ = heldBottom_ = heldLeft_ = heldRight_ = false;
    lastTouch_ = e;
    fingerBegan(e, handedOver);
    notify(e, "began", "");
}

namespace {
// One axis of a drag. A bouncing view follows the finger past an end; one
// that does not bounce holds the content at the end without ever pulling it
// back from a position set beyond it (that would be a jump).
double dragAxis(double pos, double d, double lo, double hi, bool bounce, bool& heldHi, bool& heldLo,
                const char* nameHi, const char* nameLo, std::string& limit) {
    double n = pos + d;
    // No end is reported here for a bouncing view; endTracking names the ends it was pulled past.
    if (bounce) return n;
    if (d > 0 && n >= hi) {
        // With hi 0, pos -5 and d 12, n goes from 7 to 0. With pos already at 30 and d 5, the
        // bound is max(0, 30), so the content stays at 30 and does not snap to 0.
        n = std::min(n, std::max(hi, pos));
        // The flag makes the end reported once; it is cleared when the content leaves that end.
        if (!heldHi) heldHi = true, limit = nameHi;
    } else if (d < 0 && n <= lo) {
        n = std::max(n, std::min(lo, pos));
        if (!heldLo) heldLo = true, limit = nameLo;
    }
    if (n < hi) heldHi = false;
    if (n > lo) heldLo = false;
    return n;
}
} // namespace

void ScrollView::moveTracking(const TouchEvent& e) {
    Point d = fingerDelta(e);
    Point p = getContentPosition();
    Bounds L = limits();
    // The names of ends reached are kept until after "moved" has been sent.
    std::string limitX, limitY;
    double nx = p.x, ny = p.y;
    if (!disabledX_ && !lockX_ && d.x != 0)
        nx = dragAxis(p.x, d.x, L.xMin, L.xMax, bounce_, heldRight_, heldLeft_, "right", "left", limitX);
    if (!disabledY_ && !lockY_ && d.y != 0)
        ny = dragAxis(p.y, d.y, L.yMin, L.yMax, bounce_, heldTop_, heldBottom_, "down", "up", limitY);
    if (nx != p.x || ny != p.y) place(nx, ny);
    lastTouch_ = e;
    fingerMoved(e);
    notify(e, "moved", "");
    sample();  // after the listener: a position it holds does not glide
    if (!limitY.empty()) notify(e, "", limitY);
    if (!limitX.empty()) notify(e, "", limitX);
}

void ScrollView::endTracking(const TouchEvent& e, bool cancelled) {
    // Cleared before the listener runs, so a set flag afterwards means that a new touch has begun.
    tracking_ = false;
    const double t = now();
    sample();
    // The content's speed over the drag's last moments (0 when it rested).
    // The content, not the finger: what a lock or the listener held still
    // does not glide.
    const Sample& last = samples_.back();
    double vx = 0, vy = 0;
    // The first sample inside the window is the oldest usable one, and the loop stops there.
    // Content that moved 30 points since a sample 50 ms old has a speed of 0.6 points per ms. Less
    // than 1 ms apart, the speed stays 0, which also avoids dividing by zero.
    for (const Sample& s : samples_) {
        if (s.t < t - kVelocityWindowMs) continue;
        const double dt = t - s.t;
        if (dt >= 1) {
            vx = (last.x - s.x) / dt;
            vy = (last.y - s.y) / dt;
        }
        break;
    }
    // This has to wait until the speed is computed, because last refers into the list.
    samples_.clear();
    const bool canX = !disabledX_ && !lockX_, canY = !disabledY_ && !lockY_;
    if (!canX) vx = 0;
    if (!canY) vy = 0;
    vx = std::clamp(vx, -maxVelocity_, maxVelocity_);
    vy = std::clamp(vy, -maxVelocity_, maxVelocity_);

    Point p = getContentPosition();
    Bounds L = limits();
    std::vector<const char*> released;  // ends the content was pulled past
    // The ends are noted before the callbacks, which may move the content.
    if (canY && p.y > L.yMax + kEps) released.push_back("down");
    if (canY && p.y < L.yMin - kEps) released.push_back("up");
    if (canX && p.x > L.xMax + kEps) released.push_back("right");
    if (canX && p.x < L.xMin - kEps) released.push_back("left");

    lastTouch_ = e;
    fingerEnded(e, cancelled);
    notify(e, cancelled ? "cancelled" : "ended", "");
    if (!cancelled)
        for (const char* l : released) notify(e, "", l);
    // The listener may have started a scroll-to or taken a new touch.
    if (removed() || tracking_ || anim_ || gliding_) return;

    // Read again, since the hook or the listener may have changed the position or the extent.
    p = getContentPosition();
    L = limits();
    const bool outside = (canX && (p.x > L.xMax + kEps || p.x < L.xMin - kEps)) ||
                         (canY && (p.y > L.yMax + kEps || p.y < L.yMin - kEps));
    // Content beyond an end goes straight back, and its release speed is discarded.
    if (outside) {
        settle();
        return;
    }
    if (cancelled || !Loop::current()) return;
    if (!bounce_) {  // a held end has nowhere to glide to
        if ((vy > 0 && p.y >= L.yMax) || (vy < 0 && p.y <= L.yMin)) vy = 0;
        if ((vx > 0 && p.x >= L.xMax) || (vx < 0 && p.x <= L.xMin)) vx = 0;
    }
    if (std::fabs(vx) < kStopSpeed) vx = 0;
    if (std::fabs(vy) < kStopSpeed) vy = 0;
    if (vx == 0 && vy == 0) return;
    vx_ = vx, vy_ = vy;
    overX_ = overY_ = false;
    gliding_ = true;
    // The first glide step then covers the time since the release, not since the previous frame.
    lastStep_ = t;
}

// ---------------------------------------------------------------- motion

void ScrollView::onFrame() {
    if (removed()) return;
    NodePtr keep = shared_from_this();
    adoptStrays();
    const double t = now();
    const double dt = std::max(0.0, t - lastStep_);
    lastStep_ = t;
    if (anim_) {
        Anim& a = *anim_;
        // For a scroll of 400 ms begun at 1000, the time 1100 gives 0.25.
        const double k = a.time > 0 ? std::clamp((t - a.start) / a.time, 0.0, 1.0) : 1.0;
        const double e = anim::ease(a.easing, k);
        // A time-0 scroll was placed when asked; this frame only completes it.
        if (a.time > 0) place(a.x0 + (a.x1 - a.x0) * e, a.y0 + (a.y1 - a.y0) * e);
        // place calls contentMoved, so anim_ is tested once more before it is used.
        if (k >= 1 && anim_) {
            // The callback is moved out and anim_ cleared first; cleared afterwards, a scroll
            // started by the callback would be lost.
            auto done = std::move(anim_->onComplete);
            anim_.reset();
            if (done) done();
        }
    } else if (gliding_) {
        stepGlide(dt);
    }
    if (removed()) return;
    // The bar shows while the content moves and fades out after it stops.
    if (bar_ && !barHidden_) {
        // Full strength lasts up to 500 ms of rest and the fade ends at 700: at 600 the alpha is
        // 0.5 * (1 - 100 / 200) = 0.25.
        const double idle = t - lastMoveAt_;
        double a = 0;
        if (idle <= kBarShowMs) a = kBarAlpha;
        else if (idle < kBarShowMs + kBarFadeMs) a = kBarAlpha * (1 - (idle - kBarShowMs) / kBarFadeMs);
        if (scrollHeight() <= height()) a = 0;
        bar_->setAlpha(a);
    }
    frameStep(t);
}

void ScrollView::stepGlide(double dt) {
    if (dt <= 0) return;
    // A step of about 33.3 ms counts as two frames, so friction is applied squared.
    const double frames = dt / kFrame;
    Point p = getContentPosition();
    Bounds L = limits();
    std::vector<const char*> hits;
    auto axis = [&](double pos, double& v, bool& over, double lo, double hi, const char* nameHi,
                    const char* nameLo) {
        if (v == 0) return pos;
        double n = pos + v * dt;
        if (bounce_) {
            if (n > hi || n < lo) {
                // A bouncing glide reports an end when it first crosses it, not on each step spent
                // beyond it.
                if (!over) hits.push_back(n > hi ? nameHi : nameLo);
                over = true;
                // This comes on top of friction, so an overshoot dies out quickly: one frame
                // halves the speed, two leave a quarter.
                v *= std::pow(kOvershootKeep, frames);
            }
        } else if (n > hi || n < lo) {
            hits.push_back(n > hi ? nameHi : nameLo);
            n = n > hi ? hi : lo;
            v = 0;
        }
        v *= std::pow(friction_, frames);
        if (std::fabs(v) < kStopSpeed) v = 0;
        return n;
    };
    const double nx = axis(p.x, vx_, overX_, L.xMin, L.xMax, "right", "left");
    const double ny = axis(p.y, vy_, overY_, L.yMin, L.yMax, "down", "up");
    place(nx, ny);
    // Reported after the move, so a listener sees the new position. It may also stop the glide or
    // remove the view, which the next line checks.
    for (const char* h : hits) notify(lastTouch_, "", h);
    if (removed() || !gliding_) return;  // a listener stopped it
    if (vx_ == 0 && vy_ == 0) {
        gliding_ = false;
        overX_ = overY_ = false;
        // A bounce ends beyond the limit; this starts the way back.
        settle();
    }
}

void ScrollView::settle() {
    Point p = getContentPosition();
    Bounds L = limits();
    // A locked or disabled axis keeps its position even beyond an end, because its target stays
    // the present position.
    double tx = p.x, ty = p.y;
    if (!disabledX_ && !lockX_) tx = std::clamp(p.x, L.xMin, L.xMax);
    if (!disabledY_ && !lockY_) ty = std::clamp(p.y, L.yMin, L.yMax);
    if (tx == p.x && ty == p.y) return;
    if (!Loop::current()) {
        place(tx, ty);
        return;
    }
    // From here onFrame runs the return like any other timed scroll, with no completion callback.
    anim_ = Anim{p.x, p.y, tx, ty, now(), kBounceBackTime, anim::Easing::OutQuad, {}};
}

void ScrollView::updateBar() {
    if (!bar_) return;
    if (barHidden_) {
        bar_->setAlpha(0);
        return;
    }
    const double h = height(), sh = scrollHeight();
    // Passing this test also means that range below is above zero, so the division is defined.
    if (sh <= h || disabledY_) return;
    // The bar's share of the view matches the visible share of the content: a view of 480 over
    // content of 1920 gives 480 * 480 / 1920 = 120.
    const double len = std::max(kBarMinLength, h * h / sh);
    const double range = sh - h;
    // The clamp keeps the bar inside the view while the content overshoots. In the same example,
    // 720 of 1440 scrolled puts the bar at (480 - 120) * 0.5 = 180.
    const double scrolled = std::clamp(topPadding_ - getContentPosition().y, 0.0, range);
    bar_->setHeight(len);
    bar_->setPosition(width() - kBarWidth - kBarMargin, (h - len) * (scrolled / range));
    bar_->setAlpha(kBarAlpha);
}

} // namespace tav::ui
