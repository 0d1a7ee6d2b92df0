/*
 * Lays a transparent hit rectangle under two clipped circles and plays a two-colour ripple in
 * them. The theme is used twice: create() picks the colours from it, and blink() picks timing,
 * growth and peak alpha. blink() first calls reset(), then queues every step with delays and tells
 * the caller how long to wait, while touched() and untouched() change only the rectangle.
 */
#include "widgets/ButtonSquareBox.h"

#include "widgets/WidgetKit.h"

#include "core/Device.h"
#include "core/Globals.h"

#include <cmath>

namespace tavrin::buttonsquarebox {

using tav::anim::Prop;

ButtonSquareBoxPtr create(double x, double y, double width, double height, std::optional<std::string> id,
                          std::optional<std::string> theme) {
    for (double v : {x, y, width, height})
        if (!std::isfinite(v)) return nullptr;
    auto area = std::make_shared<ButtonSquareBox>();
    area->id = std::move(id);
    area->theme_ = theme.value_or("");

    area->rect_ = tav::Rect::create(area.get(), x, y, width, height);
    area->rect_->setFill(1, 1, 1);
    area->rect_->setAlpha(0);
    // The rectangle rests at alpha 0, so hit testing is switched on explicitly to keep it
    // receiving touches.
    area->rect_->setHitTestable(true);

    const std::string& t = area->theme_;
    const RGB white{1, 1, 1};
    RGB first = G.PRIMARY_COLOR, second = white;
    if (t == "accent") first = G.ACCENT_COLOR;
    else if (t == "disable white") second = {0.87, 0.87, 0.87};
    else if (t == "dark") first = G.DARK_OFFSET_COLOR;
    else if (t == "light") first = {0.8, 0.8, 0.8}, second = {0.87, 0.87, 0.87};

    area->clip_ = tav::Container::create(area.get(), width, height);
    area->clip_->setPosition(x, y);
    area->first_ = tav::Circle::create(area->clip_.get(), width / 2, height / 2, width * 0.25);
    area->first_->setFill(first.r, first.g, first.b);
    area->first_->setAlpha(0);
    area->second_ = tav::Circle::create(area->clip_.get(), width / 2, height / 2, width * 0.25);
    area->second_->setFill(second.r, second.g, second.b);
    area->second_->setAlpha(0);
    return area;
}

std::optional<double> ButtonSquareBox::blink(std::optional<double> x, std::optional<double> duration) {
    if (removed() || !kit::isNumber(x)) return std::nullopt;
    reset();
    const double cx = rect_->width() / 2 + *x;
    first_->setX(cx);
    second_->setX(cx);

    const double blinkTime = G.BUTTON_BLINK_TIME;
    const bool menu = theme_ == "accentmenu";
    const bool timed = kit::isNumber(duration);
    // Circles start with a radius of a quarter of the width, so growth 6 gives 1.5 widths and 5.5
    // still 1.375: a ripple begun at one side edge reaches past the other.
    const double growth = tavrinutils::isLandscapeOrientation() ? 7.5 : 6;
    const double g1 = growth;
    const double g2 = menu ? 5.5 : growth;
    const double t1 = menu ? 1.3 * blinkTime : blinkTime;
    const double t2 = timed ? *duration / 4 : blinkTime;
    // s is when the second circle starts, and half of the returned delay. A duration of 400 gives
    // s = 200 and a return of 400; the menu theme takes s from the blink time even when a duration
    // is given.
    const double s = menu ? 0.65 * blinkTime : timed ? *duration / 2 : 1.2 * blinkTime;
    const double f = timed ? *duration / 4 : 100;
    const double d = menu ? 25 : 10;
    const double a = theme_ == "light" ? 0.3 : 0.5;

    kit::to(first_, {{Prop::Alpha, a}}, 100, d);
    kit::scaleTo(first_, g1, t1, d);
    kit::to(second_, {{Prop::Alpha, a}}, f, s);
    kit::scaleTo(second_, g2, t2, s + 1);
    for (const auto& circle : {first_, second_}) {
        // Both circles fade together, and the scale goes back to 1 only when the fade is over, so
        // the shrink is not seen. With duration 400 the fade runs from 700 to 800.
        kit::to(circle, {{Prop::Alpha, 0}}, f, t2 + 3 * s);
        kit::scaleTo(circle, 1, 0, t2 + 3 * s + f);
    }
    return 2 * s;
}

void ButtonSquareBox::reset() {
    if (removed()) return;
    for (const auto& circle : {first_, second_}) {
        circle->setScale(1, 1);
        circle->setAlpha(0);
    }
}

void ButtonSquareBox::touched() {
    if (removed()) return;
    rect_->setFill(0.8, 0.8, 0.8);
    rect_->setAlpha(1);
}

void ButtonSquareBox::untouched() {
    if (removed()) return;
    rect_->setFill(1, 1, 1);
    rect_->setAlpha(0);
}

} // namespace tavrin::buttonsquarebox
