#include "core/MessageBar.h"

#include "core/AppState.h"
#include "core/StoredWords.h"
#include "core/Device.h"
#include "core/Globals.h"

#include "platform/display/Shapes.h"
#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/loop/Loop.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

struct MessageBarState {
    tav::NodePtr bar, text;
    tav::TimerId endTimer = 0;
    tav::Loop* endLoop = nullptr;  // the loop the end step was armed on
    // The control of the message on screen and the base it returns to.
    std::weak_ptr<Liftable> control;
    double controlBase = 0;
    // Lift records made for bare nodes (pruned when their node is gone).
    std::vector<LiftablePtr> byNode;
};

namespace {

constexpr double kBarHeight = 58;
constexpr double kBarRise = 57;     // one unit of the bar stays below the edge
constexpr double kLift = 58;
constexpr double kSlideInMs = 200, kTextFadeMs = 100, kSlideOutMs = 100, kLiftMs = 200;
constexpr double kEndSlackMs = 2;

// The bar on screen, its pending end step and the lift records of bare
// nodes; null until the first message (and after resetAppState).
std::shared_ptr<MessageBarState>& bar() {
    static std::shared_ptr<MessageBarState> b;
    return b;
}

MessageBarState& state() {
    if (!bar()) bar() = std::make_shared<MessageBarState>();
    return *bar();
}

void removeNode(tav::NodePtr& n) {
    if (n && n->isAlive()) n->removeSelf();
    n.reset();
}

void removeBar(MessageBarState& s) {
    removeNode(s.bar);
    removeNode(s.text);
}

void cancelEndStep(MessageBarState& s) {
    if (s.endTimer && s.endLoop && s.endLoop == tav::Loop::current()) s.endLoop->cancelTimer(s.endTimer);
    s.endTimer = 0;
    s.endLoop = nullptr;
}

tav::NodePtr liveNode(const Liftable& c) {
    auto n = c.node.lock();
    return n && n->isAlive() ? n : nullptr;
}

void cancelLiftTweens(Liftable& c, tav::anim::Tweens& tw) {
    for (auto id : c.liftTweens) tw.cancel(id);
    c.liftTweens.clear();
}

void forgetFinishedTweens(Liftable& c, tav::anim::Tweens& tw) {
    std::erase_if(c.liftTweens, [&](tav::anim::TweenId id) { return !tw.running(id); });
}

tav::anim::TweenId moveY(tav::anim::Tweens& tw, const tav::NodePtr& n, double y, double ms, double delay,
                         std::function<void()> done = nullptr) {
    tav::anim::TweenSpec spec;
    spec.to = {{tav::anim::Prop::Y, y}};
    spec.time = ms;
    spec.delay = delay;
    spec.onComplete = std::move(done);
    return tw.to(n, std::move(spec));
}

void endStep() {
    auto& s = state();
    s.endTimer = 0;
    s.endLoop = nullptr;
    removeBar(s);
    auto c = s.control.lock();
    s.control.reset();
    if (!c) return;
    c->isAnimating = false;
    auto n = liveNode(*c);
    auto* tw = tav::anim::Tweens::current();
    if (!n || !tw) return;
    forgetFinishedTweens(*c, *tw);
    std::weak_ptr<Liftable> weak = c;
    c->liftTweens.push_back(moveY(*tw, n, s.controlBase, kLiftMs, 0, [weak] {
        if (auto l = weak.lock()) l->liftBase.reset();
    }));
}

} // namespace

LiftablePtr Liftable::create(const tav::NodePtr& node, std::optional<double> origY, std::optional<bool> isAnimating) {
    auto l = std::make_shared<Liftable>();
    l->node = node;
    l->origY = origY;
    l->isAnimating = isAnimating;
    return l;
}

LiftablePtr liftableFor(const tav::NodePtr& node) {
    if (!node) return nullptr;
    auto& s = state();
    std::erase_if(s.byNode, [](const LiftablePtr& l) { return !liveNode(*l); });
    for (auto& l : s.byNode)
        if (l->node.lock() == node) return l;
    s.byNode.push_back(Liftable::create(node));
    return s.byNode.back();
}

void displaySnackboxAlert(const std::string& templateName, std::nullptr_t, const std::string& text, double seconds,
                          const tav::NodePtr& control) {
    displaySnackboxAlert(templateName, nullptr, text, seconds, liftableFor(control));
}

