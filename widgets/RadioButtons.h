#pragma once
// radiobuttons: a vertical column of radio buttons with animated selection
// (the onboarding page that chooses how the news is shown). The owner learns
// of each new choice through the tap callback and keeps the choice itself.
//
// Button i (1 to count) sits at (x, y + (i - 1) * spacing). Its six parts,
// all centred there, from bottom to top: the hit button (45 x 45 press
// highlight, alpha 0.65; its taps choose the button), the off ring (tinted
// black), the on ring (tinted the colour, alpha 0), the dot (radius 6 at
// scale 0.22, alpha 0), the flash (radius 21, alpha 0) and the ring button
// (45 x 45, alpha 0.65, tinted the colour). Buttons are inserted one after
// the other; labels from addLabel go above all of them.
//
// Taps: a tap on a hit button or a label flashes that button and is always
// handled. On an unselected button it selects it, unselects every other
// selected button and reports (tap, "radio button tap", i); on a selected
// one nothing more happens. Touches: the ring button hands every phase to
// the touch callback as (touch, "touch event") and keeps the touch from
// what lies below; without a callback the touch goes on untouched, so a
// list behind the buttons can still be dragged.
//
// Selecting grows the dot over 250 ms, unselecting shrinks it over 185 ms;
// each ends by showing the on or the off ring. Starting one on a button
// stops what is left of the other there, so quick taps always end in the
// look of the last choice. Every operation does nothing once the group has
// been removed.

#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/ui/PressButton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::radiobuttons {

using TapCallback = std::function<void(const tav::TouchEvent&, const std::string&, int)>;
using TouchCallback = std::function<void(const tav::TouchEvent&, const std::string&)>;

// More buttons than this are refused: no screen holds them, and a count from
// bad data must not build millions of nodes.
inline constexpr int kMaxButtons = 1000;

struct Button {
    bool selected = false;
    tav::ui::PressButtonPtr hit;
    tav::ImagePtr off, on;
    std::shared_ptr<tav::Circle> dot, flash;
    tav::ui::PressButtonPtr ring;
    std::vector<tav::anim::TweenId> running;  // of the last select or unselect
};

class RadioButtons : public tav::Group {
public:
    // Runs the select animation on button index and sets its flag; the other
    // buttons keep theirs. Nothing for an index that is not a button.
    void select(std::optional<double> index);
    // A one-line label with its top-left corner at (x, button's y - 12),
    // black at MAIN_SUBTEXT_ALPHA; a tap on it is a tap on the button.
    // Null (nothing added) for an index that is not a button, no text, or an
    // x or size that is not a number.
    std::shared_ptr<tav::Text> addLabel(std::optional<double> index, std::optional<std::string> text,
                                        std::optional<double> x, const std::string& font,
                                        std::optional<double> size);

    int count() const { return static_cast<int>(buttons_.size()); }
    // Button i, from 1.
    const Button& button(int i) const { return buttons_.at(static_cast<std::size_t>(i - 1)); }
    const tav::Color& colour() const { return colour_; }
    double spacing() const { return spacing_; }

private:
    friend std::shared_ptr<RadioButtons> create(TapCallback, std::optional<double>, std::optional<double>,
                                                std::optional<double>, std::optional<double>, std::optional<double>,
                                                std::optional<double>, std::optional<double>, TouchCallback);
    std::optional<int> indexOf(std::optional<double> index) const;
    bool tapped(int i, const tav::TouchEvent& e);
    void listenForTaps(tav::Node& node, int i);
    void animate(int i, bool selecting);

    std::vector<Button> buttons_;
    TapCallback tap_;
    tav::Color colour_;
    double x_ = 0, y_ = 0, spacing_ = 0;
};

using RadioButtonsPtr = std::shared_ptr<RadioButtons>;

// (tap callback, count, spacing, x, y, red, green, blue, touch callback):
// colour parts are fractions, each 1 when absent. Null when count, spacing,
// x or y is not a finite number, or count is above kMaxButtons. A count
// that is not whole makes its whole part of buttons.
RadioButtonsPtr create(TapCallback tap, std::optional<double> count, std::optional<double> spacing,
                       std::optional<double> x, std::optional<double> y, std::optional<double> r = std::nullopt,
                       std::optional<double> g = std::nullopt, std::optional<double> b = std::nullopt,
                       TouchCallback touch = {});

} // namespace tavrin::radiobuttons
