/*
 * Fills a TweenSpec for the current Tweens, with to() and custom() each testing the engine and the
 * node first and scaleTo() relying on the test in to(), and gives widgets a centred image and the
 * screen width.
 */
#include "widgets/WidgetKit.h"

#include "platform/display/Stage.h"

namespace tavrin::kit {

tav::anim::TweenId to(const tav::NodePtr& node, Props props, double time, double delay, tav::anim::Easing easing) {
    auto* tweens = tav::anim::Tweens::current();
    if (!tweens || !alive(node.get())) return 0;
    tav::anim::TweenSpec spec;
    spec.to.assign(props.begin(), props.end());
    spec.time = time;
    spec.delay = delay;
    spec.easing = easing;
    return tweens->to(node, std::move(spec));
}

tav::anim::TweenId scaleTo(const tav::NodePtr& node, double scale, double time, double delay) {
    return to(node, {{tav::anim::Prop::XScale, scale}, {tav::anim::Prop::YScale, scale}}, time, delay);
}

tav::anim::TweenId custom(const tav::NodePtr& node, double time, double delay, std::function<void()> onStart,
                          std::function<void(double)> onStep) {
    auto* tweens = tav::anim::Tweens::current();
    if (!tweens || !alive(node.get())) return 0;
    tav::anim::TweenSpec spec;
    spec.time = time;
    spec.delay = delay;
    // spec.to is left alone here: the tween is given no property targets, and onStep makes the
    // changes itself.
    spec.onStart = std::move(onStart);
    spec.onStep = std::move(onStep);
    return tweens->to(node, std::move(spec));
}

tav::ImagePtr centredImage(tav::Group* parent, const std::string& file, double w, double h, double x, double y,
                           double scale) {
    auto img = tav::Image::create(parent, tav::fs::Dir::Resources, file, w, h);
    if (!img) return nullptr;
    // With the anchor at the middle, (x, y) means the image's centre and not a corner.
    img->setAnchor(0.5, 0.5);
    img->setPosition(x, y);
    img->setScale(scale, scale);
    return img;
}

double screenWidth() {
    auto* stage = tav::Stage::current();
    // A caller that divides by this width has to rule out 0 first.
    return stage ? stage->contentWidth() : 0;
}

} // namespace tavrin::kit
