/*
 * Builds a ring of fading spokes, or takes the caller's node, and turns the whole group from a
 * frame callback. The callback is registered once at creation and does nothing until start()
 * records the clock time and current angle; each frame then derives the rotation from those two.
 */
#include "platform/ui/Spinner.h"

#include "platform/display/Shapes.h"
#include "platform/loop/Loop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tav::ui {

std::shared_ptr<Spinner> Spinner::create(Group* parent, double cx, double cy, const SpinnerOptions& o) {
    auto s = std::make_shared<Spinner>();
    s->setPosition(cx, cy);
    s->period_ = o.period > 0 ? o.period : 1000;
    if (o.look) {
        s->insert(o.look);
    } else {
        // Spokes fading round the ring, so the turn reads as motion.
        const int n = std::max(3, o.spokes);
        const double r = std::max(2.0, o.size / 2);
        const double len = r * 0.45, thick = std::max(1.0, r * 0.18);
        for (int i = 0; i < n; ++i) {
            auto spoke = std::make_shared<RoundedRect>(thick, len, thick / 2);
            spoke->setAnchor(0.5, 1.0);
            const double deg = 360.0 * i / n;
            const double rad = deg * std::numbers::pi / 180.0;
            spoke->setPosition(std::sin(rad) * r, -std::cos(rad) * r);
            spoke->setRotation(deg);
            spoke->setFill(o.color);
            // Opacity climbs clockwise round the ring: with 12 spokes the first gets about 0.22
            // and the last 1.
            spoke->setAlpha(0.15 + 0.85 * (i + 1) / n);
            s->insert(spoke);
        }
    }
    if (Loop* loop = Loop::current()) {
        std::weak_ptr<const Bindable> self = std::static_pointer_cast<const Bindable>(s->shared_from_this());
        Spinner* raw = s.get();
        loop->addEnterFrame([raw](double) { raw->onFrame(); }, self);
    }
    if (parent) parent->insert(s);
    return s;
}

void Spinner::start() {
    // A second call while spinning keeps the first start time, so the turn does not jump.
    if (spinning_ || removed()) return;
    spinning_ = true;
    Loop* loop = Loop::current();
    startedAt_ = loop ? loop->now() : 0;
    startAngle_ = rotation();
}

void Spinner::stop() { spinning_ = false; }

void Spinner::hide() {
    stop();
    setVisible(false);
}

void Spinner::show() { setVisible(true); }

void Spinner::onFrame() {
    if (!spinning_) return;
    Loop* loop = Loop::current();
    if (!loop) return;
    // Derived from elapsed time, not added up per frame, so uneven frames keep the speed: with a
    // period of 1000, 250 ms give 90 degrees.
    const double turned = (loop->now() - startedAt_) * 360.0 / period_;
    setRotation(std::fmod(startAngle_ + turned, 360.0));
}

} // namespace tav::ui
