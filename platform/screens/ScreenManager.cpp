/*
 * Switches the visible screen, one request at a time. A go-to or overlay call first brings any
 * running transition to its end, then builds or reuses the target, runs the handlers and animates
 * the views. The did-phases live in a completion closure, called at once for an instant change or
 * when the tween ends. depth_ counts the operations in progress; while it is above zero a go-to is
 * parked in pending_, and drain() runs it once the count is back at zero. built_ decides which
 * screens exist, so closures that run late look there or lock a weak pointer before calling a
 * handler.
 */
#include "platform/screens/ScreenManager.h"

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"
#include "platform/loop/Loop.h"

#include <cstdio>

namespace tav::screens {

namespace {
// Not owned. The destructor clears it only when it still points at the manager being destroyed, so
// a newer current manager is left in place.
ScreenManager* g_manager = nullptr;

enum class Effect { None, Fade, CrossFade, FromBottom, FromTop, FromLeft, FromRight, SlideDown, SlideUp, SlideLeft,
                    SlideRight };

// Falls through to CrossFade for a name the table lacks, so an unknown effect still gives an
// animated change and not an error.
Effect effectFromName(const std::string& n) {
    static const std::pair<const char*, Effect> table[] = {
        {"", Effect::None},
        {"none", Effect::None},
        {"fade", Effect::Fade},
        {"crossFade", Effect::CrossFade},
        {"fromBottom", Effect::FromBottom},
        {"fromTop", Effect::FromTop},
        {"fromLeft", Effect::FromLeft},
        {"fromRight", Effect::FromRight},
        {"slideDown", Effect::SlideDown},
        {"slideUp", Effect::SlideUp},
        {"slideLeft", Effect::SlideLeft},
        {"slideRight", Effect::SlideRight},
    };
    for (auto& [name, e] : table)
        if (n == name) return e;
    return Effect::CrossFade;  // zooms, flips and other effects we do not draw
}

// A view that moves in or out starts from a clean placement.
void resetView(Node& v) {
    // placeAt() changes just x, y and alpha, so these are what must be restored. A view that left
    // by crossFade ends at alpha 0 and would come back unseen without this.
    v.setPosition(0, 0);
    v.setAlpha(1);
}
} // namespace

// The weak reference lets the destructor tell whether the stage is still there. A stage not owned
// by a shared_ptr gives an empty reference, which reads as gone, and the views are then left
// alone.
ScreenManager::ScreenManager(Stage& stage, Loop& loop, anim::Tweens& tweens, input::Dispatcher* input)
    : stage_(stage), loop_(loop), tweens_(tweens), input_(input), stageAlive_(stage.weak_from_this()) {}

ScreenManager::~ScreenManager() {
    // The tween's callbacks capture this, so it is cancelled before the members go. Input is
    // unblocked next, since the completion that would have done it will not run.
    if (transition_) tweens_.cancel(transition_->tween);
    if (transition_) setBlocked(false);
    // No handlers at tear-down: what they would reach may be gone already.
    // Views are taken off a stage that still exists (a gone stage left them
    // with dangling parents, which must not be touched).
    if (!stageAlive_.expired()) {
        for (auto& [name, s] : built_)
            if (s && s->view_) s->view_->removeSelf();
        if (blocker_) blocker_->removeSelf();
    }
    if (g_manager == this) g_manager = nullptr;
}

ScreenManager* ScreenManager::current() { return g_manager; }
void ScreenManager::setCurrent(ScreenManager* m) { g_manager = m; }

double ScreenManager::contentWidth() const { return stage_.contentWidth(); }
double ScreenManager::contentHeight() const { return stage_.contentHeight(); }

void ScreenManager::registerScreen(const std::string& name, ScreenFactory factory) {
    if (name.empty() || !factory) return;
    factories_[name] = std::move(factory);
}

bool ScreenManager::isRegistered(const std::string& name) const { return factories_.count(name) > 0; }

Screen* ScreenManager::getScreen(const std::string& name) const {
    auto it = built_.find(name);
    return it == built_.end() ? nullptr : it->second.get();
}

bool ScreenManager::exists(const std::string& name) const { return built_.count(name) > 0; }

bool ScreenManager::checkRegistered(const std::string& name) {
    if (isRegistered(name)) return true;
    // missing_ gets an entry for each failed request, repeats included, while reported_ limits the
    // stderr message to one per name.
    missing_.push_back(name);
    if (reported_.insert(name).second)
        std::fprintf(stderr, "screen manager: no screen is registered under the name \"%s\"\n", name.c_str());
    return false;
}

void ScreenManager::call(const ScreenPtr& s, const std::function<void(Screen&)>& fn) {
    if (!s) return;
    // The argument can be a reference to an entry of built_, as in hideOverlay(), and removal
    // erases that entry. The local copy keeps the screen alive until the handler returns.
    ScreenPtr keep = s;  // a handler may remove its own screen
    loop_.guard([&] { fn(*keep); });
}

void ScreenManager::setBlocked(bool b) {
    // The dispatcher given at construction wins; otherwise the current one is looked up at each
    // call, and with neither the call does nothing.
    input::Dispatcher* d = input_ ? input_ : input::Dispatcher::current();
    if (d) d->setBlocked(b);
}

// ------------------------------------------------------------------ go-to

bool ScreenManager::gotoScreen(const std::string& name, const std::string& effect, double timeMs,
                               const Params& params) {
    // Recorded before the check, so a request for an unregistered name is remembered too.
    lastRequested_ = name;
    if (!checkRegistered(name)) return false;
    // Copies name and params, because a parked request outlives the caller's arguments. True means
    // accepted: a parked request has not run yet when this returns.
    Request r{name, effect, timeMs, params};
    // pending_ has one slot, so when a handler issues go-tos to A and then B, only B runs.
    if (depth_ > 0) {
        // Issued inside a handler: runs as soon as the handler returns.
        pending_ = std::move(r);
        return true;
    }
    run(r);
    drain();
    return true;
}

void ScreenManager::drain() {
    while (depth_ == 0 && pending_) {
        // Moved out and cleared before running, so that a go-to issued by one of this request's
        // own handlers lands in an empty slot and is picked up by the next pass of the loop.
        Request r = std::move(*pending_);
        pending_.reset();
        run(r);
    }
}

ScreenPtr ScreenManager::build(const std::string& name, const Params& params) {
    ScreenPtr s;
    // A factory that throws leaves s null, so it ends in the same "made no screen" report as one
    // that returns null.
    loop_.guard([&] { s = factories_.at(name)(); });
    if (!s) {
        loop_.reportError("screen manager: the factory of \"" + name + "\" made no screen");
        return nullptr;
    }
    s->name_ = name;
    s->manager_ = this;
    s->view_ = Group::create(stage_.screens());
    s->view_->setName(name);
    s->view_->setVisible(false);  // a capture during create shows the screen being left
    // Entered before create() runs, so the handler can already find its own screen through
    // getScreen() or remove it.
    built_[name] = s;
    call(s, [&](Screen& sc) { sc.create(params); });
    // Removed again inside its own create: treat as never built.
    auto it = built_.find(name);
    // Comparing the pointer as well as the name also catches the case where another instance has
    // taken the name meanwhile.
    if (it == built_.end() || it->second != s) return nullptr;
    return s;
}

void ScreenManager::run(const Request& r) {
    // Raised for the whole go-to, so a go-to from any handler below is parked and cannot change
    // current_ halfway through.
    ++depth_;
    // The order matters: the previous transition delivers its did-phases and the overlay its hide
    // phases before the screens are looked up, since those handlers may remove screens.
    finishTransition();
    if (!overlay_.empty()) closeOverlayNow();

    // A screen whose view someone else removed cannot be shown again: it is
    // destroyed and built afresh.
    if (auto it = built_.find(r.name); it != built_.end() && it->second->view_->removed()) destroyBuilt(r.name);

    const std::string old = current_;
    // count() is asked first because operator[] would insert a null screen under a missing name. A
    // current screen that has been removed thus counts as no old screen.
    ScreenPtr oldScreen = built_.count(old) ? built_[old] : nullptr;
    ScreenPtr target = built_.count(r.name) ? built_[r.name] : nullptr;

    // Going to the screen already shown refreshes it: both show phases run with the new params,
    // without a hide phase or transition.
    if (target && target == oldScreen && target->view_->visible()) {
        call(target, [&](Screen& s) { s.willShow(r.params); });
        call(target, [&](Screen& s) { s.didShow(r.params); });
        --depth_;
        return;
    }

    // Set before build(), so create() already sees the new name as current; the branch below puts
    // the old one back if nothing gets shown.
    current_ = r.name;
    if (!target) {
        target = build(r.name, r.params);
        if (pending_ || !target) {
            // A go-to from create replaces this one: the screen stays built
            // but is never shown, and the old screen has not been left.
            current_ = old;
            --depth_;
            return;
        }
    }
    previous_ = old;

    NodePtr inView = target->view_;
    resetView(*inView);
    inView->setVisible(true);
    inView->toFront();
    if (oldScreen && oldScreen != target) call(oldScreen, [&](Screen& s) { s.willHide(r.params); });
    call(target, [&](Screen& s) { s.willShow(r.params); });

    NodePtr outView = oldScreen && oldScreen != target ? oldScreen->view_ : nullptr;
    // Weak references keep the closure from prolonging a removed screen's life. The params are
    // copied because r may be gone by the time an animated transition ends.
    std::weak_ptr<Screen> oldW = oldScreen != target ? oldScreen : nullptr, newW = target;
    Params params = r.params;
    startTransition(outView, inView, r.effect, r.time, [this, oldW, newW, params] {
        // A screen removed during the go-to (from one of its handlers) has
        // had its destroy(): no did-phase reaches it after that.
        auto stillBuilt = [this](const ScreenPtr& s) {
            // The pointer is compared too, since a screen removed and built again has the same
            // name but is a different instance.
            auto it = s ? built_.find(s->name()) : built_.end();
            return it != built_.end() && it->second == s;
        };
        if (auto o = oldW.lock(); stillBuilt(o)) {
            // Hidden, not stopped: its timers and tweens run on.
            o->view_->setVisible(false);
            resetView(*o->view_);
            call(o, [&](Screen& s) { s.didHide(params); });
        }
        // Checked only now, after the old screen's didHide, because that handler may have removed
        // the new screen.
        if (auto n = newW.lock(); stillBuilt(n)) call(n, [&](Screen& s) { s.didShow(params); });
    });
    --depth_;
}

// ------------------------------------------------------------- transitions

void ScreenManager::placeAt(double e, const std::string& effectName, Node* out, Node* in) {
    // e runs from 0 (start) to 1 (end). Either node may be null: an overlay moves alone, and a
    // removed view is passed as null.
    const double W = stage_.contentWidth(), H = stage_.contentHeight();
    switch (effectFromName(effectName)) {
        case Effect::None: break;
        case Effect::Fade:
            // The old view fades out in the first half, the new one in during the second: at e =
            // 0.25 the alphas are 0.5 and 0, at e = 0.75 they are 0 and 0.5.
            if (out) out->setAlpha(e < 0.5 ? 1 - 2 * e : 0);
            if (in) in->setAlpha(e < 0.5 ? 0 : 2 * e - 1);
            break;
        case Effect::CrossFade:
            if (out) out->setAlpha(1 - e);
            if (in) in->setAlpha(e);
            break;
        // The new screen moves in over the old one; an overlay leaving
        // alone goes back the way it came.
        case Effect::FromBottom:
            // With H = 480 and e = 0.25 an arriving view is at y = 360, and an overlay leaving
            // alone is at y = 120.
            if (in) in->setY(H * (1 - e));
            else if (out) out->setY(H * e);
            break;
        case Effect::FromTop:
            if (in) in->setY(-H * (1 - e));
            else if (out) out->setY(-H * e);
            break;
        case Effect::FromLeft:
            if (in) in->setX(-W * (1 - e));
            else if (out) out->setX(-W * e);
            break;
        case Effect::FromRight:
            if (in) in->setX(W * (1 - e));
            else if (out) out->setX(W * e);
            break;
        case Effect::SlideDown:
            // Both views move together, one content height apart: with H = 480 and e = 0.25 the
            // old one is at 120 and the new one at -360.
            if (out) out->setY(H * e);
            if (in) in->setY(-H * (1 - e));
            break;
        case Effect::SlideUp:
            if (out) out->setY(-H * e);
            if (in) in->setY(H * (1 - e));
            break;
        case Effect::SlideLeft:
            if (out) out->setX(-W * e);
            if (in) in->setX(W * (1 - e));
            break;
        case Effect::SlideRight:
            if (out) out->setX(W * e);
            if (in) in->setX(-W * (1 - e));
            break;
    }
}

void ScreenManager::startTransition(const NodePtr& out, const NodePtr& in, const std::string& effect, double timeMs,
                                    std::function<void()> onDone) {
    const Effect kind = effectFromName(effect);
    // Written as a negation so that a NaN time is treated like zero or a negative one. This path
    // is synchronous: onDone has run before the call returns, and input is not blocked.
    if (kind == Effect::None || !(timeMs > 0)) {
        placeAt(1, effect, out.get(), in.get());
        if (onDone) onDone();
        return;
    }
    // Puts the views at their starting places now, so the new one is not seen at its final place
    // before the first step.
    placeAt(0, effect, out.get(), in.get());
    setBlocked(true);

    anim::TweenSpec spec;
    spec.time = timeMs;
    spec.system = true;
    spec.tag = "screen transition";
    spec.easing = kind == Effect::Fade || kind == Effect::CrossFade ? anim::Easing::Linear : anim::Easing::OutQuad;
    // The views can be removed while the tween runs; a step then passes null for the missing one
    // and still moves the other.
    std::weak_ptr<Node> outW = out, inW = in;
    spec.onStep = [this, outW, inW, effect](double e) {
        NodePtr o = outW.lock(), i = inW.lock();
        placeAt(e, effect, o && !o->removed() ? o.get() : nullptr, i && !i->removed() ? i.get() : nullptr);
    };
    spec.onComplete = [this] {
        if (!transition_) return;
        // The did-phases run inside finishTransition(), so the count is raised around it: a go-to
        // from them waits for drain() below.
        ++depth_;
        finishTransition();
        --depth_;
        drain();
    };
    Transition t;
    t.out = out;
    t.in = in;
    t.effect = effect;
    t.onDone = std::move(onDone);
    t.tween = tweens_.custom(std::move(spec), token_);
    transition_ = std::move(t);
}

void ScreenManager::finishTransition() {
    if (!transition_) return;
    // Taken out of transition_ before onDone runs, so a handler that comes back here finds nothing
    // to finish and the did-phases are not delivered twice.
    Transition t = std::move(*transition_);
    transition_.reset();
    tweens_.cancel(t.tween);
    NodePtr o = t.out.lock(), i = t.in.lock();
    // Jumps to the end placement, which the tween may not have reached when another request cuts
    // it short.
    placeAt(1, t.effect, o && !o->removed() ? o.get() : nullptr, i && !i->removed() ? i.get() : nullptr);
    setBlocked(false);
    if (t.onDone) t.onDone();
}

// ----------------------------------------------------------------- removal

void ScreenManager::destroyBuilt(const std::string& name) {
    auto it = built_.find(name);
    if (it == built_.end()) return;
    ScreenPtr s = it->second;
    built_.erase(it);  // gone for everyone from here on, even inside destroy()
    // The view is taken off the stage after destroy(), so the handler can still use it; s keeps
    // the screen alive although built_ no longer does.
    call(s, [](Screen& sc) { sc.destroy(); });
    if (s->view_) s->view_->removeSelf();
}

bool ScreenManager::removeScreen(const std::string& name) {
    if (!exists(name)) return false;
    ++depth_;
    // A screen in a transition first reaches its end, so no tween or
    // handler is left pointing at it.
    finishTransition();
    // An open overlay goes through its hide phases, and its parent hears overlayClosed, before
    // destroy() is called.
    if (name == overlay_) closeOverlayNow();
    destroyBuilt(name);
    --depth_;
    drain();
    return true;
}

void ScreenManager::removeHidden() {
    // Names are collected first because removeScreen() erases from built_, which would invalidate
    // the loop's iterator. A name that an earlier handler already removed is simply refused.
    std::vector<std::string> names;
    for (auto& [name, s] : built_) {
        if (name == current_) continue;
        if (!overlay_.empty() && (name == overlay_ || name == overlayParent_)) continue;
        names.push_back(name);
    }
    for (auto& n : names) removeScreen(n);
}

// ---------------------------------------------------------------- overlays

bool ScreenManager::showOverlay(const std::string& name, const std::string& effect, double timeMs,
                                const Params& params, bool isModal) {
    lastRequested_ = name;
    if (!checkRegistered(name)) return false;
    if (name == current_) return false;  // the shown screen cannot cover itself
    ++depth_;
    finishTransition();
    if (!overlay_.empty()) closeOverlayNow();

    ScreenPtr s = built_.count(name) ? built_[name] : nullptr;
    if (!s) s = build(name, params);
    // A go-to parked meanwhile takes precedence: the overlay is not shown, though its screen stays
    // built, and drain() runs the go-to unless an outer operation is still in progress.
    if (!s || pending_) {
        --depth_;
        drain();
        return false;
    }
    overlay_ = name;
    overlayParent_ = current_;
    if (isModal) {
        // Swallows what the overlay itself does not take.
        auto b = Rect::create(stage_.screens(), 0, 0, stage_.contentWidth(), stage_.contentHeight());
        b->setName("overlay blocker");
        b->setAlpha(0);
        b->setHitTestable(true);
        b->addTouchListener([](const TouchEvent&) { return true; });
        b->addTapListener([](const TouchEvent&) { return true; });
        blocker_ = b;
    }
    NodePtr view = s->view_;
    resetView(*view);
    view->setVisible(true);
    // Comes after the blocker is created, so the overlay lies above it and gets touches first.
    view->toFront();
    call(s, [&](Screen& sc) { sc.willShow(params); });
    std::weak_ptr<Screen> w = s;
    // No outgoing view is passed: the screen below stays visible and gets no hide phase.
    startTransition(nullptr, view, effect, timeMs, [this, w, params] {
        if (auto o = w.lock()) call(o, [&](Screen& sc) { sc.didShow(params); });
    });
    --depth_;
    drain();
    return true;
}

bool ScreenManager::hideOverlay(const std::string& effect, double timeMs, const Params& params) {
    if (overlay_.empty()) return false;
    ++depth_;
    finishTransition();
    if (overlay_.empty()) {  // the running transition was this overlay's own hiding
        --depth_;
        drain();
        return false;
    }
    // Copied because the closure below clears both members and still needs the names.
    const std::string name = overlay_, parent = overlayParent_;
    ScreenPtr s = built_.count(name) ? built_[name] : nullptr;
    if (s) call(s, [&](Screen& sc) { sc.willHide(params); });
    NodePtr view = s ? s->view_ : nullptr;
    std::weak_ptr<Screen> w = s;
    startTransition(view, nullptr, effect, timeMs, [this, w, name, parent, params] {
        if (auto o = w.lock()) {
            o->view_->setVisible(false);
            resetView(*o->view_);
            call(o, [&](Screen& sc) { sc.didHide(params); });
        }
        // Kept until the hiding has ended, so a modal overlay covers the screen below while it
        // moves out.
        if (blocker_) blocker_->removeSelf(), blocker_.reset();
        // Cleared before the parent is told, so its overlayClosed handler can open another overlay
        // without this one being closed again.
        if (overlay_ == name) overlay_.clear(), overlayParent_.clear();
        // Looked up by name at the end, so a parent removed in the meantime is not called.
        auto p = built_.find(parent);
        if (p != built_.end()) call(p->second, [&](Screen& sc) { sc.overlayClosed(name, params); });
    });
    --depth_;
    drain();
    return true;
}

void ScreenManager::closeOverlayNow() {
    if (overlay_.empty()) return;
    // Keeps the drain() inside hideOverlay() from starting a parked go-to in the middle of the
    // caller's work. Time 0 takes the synchronous path, so the overlay is closed on return.
    ++depth_;
    hideOverlay("", 0, {});
    --depth_;
}

} // namespace tav::screens
