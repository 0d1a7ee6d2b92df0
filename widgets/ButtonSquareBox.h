#pragma once
// buttonsquarebox: the invisible square tap area laid over a list row, a
// drawer row, a menu row or a sharing row. blink(x) grows two circles of
// the theme's colours from the tap point, clipped to the rectangle, fades
// them and returns the delay after which the owner should act.
//
// The hit rectangle (white, alpha 0, hit-testable) sits at (x, y) with the
// given size; both circles are centred in it with a radius of width / 4.
// Themes (colours read from G when the area is made):
//   "accent"        accent colour, white
//   "disable white" primary colour, grey 0.87
//   "accentmenu"    primary colour, white; the menu timing
//   "dark"          dark offset colour, white
//   "light"         grey 0.8, grey 0.87; peak alpha 0.3
//   anything else   primary colour, white
// The area listens for nothing: the owner attaches its tap listener.
// Every operation does nothing once the area has been removed.

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"

#include <memory>
#include <optional>
#include <string>

namespace tavrin::buttonsquarebox {

class ButtonSquareBox : public tav::Group {
public:
    std::optional<std::string> id;

    // x is measured from the rectangle's horizontal centre (positive to the
    // right); returns the ms to wait before acting, or nothing (and does
    // nothing) when x is missing or not a number.
    std::optional<double> blink(std::optional<double> x, std::optional<double> duration = std::nullopt);
    // Both circles back to scale 1 and alpha 0 at once.
    void reset();
    // The pressed look (opaque grey 0.8) and back.
    void touched();
    void untouched();

    const std::string& theme() const { return theme_; }
    tav::Rect* hitRect() const { return rect_.get(); }
    tav::Circle* firstCircle() const { return first_.get(); }
    tav::Circle* secondCircle() const { return second_.get(); }
    tav::Container* clip() const { return clip_.get(); }

private:
    friend std::shared_ptr<ButtonSquareBox> create(double, double, double, double, std::optional<std::string>,
                                                   std::optional<std::string>);
    std::string theme_;
    std::shared_ptr<tav::Rect> rect_;
    std::shared_ptr<tav::Container> clip_;
    std::shared_ptr<tav::Circle> first_, second_;
};

using ButtonSquareBoxPtr = std::shared_ptr<ButtonSquareBox>;

// Null when a position or size is not a finite number.
ButtonSquareBoxPtr create(double x, double y, double width, double height, std::optional<std::string> id = std::nullopt,
                          std::optional<std::string> theme = std::nullopt);

} // namespace tavrin::buttonsquarebox
