/*
 * Runs timers, posted completions, frame listeners and phase hooks, and supplies the time they
 * see. runFrame and advance both go through frameBody; advance also steps a virtual clock between
 * frames so that timers fire at their due times. Loop time is clock time minus suspendedTotal_, so
 * due times are in loop time and must be converted before they are written to the clock. Only the
 * posted queue is locked; the other state belongs to the loop's thread.
 */
#include "platform/loop/Loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace tav {

namespace {
Loop* g_current = nullptr;
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

WallClock::WallClock() : startMono_(steadyMs()) {}
double WallClock::nowMs() const { return steadyMs() - startMono_; }
double WallClock::wallSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

Loop* Loop::current() { return g_current; }
void Loop::setCurrent(Loop* loop) { g_current = loop; }

Loop::Loop(Clock& clock) : clock_(clock) {
    lastFrameAt_ = now();
    frameTime_ = lastFrameAt_;
}

Loop::~Loop() {
    if (g_current == this) g_current = nullptr;
}

double Loop::now() const {
    double t = clock_.nowMs() - suspendedTotal_;
    if (suspended_) t = suspendedAt_;
    return t;
}

void Loop::setVirtualNow(double loopMs) {
    auto* vc = dynamic_cast<VirtualClock*>(&clock_);
    if (vc) vc->setNowMs(loopMs + suspendedTotal_);
}

TimerId Loop::setTimer(double delayMs, std::function<void()> fn, int iterations) {
    return setTimer(delayMs, std::move(fn), iterations, {});
}

TimerId Loop::setTimer(double delayMs, std::function<void()> fn, int iterations,
                       std::weak_ptr<const Bindable> owner) {
    if (!fn) return 0;
    Timer t;
    t.id = nextId_++;
    t.delay = delayMs > 0 ? delayMs : 0;
    // A zero delay is aimed at the next frame: set at 105 after a frame at 100, it is due at about
    // 116.67. If that frame is already late, the timer is due now.
    t.due = t.delay > 0 ? now() + t.delay : std::max(now(), lastFrameAt_ + kFrameMs);
    t.remaining = iterations;
    t.seq = seq_++;
    t.fn = std::move(fn);
    // An expired-at-birth weak_ptr means "bound to something already gone".
    t.bound = isBound(owner);
    t.owner = std::move(owner);
    t.armedInPass = pass_;
    TimerId id = t.id;
    timers_.emplace(id, std::move(t));
    return id;
}

bool Loop::cancelTimer(TimerId id) { return timers_.erase(id) > 0; }

bool Loop::pauseTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.paused) return false;
    it->second.paused = true;
    // Keeps the time left, not the due time: due at 500 and paused at 320 leaves 180, and resuming
    // at 1000 makes it due at 1180. An overdue timer keeps 0.
    it->second.pausedLeft = std::max(0.0, it->second.due - now());
    return true;
}

bool Loop::resumeTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || !it->second.paused) return false;
    it->second.paused = false;
    it->second.due = now() + it->second.pausedLeft;
    it->second.armedInPass = pass_;
    return true;
}

bool Loop::hasTimer(TimerId id) const { return timers_.count(id) > 0; }

int Loop::timerCount(TimerId id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second.fired;
}

void Loop::nextTick(std::function<void()> fn) {
    if (fn) nextTicks_.push_back(std::move(fn));
}

void Loop::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Loop::drainPosted() {
    if (beforeDrain_) beforeDrain_();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // The batch runs after the lock is released, so a completion can call post() without
        // deadlock; what it posts waits for the next drain.
        batch.swap(posted_);
    }
    for (auto& fn : batch) guard(fn);
}

ListenerId Loop::addEnterFrame(std::function<void(double)> fn) {
    return addEnterFrame(std::move(fn), {});
}

