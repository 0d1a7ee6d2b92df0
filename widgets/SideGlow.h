#pragma once
// sideglow: the soft coloured bulge at the left or right edge of the screen
// when a sideways swipe goes past the first or the last page. The owner
// makes one glow per edge, feeds it the drag distance while the finger
// moves (positive when the drag goes past that side's last page), calls
// reset() when the finger lifts and cleanup() before removing the group.
//
// The group holds one disc of radius 4 W (W: the screen's content width when
// the glow is made), centred at (-4 W, y) on the left and (5 W, y) on the
// right, so at rest its edge just touches the screen's edge; the primary
// colour ("default") or grey 0.2 ("monochrome"), alpha 0.025, scale 1 about
// its centre.
//
// update(d), for d of at least 30: restarts the 600 ms idle timer, and while
// the glow is armed sets at once alpha 0.025 + 0.4 min(1, d / W) and scale
// 1 + 0.042 min(1, d / 0.75 W). The idle timer eases the glow back over
// 1200 ms; reset() eases it back over 400 ms and arms it again 400 ms after
// the call. Easing back cancels the idle timer, disarms the glow and, unless
// an ease-back is already running, tweens the disc to scale 1 and alpha 0.05
// (sine in), then drops it to alpha 0.025. So a finger that rests 600 ms
// turns the glow off for the rest of its gesture.
//
// Timers are bound to the group: nothing fires once it is removed, and
// every operation then does nothing.

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/loop/Loop.h"

#include <memory>
#include <optional>
#include <string>

namespace tavrin::sideglow {

class SideGlow : public tav::Group {
public:
    bool armed = true;
    bool easingBack = false;

    void update(std::optional<double> distance);
    void reset();
    void cleanup();

    tav::Circle* disc() const { return disc_.get(); }
    bool idleTimerPending() const;
    double screenWidth() const { return w_; }

private:
    friend std::shared_ptr<SideGlow> create(const std::string&, const std::string&, std::optional<double>);
    void easeBack(double time);
    void cancelIdle();
    std::weak_ptr<const tav::Bindable> self();

    std::shared_ptr<tav::Circle> disc_;
    double w_ = 0;
    tav::TimerId idle_ = 0;
};

using SideGlowPtr = std::shared_ptr<SideGlow>;

// (side, look, y): side "left" or "right", look "default" or "monochrome",
// y the glow's vertical centre. Null for any other side or look, a y that is
// not a finite number, or no screen to measure.
SideGlowPtr create(const std::string& side, const std::string& look, std::optional<double> y);

} // namespace tavrin::sideglow
