/*
 * Assembles a check box from stacked pictures and shapes and switches its drawn state with short
 * overlapping tweens. build() does the work for any look, and create() only fills in the square
 * one. select() and unselect() are guarded by drawnSelected_, which is separate from the public
 * isSelected, and both cancel the tweens listed in running_ before they start their own.
 */
#include "widgets/CheckBoxModule.h"

#include "widgets/WidgetKit.h"

#include "platform/display/Shapes.h"

#include <cmath>

namespace tavrin::checkboxmodule {

using tav::anim::Prop;

namespace {

// The square slider has left the window after 15.5, half of 13 plus half of 18, so 36 parks it
// well outside.
constexpr double kSlide = 36;   // twice the slider's width: out of the window
constexpr double kWindow = 13;

// A square of `side` or a circle of `radius`, centred on (x, y).
tav::NodePtr mark(tav::Group* parent, bool round, double side, double x, double y, const tav::Color& fill) {
    tav::NodePtr n;
    if (round) {
        // The round form ignores side and has a fixed radius of 7.
        n = tav::Circle::create(parent, x, y, 7);
    } else {
        auto r = tav::Rect::create(parent, x, y, side, side);
        r->setAnchor(0.5, 0.5);
        n = r;
    }
    n->setFill(fill);
    n->setAlpha(0);
    return n;
}

} // namespace

CheckBoxPtr CheckBox::build(const Look& look, const std::string& label, std::optional<double> x,
                            std::optional<double> y, bool selected, Callback callback) {
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return nullptr;
    const double cx = *x, cy = *y;
    auto box = std::make_shared<CheckBox>();
    box->look_ = look;
    box->label = label;
    box->isSelected = selected;

    // Worked out before the call below, because the callback is moved away there and could no
    // longer be tested reliably.
    const bool keep = callback ? true : look.keepTouchWithoutCallback;
    box->touch_ = tav::ui::PressButton::fromFiles(box.get(), tav::fs::Dir::Resources,
                                                  "art/icons/switch-background-clear.png",
                                                  "art/icons/switch-background-highlighted.png", 40, 40,
                                                  std::move(callback), keep);
    if (!box->touch_) return nullptr;
    box->touch_->setPosition(cx, cy);
    box->touch_->setAlpha(0.65);

    box->outline_ = kit::centredImage(box.get(), look.outlineFile, look.outlineSize, look.outlineSize, cx, cy, look.outlineScale);
    box->check_ = kit::centredImage(box.get(), look.checkFile, look.checkSize, look.checkSize, cx, cy, look.checkScale);
    if (!box->outline_ || !box->check_) return nullptr;
    box->check_->setAlpha(0);

    box->window_ = tav::Container::create(box.get(), kWindow, kWindow);
    box->window_->setAnchor(0.5, 0.5);
    box->window_->setPosition(cx, cy);
    const tav::Bounds clip = box->window_->clipRect();
    // The slider lives in the window's own coordinates, so its centre comes from the clip
    // rectangle and not from cx and cy.
    const double mid = (clip.xMin + clip.xMax) / 2, midY = (clip.yMin + clip.yMax) / 2;
    box->slider_ = mark(box->window_.get(), look.round, 18, mid, midY, tav::Color::black());
    box->sliderHome_ = box->slider_->x();
    box->flash_ = mark(box.get(), look.round, kWindow, cx, cy, tav::Color::white());
    return box;
}

void CheckBox::stopAnimations() {
    if (auto* tweens = tav::anim::Tweens::current())
        for (auto id : running_) tweens->cancel(id);
    // Finished tweens are not taken off the list as they end, so cancel() above can also receive
    // ids of tweens that are already over.
    running_.clear();
}

bool CheckBox::select(std::optional<double> time) {
    if (removed() || drawnSelected_) return false;
    drawnSelected_ = true;
    stopAnimations();
    // Only zero is special: any other time, such as 500, plays the same fixed animation. The flash
    // is cleared here because an interrupted unselect may have left it showing.
    if (time && *time == 0) {
        flash_->setAlpha(0);
        check_->setAlpha(1);
        slider_->setX(sliderHome_ + kSlide);
        return true;
    }
    flash_->setAlpha(1);
    flash_->setScale(look_.flashStartScale, look_.flashStartScale);
    check_->setAlpha(1);
    slider_->setAlpha(1);
    // The check is already opaque, and the slider above it uncovers its centre while moving out
    // from 10 to 210. The flash shrinks for 60 and then vanishes. The slider is not sent home
    // first, so after an interrupted unselect it sets off from where it stands.
    running_ = {
        kit::scaleTo(flash_, 0.3, 60),
        kit::to(flash_, {{Prop::Alpha, 0}}, 1, 60),
        kit::to(slider_, {{Prop::X, sliderHome_ + kSlide}}, 200, 10),
    };
    return false;
}

void CheckBox::unselect() {
    if (removed() || !drawnSelected_) return;
    // Changed before the tweens run, so a select() arriving in mid-animation passes its guard and
    // takes over.
    drawnSelected_ = false;
    stopAnimations();
    // The slider is back over the check's centre at 105, and the two fade together from 190 to
    // 240. The flash appears from 85, grows until 210 and is then hidden, covering the change.
    running_ = {
        kit::to(slider_, {{Prop::X, sliderHome_}}, 105),
        kit::to(flash_, {{Prop::Alpha, 1}}, 50, 85),
        kit::scaleTo(flash_, 1, 105, 105),
        kit::to(flash_, {{Prop::Alpha, 0}}, 1, 210),
        kit::to(slider_, {{Prop::Alpha, 0}}, 50, 190),
        kit::to(check_, {{Prop::Alpha, 0}}, 50, 190),
    };
}

CheckBoxPtr create(const std::string& label, std::optional<double> x, std::optional<double> y,
                   const std::string& /*style*/, bool selected, Callback callback) {
    // Fields not set here keep the defaults of Look, so each 96 picture is drawn at scale 0.5,
    // which is 48 across.
    Look look;
    look.outlineFile = "art/icons/ic_toggle_checkboxOutline_dark_.png";
    look.outlineSize = 96;
    look.checkFile = "art/icons/ic_toggle_checkbox_dark_.png";
    look.checkSize = 96;
    return CheckBox::build(look, label, x, y, selected, std::move(callback));
}

} // namespace tavrin::checkboxmodule