ListenerId Loop::addEnterFrame(std::function<void(double)> fn, std::weak_ptr<const Bindable> owner) {
    EnterFrame e;
    e.id = nextId_++;
    e.fn = std::move(fn);
    e.bound = isBound(owner);
    e.owner = std::move(owner);
    enterFrames_.push_back(std::move(e));
    return enterFrames_.back().id;
}

void Loop::removeEnterFrame(ListenerId id) {
    // Blanking instead of erasing keeps the indexes valid for a frame pass that may be running.
    for (auto& e : enterFrames_)
        if (e.id == id) e.fn = nullptr;  // compacted after the frame's pass
}

ListenerId Loop::addPhaseHook(Phase phase, std::function<void()> fn) {
    ListenerId id = nextId_++;
    hooks_[phase].push_back({id, std::move(fn)});
    return id;
}

void Loop::removePhaseHook(ListenerId id) {
    for (auto& [p, v] : hooks_)
        v.erase(std::remove_if(v.begin(), v.end(), [&](const Hook& h) { return h.id == id; }), v.end());
}

void Loop::runHooks(Phase p) {
    auto it = hooks_.find(p);
    if (it == hooks_.end()) return;
    auto copy = it->second;  // hooks may add or remove hooks
    for (auto& h : copy) guard(h.fn);
}

// Scans for the earliest due time, with the lower seq winning a tie. excludePass 0 excludes
// nothing, which works because pass_ starts at 1. The pointer stays valid until that timer is
// erased, even if others are added.
Loop::Timer* Loop::nextDue(double upTo, std::uint64_t excludePass) {
    Timer* best = nullptr;
    for (auto& [id, t] : timers_) {
        if (t.paused || t.due > upTo || (excludePass && t.armedInPass == excludePass)) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
    }
    return best;
}

bool Loop::fireDueTimers(double upTo, bool exactTimes) {
    bool any = false;
    // In a frame, timers armed during this pass wait for the next frame.
    const std::uint64_t pass = exactTimes ? 0 : pass_;
    for (;;) {
        if (suspended_) break;
        Timer* t = nextDue(upTo, pass);
        if (!t) break;
        if (exactTimes) {
            pass_++;
            // The clock moves first so that completions and the callback read the due time.
            // Draining can erase the timer t points to, hence the second lookup.
            setVirtualNow(t->due);
            drainPosted();
            t = nextDue(upTo, 0);  // a completion may have cancelled it
            if (!t) break;
        }
        any = true;
        TimerId id = t->id;
        bool alive = bindingAlive(t->bound, t->owner);
        // The timer is erased or re-armed before its function runs, so the callback can cancel its
        // own id; the copy is needed because the entry may be gone. With 3 iterations, remaining
        // goes 3, 2, 1 and the third firing erases it, while 0 or less never reaches 1.
        std::function<void()> fn = t->fn;
        t->fired++;
        bool last = t->remaining == 1;
        if (t->remaining > 1) t->remaining--;
        if (!alive || last) {
            timers_.erase(id);
        } else {
            // Counting from the old due time avoids drift and lets a 5 ms timer catch up with
            // several firings in one frame pass. A zero delay goes a frame ahead of now(), or this
            // loop would keep finding it due.
            t->due = t->delay > 0 ? t->due + t->delay : now() + kFrameMs;
            t->seq = seq_++;
        }
        if (alive) guard(fn);
        if (exactTimes) break;  // one exact-time firing per call
    }
    return any;
}

