#pragma once
// buttonbox: the text button. A coloured label over a box that is all but
// invisible (alpha 0.01, so it still takes taps); blink() flashes the box
// grey and ripples a circle from the tap point, clipped to the box.
//
// The button listens for nothing itself: the owner attaches a tap listener
// to the group, checks tapEnabled, calls blink(tapX) and acts after a short
// delay. Positions are in the coordinates in which create() was given x, y:
//   box    rounded (radius 3), label width + 6 by 43, left edge x + 6,
//          vertical centre y - 10, grey 0.867;
//   ripple radius box width / 4, centred in the box, clipped to it;
//   label  MAIN_HEADLINE_FONT_MEDIUM at the adjusted size 15, top-left at
//          (x + 9, y - 18), on Android (x + 9, y - 20).
// A label wider than maxWidth - 15 is cut, one whole UTF-8 character at a
// time, until it is narrower than maxWidth + 5 (or empty), and "..." is
// appended; the box and the ripple keep the size of the full label.
// Every operation does nothing once the button has been removed.

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

#include <memory>
#include <optional>
#include <string>

namespace tavrin::buttonbox {

class ButtonBox : public tav::Group {
public:
    std::optional<std::string> id;
    bool tapEnabled = true;

    // Recolours the box and the ripple (not the label); false, and nothing
    // changes, when a component is missing or not a number.
    bool setColor(std::optional<double> r, std::optional<double> g, std::optional<double> b);
    // Tap feedback. tapX is the touch's x less the group's x; the ripple
    // starts from the box's centre unless 0 < tapX < the screen width.
    void blink(std::optional<double> tapX = std::nullopt);
    void unblink() {}
    // x = rightEdge - width - 9; the margin is accepted and not used.
    std::optional<double> rightJustify(std::optional<double> margin = std::nullopt,
                                       std::optional<double> rightEdge = std::nullopt);
    std::optional<double> centerJustify();
    // The width of the label as shown (after a cut, "..." included).
    double findTextWidth() const;
    double findHeight() const { return 43; }

    tav::RoundedRect* box() const { return box_.get(); }
    tav::Circle* ripple() const { return ripple_.get(); }
    tav::Container* rippleClip() const { return clip_.get(); }
    tav::Text* label() const { return label_.get(); }

private:
    friend std::shared_ptr<ButtonBox> create(const std::string&, double, double, double, double, double, double,
                                             std::optional<std::string>);
    std::shared_ptr<tav::RoundedRect> box_;
    std::shared_ptr<tav::Container> clip_;
    std::shared_ptr<tav::Circle> ripple_;
    std::shared_ptr<tav::Text> label_;
};

using ButtonBoxPtr = std::shared_ptr<ButtonBox>;

// Null when a position or colour is not a finite number.
ButtonBoxPtr create(const std::string& label, double x, double y, double maxWidth, double r, double g, double b,
                    std::optional<std::string> id = std::nullopt);

} // namespace tavrin::buttonbox
