/*
 * Runs timed changes of node properties, or of bare callbacks, from a phase hook on the loop.
 * to(), from() and custom() append a record to one list; step() then applies the live records in
 * list order, runs the completions, and erases what has ended. Cancelling just marks a record
 * dead, so callbacks may cancel or create tweens while a step is under way. Progress is worked out
 * from the loop's clock rather than by counting frames, and pausing is undone by shifting a
 * record's times forward.
 */
#include "platform/anim/Tween.h"

#include "platform/loop/Loop.h"

#include <algorithm>

namespace tav::anim {

namespace {
Tweens* g_tweens = nullptr;
// Frame times are sums of 1000/60 ms; a frame that lands a rounding error
// before a due time counts as on time, so a tween never needs an extra frame.
constexpr double kTimeSlopMs = 1e-6;
}

const char* propName(Prop p) {
    switch (p) {
        case Prop::X: return "x";
        case Prop::Y: return "y";
        case Prop::Alpha: return "alpha";
        case Prop::XScale: return "xScale";
        case Prop::YScale: return "yScale";
        case Prop::Rotation: return "rotation";
        case Prop::Width: return "width";
        case Prop::Height: return "height";
        case Prop::FilterIntensity: return "filterIntensity";
        case Prop::Greyscale: return "greyscale";
    }
    return "?";
}

double getProp(const Node& n, Prop p) {
    switch (p) {
        case Prop::X: return n.x();
        case Prop::Y: return n.y();
        case Prop::Alpha: return n.alpha();
        case Prop::XScale: return n.xScale();
        case Prop::YScale: return n.yScale();
        case Prop::Rotation: return n.rotation();
        case Prop::Width: return n.width();
        case Prop::Height: return n.height();
        case Prop::FilterIntensity: return n.filter().intensity;
        case Prop::Greyscale: return n.greyscale();
    }
    return 0;
}

void setProp(Node& n, Prop p, double v) {
    switch (p) {
        case Prop::X: n.setX(v); break;
        case Prop::Y: n.setY(v); break;
        case Prop::Alpha: n.setAlpha(v); break;
        case Prop::XScale: n.setXScale(v); break;
        case Prop::YScale: n.setYScale(v); break;
        case Prop::Rotation: n.setRotation(v); break;
        case Prop::Width: n.setWidth(v); break;
        case Prop::Height: n.setHeight(v); break;
        case Prop::FilterIntensity: n.setFilterIntensity(v); break;
        case Prop::Greyscale: n.setGreyscale(v); break;
    }
}

// State of one tween. done means the final value has been applied and onComplete may still be due;
// dead means no further callback starts and step() will drop the record.
struct Tweens::Tw {
    TweenId id;
    std::weak_ptr<Node> node;
    // Needed beside the weak_ptr: a destroyed node also locks to null, and this flag tells that
    // case from a custom tween that never had a node.
    bool hasNode = false;
    std::weak_ptr<const Bindable> owner;
    bool hasOwner = false;
    TweenSpec spec;
    double created = 0;
    bool started = false;
    double startAt = 0;
    // Start values, index for index with spec.to; filled when the tween starts.
    std::vector<double> from;
    bool done = false;
    bool dead = false;
    bool paused = false;
    double pausedAt = 0;
    bool stepped = false;  // seen by a step (tweens made during one wait)
};

Tweens::Tweens(Loop& loop) : loop_(loop) {
    // The hook captures this, so the destructor has to remove it before the object goes away.
    hook_ = loop_.addPhaseHook(Phase::Tweens, [this] { step(); });
}

Tweens::~Tweens() {
    loop_.removePhaseHook(hook_);
    // Another instance may have become current in the meantime; its pointer is left alone.
    if (g_tweens == this) g_tweens = nullptr;
}

Tweens* Tweens::current() { return g_tweens; }
void Tweens::setCurrent(Tweens* t) { g_tweens = t; }

TweenId Tweens::to(const NodePtr& node, TweenSpec spec) {
    // Id 0 means no tween was made. Real ids start at 1, so cancel(0) and running(0) return false.
    if (!node || node->removed()) return 0;
    auto t = std::make_shared<Tw>();
    t->id = nextId_++;
    t->node = node;
    t->hasNode = true;
    t->spec = std::move(spec);
    t->created = loop_.now();
    tweens_.push_back(t);
    // onStart and onStep may therefore run before the caller has the id. The record stays in the
    // list so that the next step can run onComplete.
    if (t->spec.delay <= 0 && t->spec.time <= 0) apply(*t, loop_.now());
    return t->id;
}

TweenId Tweens::from(const NodePtr& node, TweenSpec spec) {
    if (!node || node->removed()) return 0;
    // Reads the current value before overwriting it. With x at 100 and a given value of 0, back
    // holds 100, the node jumps to 0 and the tween runs from 0 to 100. With a delay, the node sits
    // at 0 until the delay is over.
    std::vector<std::pair<Prop, double>> back;
    for (auto& [p, v] : spec.to) {
        back.push_back({p, getProp(*node, p)});
        setProp(*node, p, v);
    }
    spec.to = back;
    return to(node, std::move(spec));
}

TweenId Tweens::custom(TweenSpec spec, std::weak_ptr<const Bindable> owner) {
    auto t = std::make_shared<Tw>();
    t->id = nextId_++;
    // Must be read before owner is moved from on the next line.
    t->hasOwner = isBound(owner);
    t->owner = std::move(owner);
    t->spec = std::move(spec);
    t->created = loop_.now();
    tweens_.push_back(t);
    if (t->spec.delay <= 0 && t->spec.time <= 0) apply(*t, loop_.now());
    return t->id;
}

void Tweens::apply(Tw& t, double now) {
    if (t.dead || t.done || t.paused) return;
    NodePtr node;
    if (t.hasNode) {
        node = t.node.lock();
        // A lost node kills the tween here, before any callback or property write.
        if (!node || node->removed()) {
            t.dead = true;
            return;
        }
    }
    if (t.hasOwner && !bindingAlive(true, t.owner)) {
        t.dead = true;
        return;
    }
    if (!t.started) {
        if (now < t.created + t.spec.delay - kTimeSlopMs) return;
        t.started = true;
        // Counts from the due time, not from the frame that noticed it. With delay 100 and time
        // 500, a first frame at 116.67 already gives progress 16.67 / 500, about 0.033, so late
        // frames do not stretch the tween.
        t.startAt = t.created + t.spec.delay;
        if (node)
            for (auto& [p, v] : t.spec.to) t.from.push_back(getProp(*node, p));
        // Each callback runs under its own guard: one that throws never
        // stops the other tweens of the step.
        if (t.spec.onStart) loop_.guard(t.spec.onStart);
        // onStart may have cancelled this very tween; then no value is written.
        if (t.dead) return;
    }
    // A time of 0 would divide by zero, so it counts as finished at once.
    double progress = t.spec.time > 0 ? (now - t.startAt) / t.spec.time : 1;
    if (now >= t.startAt + t.spec.time - kTimeSlopMs) progress = 1;
    progress = std::clamp(progress, 0.0, 1.0);
    double e = ease(t.spec.easing, progress);
    if (node) {
        for (std::size_t i = 0; i < t.spec.to.size(); ++i) {
            double a = t.from[i], b = t.spec.to[i].second;
            // The last write uses the target itself, because a + (b - a) * e can miss it by a
            // rounding error.
            setProp(*node, t.spec.to[i].first, progress >= 1 ? b : a + (b - a) * e);
        }
    }
    if (t.spec.onStep) {
        auto fn = t.spec.onStep;
        loop_.guard([&] { fn(e); });
    }
    if (progress >= 1) t.done = true;
}

void Tweens::step() {
    const double now = loop_.now();
    // The copy also keeps iteration valid and the records alive when a callback adds to tweens_.
    auto snapshot = tweens_;  // tweens made during the step wait for the next one
    std::vector<std::shared_ptr<Tw>> finished;
    for (auto& t : snapshot) {
        t->stepped = true;
        apply(*t, now);
        // Includes tweens of time 0 that were applied at once inside to().
        if (t->done && !t->dead) finished.push_back(t);
    }
    // Completions wait until the whole snapshot has been applied, so an onComplete sees the values
    // this step has written for the other tweens too.
    for (auto& t : finished) {
        if (t->dead) continue;
        // Marked before the callback: inside its own onComplete a tween is no longer running, and
        // cancelling it returns false.
        t->dead = true;
        if (t->hasNode) {
            auto n = t->node.lock();
            if (!n || n->removed()) continue;
        }
        if (t->hasOwner && !bindingAlive(true, t->owner)) continue;
        if (t->spec.onComplete) {
            auto fn = t->spec.onComplete;
            loop_.guard(fn);
        }
    }
    // After the completions, so one of them can still cancel a tween that
    // finished in this step. A tween made during the step (even one of time 0,
    // already done) is kept for the next step, which runs its onComplete.
    std::erase_if(tweens_, [](auto& t) { return t->dead || (t->done && t->stepped); });
}

// Marks instead of erasing, since step() may be on the stack; the record leaves the list at the
// end of a step. A second cancel of the same id returns false.
bool Tweens::cancel(TweenId id) {
    for (auto& t : tweens_)
        if (t->id == id && !t->dead) {
            t->dead = true;
            return true;
        }
    return false;
}

std::size_t Tweens::cancelNode(const Node* node) {
    std::size_t n = 0;
    for (auto& t : tweens_) {
        if (t->dead || !t->hasNode) continue;
        auto p = t->node.lock();
        if (p.get() == node) t->dead = true, n++;
    }
    return n;
}

// Does not look at the system flag, unlike cancelAll(), so a matching tag stops system tweens too.
std::size_t Tweens::cancelTag(const std::string& tag) {
    std::size_t n = 0;
    for (auto& t : tweens_)
        if (!t->dead && t->spec.tag == tag) t->dead = true, n++;
    return n;
}

std::size_t Tweens::cancelAll() {
    std::size_t n = 0;
    for (auto& t : tweens_)
        if (!t->dead && !t->spec.system) t->dead = true, n++;
    return n;
}

void Tweens::pauseTag(const std::string& tag) {
    for (auto& t : tweens_)
        if (!t->dead && !t->paused && t->spec.tag == tag) t->paused = true, t->pausedAt = loop_.now();
}

// Moves the tween's times by the length of the pause. Started at 100 with time 500, paused at 200
// and resumed at 350, d is 150 and startAt becomes 250: progress is 0.2 both before and after. If
// the tween had not started, moving created is what keeps the rest of its delay.
void Tweens::resumeTag(const std::string& tag) {
    for (auto& t : tweens_)
        if (!t->dead && t->paused && t->spec.tag == tag) {
            double d = loop_.now() - t->pausedAt;
            t->paused = false;
            t->created += d;
            t->startAt += d;
        }
}

// Also true while a tween is delayed, paused, or finished but still waiting for its onComplete.
bool Tweens::running(TweenId id) const {
    for (auto& t : tweens_)
        if (t->id == id) return !t->dead;
    return false;
}

std::size_t Tweens::count() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead; }));
}

std::size_t Tweens::countFor(const Node* node) const {
    std::size_t n = 0;
    for (auto& t : tweens_)
        if (!t->dead && t->hasNode && t->node.lock().get() == node) n++;
    return n;
}

} // namespace tav::anim
