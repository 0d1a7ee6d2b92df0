#pragma once
// The app's time source. Two readings:
//  - nowMs(): monotonic milliseconds since launch (the engine's "getTimer").
//  - wallSeconds(): seconds since 1970 (fractional), used for stored times
//    and file ages.
// Tests use VirtualClock and move it by hand; the runner uses WallClock.

namespace tav {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
    virtual double wallSeconds() const = 0;
    virtual bool isVirtual() const { return false; }
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double wallStart = 1767225600.0 /* 2026-01-01 UTC */) : wall0_(wallStart) {}
    double nowMs() const override { return ms_; }
    double wallSeconds() const override { return wall0_ + ms_ / 1000.0 + wallJump_; }
    bool isVirtual() const override { return true; }

    // Moves both readings forward. Normally called by Loop::advance.
    void setNowMs(double ms) { ms_ = ms; }
    // Moves only the wall clock (time spent asleep while suspended, or a
    // test jumping a day ahead).
    void jumpWall(double seconds) { wallJump_ += seconds; }
    void setWallSeconds(double s) { wall0_ = s - ms_ / 1000.0 - wallJump_; }

private:
    double ms_ = 0;
    double wall0_;
    double wallJump_ = 0;
};

class WallClock final : public Clock {
public:
    WallClock();
    double nowMs() const override;
    double wallSeconds() const override;

private:
    double startMono_;
};

} // namespace tav
