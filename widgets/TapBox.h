#pragma once
// tapbox: the press feedback of a tapped box or large button: a grey ripple
// that grows from the tap point and a light-blue highlight over the tapped
// area. The caller makes one per tap, inserts it where the area's
// coordinates hold, calls animate() and removes the group afterwards.
//
// The group holds only the highlight: a rectangle over the area, colour
// (0.7, 0.9, 1), alpha 0.01, hidden until animate(). Each animate() draws
// its own circle (radius 30, colour (0.83, 0.8, 0.79)) centred on the tap
// point in the stage's top layer, above every screen and never clipped, so
// it belongs to no group of the caller: it runs on and is removed at 5.5 T
// even when the ripple group is gone by then. With clipping on, the centre
// is first moved into the clip area shrunk by 35 on every side (lower bound
// tested first). Timings, with T = animateTime:
//   circle     alpha 0.01 -> 0.275 over 0.5 T; scale 1 -> 1.55 over 2 T;
//              alpha -> 0 over T from 1.5 T; removed at 5.5 T
//   highlight  shown; alpha -> 0.58 over 2 T from 1.5 T; -> 0 over 2 T
//              from 3.5 T
// Neither listens for taps or touches: both pass them on to the box below.
// animate() on a removed group does nothing.

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"

#include <memory>
#include <optional>
#include <string>

namespace tavrin::tapbox {

inline constexpr const char* kClipping = "enable clipping";
inline constexpr double kDefaultTime = 100;

struct Options {
    // The tapped area, in the coordinates of the group the ripple goes into.
    std::optional<double> x, y, width, height;
    // The tap point in screen coordinates.
    std::optional<double> eventX, eventY;
    std::string theme = "normal";   // the highlight is light blue whatever it says
    std::string clipping;           // kClipping keeps the centre inside the clip area
    std::optional<double> clipX, clipY;  // the clip area's corner on the screen; width x height
    // The base time T in ms; kDefaultTime when not a finite number of at least 0.
    std::optional<double> animateTime;
};

class TapBox : public tav::Group {
public:
    Options options;

    void animate();

    tav::Rect* highlight() const { return highlight_.get(); }
    // The circle of the last animate(), while it is on the stage.
    std::shared_ptr<tav::Circle> circle() const;
    // T of the animation.
    double animateTime() const;

private:
    friend std::shared_ptr<TapBox> create(const Options&);
    std::shared_ptr<tav::Rect> highlight_;
    std::weak_ptr<tav::Circle> circle_;
};

using TapBoxPtr = std::shared_ptr<TapBox>;

// Null when x, y, width, height, eventX or eventY is not a finite number, or
// when clipping is on and clipX or clipY is not.
TapBoxPtr create(const Options& options);

} // namespace tavrin::tapbox
