#pragma once
// iconmodule: the app's small tappable icons and its floating action
// buttons, one group per icon built from a fixed catalogue by name.
//
// Every layer is centred on its point; the layers sit at (x, y) inside the
// group, whose own position starts at (0, 0).
//   plain icon: a tap circle (radius 22; 25 on an iOS device that is not
//     oversized; grey 0.7 on a "white" background, white otherwise; alpha
//     0.01), the catalogue image (or, for "placeholder", a circle of radius
//     0), and for "close" an arrow image at alpha 0 that showTarget() turns
//     the cross into;
//   floating button ("fab-small..." / "fab-large..."): a tap background,
//     the face, the glyph and a white circle at alpha 0.01.
// The icon does not listen for touches: the owner attaches its tap listener
// to the group, calls blink() (plain) or blinkFloating() (floating) and acts
// after a short delay. Each icon keeps its layers and state for itself.
//
// Operations that do not apply to the kind of icon, or whose layer has been
// removed, do nothing. explode() and implode() only lend the operation: the
// disc belongs to the parent (the stage's top layer without one), runs on
// after the icon is gone and removes itself at delay + time.

#include "platform/display/Image.h"
#include "platform/display/Node.h"
#include "platform/display/Shapes.h"

#include <memory>
#include <optional>
#include <string>

namespace tavrin::iconmodule {

class Icon : public tav::Group {
public:
    const std::string& iconName() const { return name_; }
    bool isFloating() const { return floating_; }
    bool targetActive() const { return targetActive_; }

    // Plain icons: the tap-circle pulse (time and fade time in ms).
    void blink(std::optional<double> time = std::nullopt, std::optional<double> fadeTime = std::nullopt);
    // Floating buttons: the pulse of the tap background and the white circle.
    void blinkFloating(std::optional<double> time = std::nullopt);
    // Floating buttons: face and glyph slide 90 down (0 = at once, from where
    // they are) and back to their home y (0 = at once).
    void hide(std::optional<double> time = std::nullopt);
    void show(std::optional<double> time = std::nullopt);
    // Floating buttons: face and glyph squash and vanish for good (at once
    // with 0 or without a time).
    void compress(std::optional<double> time = std::nullopt);
    // The image (face) to factor x its creation scale over 125 ms.
    void grow(std::optional<double> factor);
    // Back to the creation scale over 125 ms; with a delay, down to 0.01
    // over 125 ms starting at the delay.
    void shrink(std::optional<double> delay = std::nullopt);
    // "close" only: the cross turns into an upward arrow, and back.
    void showTarget();
    void hideTarget();
    // A colour disc ("primary", "white", else the accent colour) grows from
    // (x, y) in the parent's coordinates to cover the screen; implode()
    // shrinks a screen-covering one onto (x, y). extent has no effect.
    void explode(double x, double y, double delay, double time, std::optional<double> extent, tav::Group* parent,
                 const std::string& colour) const;
    void implode(double x, double y, double delay, double time, std::optional<double> extent, tav::Group* parent,
                 const std::string& colour) const;
    // Tints the image (face); one value is a grey.
    void setFillColor(std::optional<double> r, std::optional<double> g = std::nullopt,
                      std::optional<double> b = std::nullopt);
    void rotateToDegree(std::optional<double> degrees);
    // Moves the image's top-left corner offset to (x1, y1) and its
    // bottom-left one to (x2, y2) over time; x3..y4 must be numbers and are
    // not applied. Nothing happens when an argument is missing.
    void distort(std::optional<double> time, std::optional<double> x1, std::optional<double> y1,
                 std::optional<double> x2, std::optional<double> y2, std::optional<double> x3,
                 std::optional<double> y3, std::optional<double> x4, std::optional<double> y4);
    // Moves the tap background (plain icons: the tap circle) dx sideways.
    void moveFABTapBackground(std::optional<double> dx);

    // The layers (null where the kind has none).
    tav::Node* tapLayer() const { return tap_.get(); }
    tav::Node* image() const { return image_.get(); }
    tav::Image* glyph() const { return glyph_.get(); }
    tav::Circle* whiteCircle() const { return white_.get(); }
    tav::Image* target() const { return target_.get(); }

private:
    friend std::shared_ptr<Icon> create(std::optional<std::string>, std::optional<double>, std::optional<double>,
                                        std::optional<std::string>);
    void slide(std::optional<double> time, double defaultTime, bool hiding);
    void disc(bool grow, double x, double y, double delay, double time, tav::Group* parent,
              const std::string& colour) const;

    std::string name_;
    bool floating_ = false;
    bool targetActive_ = false;
    tav::NodePtr tap_;           // tap circle or tap background
    tav::NodePtr image_;         // image, placeholder circle or face
    tav::ImagePtr glyph_;        // floating buttons
    std::shared_ptr<tav::Circle> white_;
    tav::ImagePtr target_;       // "close"
    double imageScale_ = 1, imageHomeY_ = 0;
    double glyphHomeY_ = 0;
};

using IconPtr = std::shared_ptr<Icon>;

// name (default "close"), centre (default 28, 27), background colour word
// "grey" (default), "blue" or "white". Null for a name in neither
// catalogue, another colour word, a position that is not a finite number,
// or an image file that cannot be loaded.
IconPtr create(std::optional<std::string> name = std::nullopt, std::optional<double> x = std::nullopt,
               std::optional<double> y = std::nullopt, std::optional<std::string> colour = std::nullopt);

} // namespace tavrin::iconmodule
