#include "widgets/RadioButtons.h"

#include "widgets/WidgetKit.h"

#include "core/Globals.h"

#include <cmath>

namespace tavrin::radiobuttons {

using tav::anim::Prop;

namespace {

constexpr double kSelectTime = 250, kUnselectTime = 185, kFlashTime = 275;
constexpr double kDotSmall = 0.2;
constexpr double kLabelRise = 12;

bool finite(std::optional<double> v) { return v && std::isfinite(*v); }

double part(std::optional<double> v) { return finite(v) ? *v : 1; }

tav::ImagePtr ring(tav::Group* parent, const std::string& file, double scale, double x, double y,
                   const tav::Color& tint) {
    auto img = kit::centredImage(parent, file, 96, 96, x, y, scale);
    if (img) img->setFill(tint);
    return img;
}

std::shared_ptr<tav::Circle> disc(tav::Group* parent, double x, double y, double radius, const tav::Color& c) {
    auto circle = tav::Circle::create(parent, x, y, radius);
    circle->setFill(c);
    circle->setAlpha(0);
    return circle;
}

} // namespace

RadioButtonsPtr create(TapCallback tap, std::optional<double> count, std::optional<double> spacing,
                       std::optional<double> x, std::optional<double> y, std::optional<double> r,
                       std::optional<double> g, std::optional<double> b, TouchCallback touch) {
    if (!finite(count) || !finite(spacing) || !finite(x) || !finite(y) || *count > kMaxButtons) return nullptr;
    auto group = std::make_shared<RadioButtons>();
    group->tap_ = std::move(tap);
    group->colour_ = {part(r), part(g), part(b)};
    group->x_ = *x, group->y_ = *y, group->spacing_ = *spacing;
    const tav::Color& colour = group->colour_;
    const int n = *count >= 1 ? static_cast<int>(std::floor(*count)) : 0;
    group->buttons_.resize(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        Button& button = group->buttons_[static_cast<std::size_t>(i - 1)];
        const double bx = *x, by = *y + (i - 1) * *spacing;
        button.hit = tav::ui::PressButton::fromFiles(group.get(), tav::fs::Dir::Resources,
                                                     "art/icons/switch-background-clear.png",
                                                     "art/icons/switch-background-highlighted.png", 45, 45, {},
                                                     false);
        button.off = ring(group.get(), "art/toggle/ic_radio_button_off_white_.png", 0.26, bx, by,
                          tav::Color::black());
        button.on = ring(group.get(), "art/toggle/ic_radio_button_on_white_.png", 0.26 * 1.05, bx, by, colour);
        if (!button.hit || !button.off || !button.on) return nullptr;
        button.hit->setPosition(bx, by);
        button.hit->setAlpha(0.65);
        group->listenForTaps(*button.hit, i);
        button.on->setAlpha(0);
        button.dot = disc(group.get(), bx, by, 6, colour);
        button.dot->setScale(0.22, 0.22);
        button.flash = disc(group.get(), bx, by, 21, colour);
        // Without a touch callback the ring keeps nothing: the drag goes on
        // to the list behind.
        const bool keep = static_cast<bool>(touch);
        button.ring = tav::ui::PressButton::fromFiles(group.get(), tav::fs::Dir::Resources,
                                                      "art/icons/switch-background-clear.png",
                                                      "art/icons/switch-background-white.png", 45, 45, touch, keep);
        if (!button.ring) return nullptr;
        button.ring->setPosition(bx, by);
        button.ring->setAlpha(0.65);
        button.ring->setTint(colour);
    }
    return group;
}

std::optional<int> RadioButtons::indexOf(std::optional<double> index) const {
    if (!finite(index) || *index != std::floor(*index) || *index < 1 || *index > count()) return std::nullopt;
    return static_cast<int>(*index);
}

void RadioButtons::listenForTaps(tav::Node& node, int i) {
    std::weak_ptr<RadioButtons> weak = std::static_pointer_cast<RadioButtons>(ptr());
    node.addTapListener([weak, i](const tav::TouchEvent& e) {
        auto self = weak.lock();
        return self && self->tapped(i, e);
    });
}

bool RadioButtons::tapped(int i, const tav::TouchEvent& e) {
    if (removed()) return false;
    Button& button = buttons_[static_cast<std::size_t>(i - 1)];
    button.flash->setAlpha(0.65);
    kit::to(button.flash, {{Prop::Alpha, 0}}, kFlashTime);
    if (button.selected) return true;
    for (int j = 1; j <= count(); ++j) {
        Button& other = buttons_[static_cast<std::size_t>(j - 1)];
        if (j == i) {
            other.selected = true;
            animate(j, true);
        } else if (other.selected) {
            other.selected = false;
            animate(j, false);
        }
    }
    if (tap_) tap_(e, "radio button tap", i);
    return true;
}

void RadioButtons::animate(int i, bool selecting) {
    Button& button = buttons_[static_cast<std::size_t>(i - 1)];
    auto* tweens = tav::anim::Tweens::current();
    if (!tweens) return;
    for (auto id : button.running) tweens->cancel(id);
    button.running.clear();

    button.off->setFill(selecting ? colour_ : tav::Color::black());
    button.dot->setAlpha(1);
    const double from = selecting ? kDotSmall : 1, to = selecting ? 1 : kDotSmall;
    button.dot->setScale(from, from);

    tav::anim::TweenSpec spec;
    spec.to = {{Prop::XScale, to}, {Prop::YScale, to}};
    spec.time = selecting ? kSelectTime : kUnselectTime;
    // The parts are children of this group, so they outlive the tween only
    // while the group does; the tween dies with the dot.
    std::weak_ptr<tav::Image> on = button.on, off = button.off;
    std::weak_ptr<tav::Circle> dot = button.dot;
    spec.onComplete = [on, off, dot, selecting] {
        auto o = on.lock(), f = off.lock();
        auto d = dot.lock();
        if (!o || !f || !d) return;
        o->setAlpha(selecting ? 1 : 0);
        f->setAlpha(selecting ? 0 : 1);
        d->setAlpha(0);
    };
    button.running.push_back(tweens->to(button.dot, std::move(spec)));
}

void RadioButtons::select(std::optional<double> index) {
    if (removed()) return;
    const auto i = indexOf(index);
    if (!i) return;
    animate(*i, true);
    buttons_[static_cast<std::size_t>(*i - 1)].selected = true;
}

std::shared_ptr<tav::Text> RadioButtons::addLabel(std::optional<double> index, std::optional<std::string> text,
                                                  std::optional<double> x, const std::string& font,
                                                  std::optional<double> size) {
    if (removed()) return nullptr;
    const auto i = indexOf(index);
    if (!i || !text || !finite(x) || !finite(size) || *size <= 0) return nullptr;
    auto label = tav::Text::create(this, *text, *x, y_ + (*i - 1) * spacing_ - kLabelRise, font, *size);
    label->setFill(tav::Color::black());
    label->setAlpha(G.MAIN_SUBTEXT_ALPHA);
    listenForTaps(*label, *i);
    return label;
}

} // namespace tavrin::radiobuttons