void displaySnackboxAlert(const std::string&, std::nullptr_t, const std::string& text, double seconds,
                          const LiftablePtr& control) {
    auto* stage = tav::Stage::current();
    auto* loop = tav::Loop::current();
    auto* tw = tav::anim::Tweens::current();
    if (!stage || !loop || !tw) return;
    if (!std::isfinite(seconds) || seconds < 0) seconds = 3;
    const double D = seconds * 1000;
    const double W = stage->contentWidth(), H = stage->contentHeight();
    auto& s = state();

    // 1. The bar on screen goes at once.
    removeBar(s);

    // 2. The new bar just below the visible area, its text in place, unseen.
    auto bar = tav::Rect::create(stage->top(), 0, H, W, kBarHeight);
    bar->setName("snackbox bar");
    bar->setFill(0.196, 0.196, 0.196);
    const double textY = H - kBarHeight * 0.62 - (isAndroid() ? 3 : 0);
    auto label = tav::Text::create(stage->top(), text, 22, textY, G.MAIN_HEADLINE_FONT_MEDIUM,
                                   fontSizeAdjustForDevice(15));
    label->setName("snackbox text");
    label->setFill(1, 1, 1);
    label->setAlpha(0);
    s.bar = bar;
    s.text = label;

    // 3. A pending end step is replaced by this message's own. A control still
    // inside a lift goes back to its resting place first, so lifting it again
    // starts from there and not from wherever the last lift left it.
    const bool endWasPending = s.endTimer != 0;
    cancelEndStep(s);
    s.control.reset();
    tav::NodePtr node = control ? liveNode(*control) : nullptr;
    if (node) {
        forgetFinishedTweens(*control, *tw);
        const bool inLift = control->isAnimating.value_or(false) || control->liftBase.has_value() ||
                            !control->liftTweens.empty();
        if (inLift) {
            cancelLiftTweens(*control, *tw);
            if (auto rest = control->origY ? control->origY : control->liftBase) node->setY(*rest);
        } else if (endWasPending && control->origY) {
            node->setY(*control->origY);
        }
        if (control->isAnimating.value_or(false)) control->isAnimating = false;
    }

    // 4. Slide in, show the text, and leave after D.
    {
        tav::anim::TweenSpec up;
        up.to = {{tav::anim::Prop::Y, H - kBarRise}};
        up.time = kSlideInMs;
        tw->to(bar, std::move(up));
        tav::anim::TweenSpec in;
        in.to = {{tav::anim::Prop::Alpha, 1}};
        in.time = kTextFadeMs;
        in.delay = kSlideInMs;
        tw->to(label, std::move(in));
        tav::anim::TweenSpec down;
        down.to = {{tav::anim::Prop::Y, H}};
        down.time = kSlideOutMs;
        down.delay = D;
        tw->to(bar, std::move(down));
        tav::anim::TweenSpec out;
        out.to = {{tav::anim::Prop::Alpha, 0}};
        out.time = kSlideOutMs;
        out.delay = D;
        tw->to(label, std::move(out));
    }

    // 5. The end step.
    s.endLoop = loop;
    s.endTimer = loop->setTimer(D + G.OVERLAY_ALERT_FADE_SPEED + kEndSlackMs, [] { endStep(); });

    // 6. Lift the control out of the bar's way.
    if (node) {
        const double base = control->origY ? *control->origY : control->liftBase ? *control->liftBase : node->y();
        if (control->isAnimating.has_value() && !*control->isAnimating) {
            control->liftTweens.push_back(moveY(*tw, node, base - kLift, kLiftMs, 0));
            // Back at rest once this completes, whether or not an end step follows.
            std::weak_ptr<Liftable> weak = control;
            control->liftTweens.push_back(moveY(*tw, node, base, kLiftMs, D, [weak] {
                if (auto l = weak.lock()) l->liftBase.reset();
            }));
            control->isAnimating = true;
            control->liftBase = base;
        }
        s.control = control;
        s.controlBase = base;
    }
}

void dismissSnackboxAlert() {
    if (!bar()) return;
    auto& s = state();
    removeBar(s);
    cancelEndStep(s);
    s.control.reset();
}

void resetMessageBarState() { bar().reset(); }

tav::NodePtr snackboxBar() { return bar() ? bar()->bar : nullptr; }
tav::NodePtr snackboxText() { return bar() ? bar()->text : nullptr; }
bool snackboxEndPending() { return bar() && bar()->endTimer != 0; }

} // namespace tavrin
