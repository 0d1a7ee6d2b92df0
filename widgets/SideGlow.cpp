/*
 * Draws a glow at one screen edge that brightens and swells with the distance passed to update and
 * sinks back when updates stop. Each accepted update restarts the idle timer; when it fires,
 * easeBack clears `armed`, and later updates change nothing visible until reset has armed the glow
 * again.
 */
#include "widgets/SideGlow.h"

#include "widgets/WidgetKit.h"

#include "core/Globals.h"

#include <algorithm>
#include <cmath>

namespace tavrin::sideglow {

using tav::anim::Prop;

namespace {

constexpr double kRestAlpha = 0.025;
constexpr double kIdleMs = 600, kIdleEase = 1200, kResetEase = 400;
constexpr double kMinDistance = 30;

} // namespace

SideGlowPtr create(const std::string& side, const std::string& look, std::optional<double> y) {
    if ((side != "left" && side != "right") || (look != "default" && look != "monochrome")) return nullptr;
    if (!y || !std::isfinite(*y)) return nullptr;
    const double w = kit::screenWidth();
    if (!(w > 0)) return nullptr;
    auto glow = std::make_shared<SideGlow>();
    glow->w_ = w;
    // The left disc spans -8w to 0, so at scale 1 it just touches the edge; the largest scale,
    // 1.042, brings it in by 0.168w.
    glow->disc_ = tav::Circle::create(glow.get(), side == "left" ? -4 * w : 5 * w, *y, 4 * w);
    if (look == "default") glow->disc_->setFill(G.PRIMARY_COLOR.r, G.PRIMARY_COLOR.g, G.PRIMARY_COLOR.b);
    else glow->disc_->setFill(0.2, 0.2, 0.2);
    glow->disc_->setAlpha(kRestAlpha);
    return glow;
}

std::weak_ptr<const tav::Bindable> SideGlow::self() { return std::static_pointer_cast<const tav::Bindable>(ptr()); }

bool SideGlow::idleTimerPending() const {
    auto* loop = tav::Loop::current();
    return idle_ && loop && loop->hasTimer(idle_);
}

void SideGlow::cancelIdle() {
    if (auto* loop = tav::Loop::current(); loop && idle_) loop->cancelTimer(idle_);
    idle_ = 0;
}

void SideGlow::update(std::optional<double> distance) {
    // Short distances do not restart the idle timer either.
    if (removed() || !distance || std::isnan(*distance) || *distance < kMinDistance) return;
    const double d = *distance;
    cancelIdle();
    if (auto* loop = tav::Loop::current()) {
        SideGlow* glow = this;
        idle_ = loop->setTimer(kIdleMs, [glow] { glow->easeBack(kIdleEase); }, 1, self());
    }
    if (!armed) return;
    // At width 320 a distance of 160 gives alpha 0.225 and scale 1.028.
    disc_->setAlpha(kRestAlpha + 0.4 * std::min(1.0, d / w_));
    const double scale = 1 + 0.042 * std::min(1.0, d / (0.75 * w_));
    disc_->setScale(scale, scale);
}

void SideGlow::easeBack(double time) {
    cancelIdle();
    armed = false;
    // A running ease keeps its own time; a second call only disarms.
    if (easingBack) return;
    easingBack = true;
    auto* tweens = tav::anim::Tweens::current();
    if (!tweens) return;
    tav::anim::TweenSpec spec;
    spec.to = {{Prop::XScale, 1}, {Prop::YScale, 1}, {Prop::Alpha, 0.05}};
    spec.time = time;
    spec.easing = tav::anim::Easing::InSine;
    // The tween dies with the disc, and the disc with this group.
    spec.onComplete = [glow = this] {
        // The tween ends at alpha 0.05, and this drops it to the resting 0.025.
        glow->disc_->setAlpha(kRestAlpha);
        glow->disc_->setScale(1, 1);
        glow->easingBack = false;
    };
    tweens->to(disc_, std::move(spec));
}

void SideGlow::reset() {
    if (removed()) return;
    easeBack(kResetEase);
    if (auto* loop = tav::Loop::current()) {
        SideGlow* glow = this;
        // Arms again after the same 400 ms the ease is given.
        loop->setTimer(kResetEase, [glow] { glow->armed = true; }, 1, self());
    }
}

void SideGlow::cleanup() {
    if (removed()) return;
    cancelIdle();
}

} // namespace tavrin::sideglow
