/*
 * Checks a tap's options once, builds the hidden highlight from them, and on animate() plays two
 * independent effects timed in multiples of T. The highlight is owned by the group, while the
 * circle is held here only weakly and is removed by a loop timer. animate() reads the coordinates
 * without testing them, so it relies on the checks made in create().
 */
#include "widgets/TapBox.h"

#include "widgets/WidgetKit.h"

#include "platform/display/Stage.h"
#include "platform/loop/Loop.h"

#include <cmath>

namespace tavrin::tapbox {

using tav::anim::Prop;

namespace {

constexpr double kRadius = 30;
constexpr double kInset = kRadius + 5;

bool finite(std::optional<double> v) { return v && std::isfinite(*v); }

// With low 100 and extent 200 the centre stays within 135 to 265, so 120 becomes 135 and 290
// becomes 265.
double clamp(double v, double low, double extent) {
    if (v < low + kInset) return low + kInset;
    if (v > low + extent - kInset) return low + extent - kInset;
    return v;
}

} // namespace

TapBoxPtr create(const Options& o) {
    for (const auto& v : {o.x, o.y, o.width, o.height, o.eventX, o.eventY})
        if (!finite(v)) return nullptr;
    if (o.clipping == kClipping && (!finite(o.clipX) || !finite(o.clipY))) return nullptr;
    auto box = std::make_shared<TapBox>();
    box->options = o;
    box->highlight_ = tav::Rect::create(box.get(), *o.x, *o.y, *o.width, *o.height);
    box->highlight_->setFill(0.7, 0.9, 1);
    box->highlight_->setAlpha(0.01);
    box->highlight_->setVisible(false);
    return box;
}

std::shared_ptr<tav::Circle> TapBox::circle() const {
    auto c = circle_.lock();
    return c && !c->removed() ? c : nullptr;
}

double TapBox::animateTime() const {
    const auto& t = options.animateTime;
    return finite(t) && *t >= 0 ? *t : kDefaultTime;
}

void TapBox::animate() {
    if (removed()) return;
    const double T = animateTime();
    double cx = *options.eventX, cy = *options.eventY;
    if (options.clipping == kClipping) {
        cx = clamp(cx, *options.clipX, *options.width);
        cy = clamp(cy, *options.clipY, *options.height);
    }

    highlight_->setVisible(true);
    kit::to(highlight_, {{Prop::Alpha, 0.58}}, 2 * T, 1.5 * T);
    // Starts as the fade-in ends, at 1.5 T + 2 T: with T = 100 it runs from 350 to 550 ms, when
    // the circle is removed too.
    kit::to(highlight_, {{Prop::Alpha, 0}}, 2 * T, 3.5 * T);

    auto* stage = tav::Stage::current();
    if (!stage) return;
    tav::Group* top = stage->top();
    // The clamp works in screen coordinates, so the conversion to the top layer's own must come
    // after it.
    const tav::Point at = top->contentToLocal(cx, cy);
    auto circle = tav::Circle::create(top, at.x, at.y, kRadius);
    circle->setFill(0.83, 0.8, 0.79);
    circle->setAlpha(0.01);
    circle_ = circle;
    kit::to(circle, {{Prop::Alpha, 0.275}}, 0.5 * T);
    kit::scaleTo(circle, 1.55, 2 * T);
    kit::to(circle, {{Prop::Alpha, 0}}, T, 1.5 * T);
    // Unbound to this group: the circle goes at its time whatever the
    // caller has done with the ripple meanwhile.
    if (auto* loop = tav::Loop::current()) {
        // A weak capture keeps the pending timer from prolonging the circle's life.
        std::weak_ptr<tav::Circle> weak = circle;
        loop->setTimer(5.5 * T, [weak] {
            if (auto c = weak.lock(); c && !c->removed()) c->removeSelf();
        });
    }
}

} // namespace tavrin::tapbox