void Loop::frameBody() {
    // Timers armed by this frame's hooks, completions or ticks carry the new number, so
    // fireDueTimers leaves them for a later frame.
    pass_++;
    frames_++;
    frameTime_ = now();
    runHooks(Phase::Input);
    drainPosted();
    {
        std::vector<std::function<void()>> ticks;
        ticks.swap(nextTicks_);
        for (auto& fn : ticks) guard(fn);
    }
    fireDueTimers(frameTime_, false);
    pass_++;
    if (suspended_) return;
    {
        // Listeners added during the pass start next frame.
        std::size_t n = enterFrames_.size();
        for (std::size_t i = 0; i < n && i < enterFrames_.size(); ++i) {
            auto& e = enterFrames_[i];
            if (!e.fn) continue;
            if (!bindingAlive(e.bound, e.owner)) {
                e.fn = nullptr;
                continue;
            }
            // Copied because the listener may add another, and growing the vector would invalidate
            // e.
            auto fn = e.fn;
            double ft = frameTime_;
            guard([&] { fn(ft); });
        }
        enterFrames_.erase(std::remove_if(enterFrames_.begin(), enterFrames_.end(),
                                          [](const EnterFrame& e) { return !e.fn; }),
                           enterFrames_.end());
    }
    runHooks(Phase::Tweens);
    runHooks(Phase::Render);
}

void Loop::runFrame() {
    if (suspended_) {
        drainPosted();
        return;
    }
    lastFrameAt_ = now();
    frameBody();
}

void Loop::advance(double ms) {
    auto* vc = dynamic_cast<VirtualClock*>(&clock_);
    if (!vc) {
        runFrame();
        return;
    }
    if (ms < 0) ms = 0;
    const double clockTarget = vc->nowMs() + ms;
    for (;;) {
        if (suspended_) {
            // Time passes outside the app: only the clock moves.
            vc->setNowMs(clockTarget);
            drainPosted();
            return;
        }
        // Recomputed each round, since a callback may suspend and resume the loop and so change
        // suspendedTotal_.
        const double loopTarget = clockTarget - suspendedTotal_;
        const double nextFrame = lastFrameAt_ + kFrameMs;
        Timer* t = nextDue(std::min(nextFrame, loopTarget), 0);
        // With the last frame at 0, advance(20) fires a timer due at 10, runs the frame at 16.67
        // and stops at 20. A timer due exactly on a frame is left to that frame.
        if (t && t->due < nextFrame) {
            fireDueTimers(t->due, true);
            continue;
        }
        if (nextFrame <= loopTarget + 1e-9) {
            setVirtualNow(nextFrame);
            lastFrameAt_ = nextFrame;
            frameBody();
            continue;
        }
        break;
    }
    vc->setNowMs(clockTarget);
    drainPosted();
}

bool Loop::advanceUntil(const std::function<bool()>& pred, double maxMs, double stepMs) {
    double spent = 0;
    while (!pred()) {
        if (spent >= maxMs) return false;
        advance(stepMs);
        spent += stepMs;
    }
    return true;
}

void Loop::suspend() {
    if (suspended_) return;
    // Read before the flag is set, because now() returns suspendedAt_ itself once suspended_ is
    // true.
    suspendedAt_ = now();
    suspended_ = true;
}

void Loop::resume() {
    if (!suspended_) return;
    suspended_ = false;
    // suspendedAt_ is in loop time, so this difference covers all suspensions so far and replaces
    // the old total. With 50 ms suspended earlier, suspending at clock 150 stores 100; resuming at
    // clock 450 gives 350, and now() is again 100.
    suspendedTotal_ = clock_.nowMs() - suspendedAt_;
    lastFrameAt_ = now();
}

void Loop::guard(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        reportError(e.what());
    } catch (...) {
        reportError("unknown exception");
    }
}

void runGuarded(const std::function<void()>& fn) {
    if (Loop* l = Loop::current())
        l->guard(fn);
    else
        fn();
}

void Loop::reportError(const std::string& message, const std::string& trace) {
    uncaught_++;
    bool handled = false;
    if (errorListener_) {
        try {
            handled = errorListener_(UncaughtError{message, trace});
        } catch (...) {
            // A listener that throws counts as not handling the error, so the message still goes
            // to stderr.
            handled = false;
        }
    }
    if (!handled) std::fprintf(stderr, "uncaught error: %s\n", message.c_str());
}

} // namespace tav
