#pragma once
// Small helpers shared by the drawn widgets: tweens of a node's properties
// on the current Tweens, images centred on a point, and the screen's
// content width.
//
// The tween helpers do nothing (return 0) without a node, with a removed
// node or without the engine's tweens, so a widget whose layer is gone
// simply stops animating it. Tweens are bound to their node (they die with
// it).

#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/Node.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace tavrin::kit {

using Props = std::initializer_list<std::pair<tav::anim::Prop, double>>;

// Tweens the properties to the values over `time` ms, starting at `delay`.
// A time of 0 sets them at the delay (at once when the delay is 0 too).
tav::anim::TweenId to(const tav::NodePtr& node, Props props, double time, double delay = 0,
                      tav::anim::Easing easing = tav::anim::Easing::Linear);

// Both scales to `scale`.
tav::anim::TweenId scaleTo(const tav::NodePtr& node, double scale, double time, double delay = 0);

// A custom tween bound to `node`: onStart when it starts (after the delay),
// then onStep with the eased progress on every step.
tav::anim::TweenId custom(const tav::NodePtr& node, double time, double delay, std::function<void()> onStart,
                          std::function<void(double)> onStep);

// True for a value that is there and is a number (not NaN).
inline bool isNumber(const std::optional<double>& v) { return v && !std::isnan(*v); }

// True when the node exists and has not been removed.
inline bool alive(const tav::Node* node) { return node && !node->removed(); }

// A resource image of w x h (its own size when 0) centred on (x, y) in
// `parent`, scaled by `scale`; null when the file cannot be loaded.
tav::ImagePtr centredImage(tav::Group* parent, const std::string& file, double w, double h, double x, double y,
                           double scale = 1);

// The stage's content width (0 without a stage).
double screenWidth();

} // namespace tavrin::kit
