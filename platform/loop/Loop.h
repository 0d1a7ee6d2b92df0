#pragma once
// The single-threaded frame loop.
//
// Everything the app does runs on the loop's thread. One frame, in order:
//   1. input events          (Phase::Input hooks: touch queue, keys)
//   2. posted completions    (post() from any thread, e.g. the network worker)
//   3. due timers            (due-time order, ties in arming order)
//   4. enterFrame listeners  (physics steps here)
//   5. tweens                (Phase::Tweens hooks)
//   6. render                (Phase::Render hooks)
//
// On a virtual clock, advance(ms) fires every timer at its exact due time
// (nowMs() reads that time inside the callback), running the completions
// posted before it first; frames run every 1000/60 ms in between.
// A timer armed inside a callback never fires inside that callback; a timer
// with delay 0 fires on the next frame ("one tick later").
//
// Suspend: no frames, timers or tweens run; loop time (now()) stands still
// and resumes where it was. The clock's wall time goes on.
//
// Every callback runs under guard(): an exception goes to the uncaught-error
// listener; the rest of that callback is skipped.

#include "platform/loop/Bindable.h"
#include "platform/loop/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tav {

using TimerId = std::uint64_t;
using ListenerId = std::uint64_t;

enum class Phase { Input, Tweens, Render };

struct UncaughtError {
    std::string message;
    std::string trace;
};

class Loop {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;

    explicit Loop(Clock& clock);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // The loop installed by the current runtime (tests and the runner make one).
    static Loop* current();
    static void setCurrent(Loop* loop);

    Clock& clock() { return clock_; }
    // Milliseconds since launch, not counting time spent suspended.
    double now() const;
    double wallSeconds() const { return clock_.wallSeconds(); }
    std::uint64_t frameCount() const { return frames_; }
    // Time of the current (or last) frame in loop time.
    double frameTime() const { return frameTime_; }

    // --- timers -------------------------------------------------------
    // iterations: 1 = one shot, 0 or negative = forever.
    TimerId setTimer(double delayMs, std::function<void()> fn, int iterations = 1);
    // Bound timers do nothing once `owner` is gone or no longer alive.
    TimerId setTimer(double delayMs, std::function<void()> fn, int iterations,
                     std::weak_ptr<const Bindable> owner);
    bool cancelTimer(TimerId id);
    bool pauseTimer(TimerId id);
    bool resumeTimer(TimerId id);
    bool hasTimer(TimerId id) const;
    // Times a repeating timer has fired so far (0 when unknown).
    int timerCount(TimerId id) const;
    // Runs fn on the next frame.
    void nextTick(std::function<void()> fn);

    // --- completions from any thread ------------------------------------
    void post(std::function<void()> fn);

    // --- per-frame work ---------------------------------------------------
    ListenerId addEnterFrame(std::function<void(double frameTimeMs)> fn);
    ListenerId addEnterFrame(std::function<void(double frameTimeMs)> fn, std::weak_ptr<const Bindable> owner);
    void removeEnterFrame(ListenerId id);
    ListenerId addPhaseHook(Phase phase, std::function<void()> fn);
    void removePhaseHook(ListenerId id);

    // --- driving the loop -----------------------------------------------
    // Virtual clock only: moves time forward by ms, firing timers at their
    // exact due times and running a frame every kFrameMs.
    void advance(double ms);
    // Runs frames on a virtual clock until `pred` holds or `maxMs` passes.
    bool advanceUntil(const std::function<bool()>& pred, double maxMs, double stepMs = kFrameMs);
    // Wall clock: runs one frame now (the runner paces these).
    void runFrame();
    // Runs the posted completions now (also part of every frame).
    void drainPosted();
    // Called at the start of every drain of the posted completions (the
    // runtime waits there for a network that takes no virtual time).
    void setBeforeDrain(std::function<void()> fn) { beforeDrain_ = std::move(fn); }

    // --- suspend ---------------------------------------------------------
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }

    // --- errors ------------------------------------------------------------
    // The listener returns true when it handled the error.
    void setUncaughtErrorListener(std::function<bool(const UncaughtError&)> fn) { errorListener_ = std::move(fn); }
    // Runs fn; an exception is reported to the listener and swallowed.
    void guard(const std::function<void()>& fn);
    void reportError(const std::string& message, const std::string& trace = "");
    std::size_t uncaughtCount() const { return uncaught_; }

private:
    struct Timer {
        TimerId id;
        double due;
        double delay;
        int remaining;   // <= 0: forever
        int fired = 0;
        std::uint64_t seq;   // arming order for ties
        std::function<void()> fn;
        bool bound = false;
        std::weak_ptr<const Bindable> owner;
        bool paused = false;
        double pausedLeft = 0;
        std::uint64_t armedInPass = 0;
    };
    struct Hook {
        ListenerId id;
        std::function<void()> fn;
    };
    struct EnterFrame {
        ListenerId id;
        std::function<void(double)> fn;
        bool bound = false;
        std::weak_ptr<const Bindable> owner;
    };

    // Fires every timer due at or before `upTo`; returns true if one fired.
    bool fireDueTimers(double upTo, bool exactTimes);
    Timer* nextDue(double upTo, std::uint64_t excludePass);
    void frameBody();
    void runHooks(Phase p);
    void setVirtualNow(double loopMs);

    Clock& clock_;
    double suspendedTotal_ = 0;
    double suspendedAt_ = 0;
    bool suspended_ = false;
    double frameTime_ = 0;
    double lastFrameAt_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t pass_ = 1;
    std::uint64_t nextId_ = 1;
    std::uint64_t seq_ = 0;
    std::map<TimerId, Timer> timers_;
    std::vector<std::function<void()>> nextTicks_;
    std::vector<EnterFrame> enterFrames_;
    std::map<Phase, std::vector<Hook>> hooks_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::function<void()> beforeDrain_;
    std::function<bool(const UncaughtError&)> errorListener_;
    std::size_t uncaught_ = 0;
    bool inAdvance_ = false;
};

// Runs fn under the current loop's guard; with no loop installed, plainly
// (an exception then reaches the caller). Stand-ins call their listeners so.
void runGuarded(const std::function<void()>& fn);

} // namespace tav
