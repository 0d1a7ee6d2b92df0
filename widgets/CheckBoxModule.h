#pragma once
// checkboxmodule: the follow box beside a topic and the on/off box of the
// settings rows. It draws a selected or unselected mark and animates
// between them; it decides nothing. The owner keeps the state in
// isSelected (the widget never changes it after create), listens for taps on
// the group and calls select() or unselect().
//
// Layers, all centred on (x, y) inside the group, from bottom to top: the
// touch area (a 40 x 40 press-highlight button at alpha 0.65), the outline
// (always shown), the check (alpha 1 while drawn selected), a black slider
// seen only through a 13 x 13 window, which hides the check's centre while
// it wipes, and a white flash. checkboxmodule_round builds the same widget
// with round drawings.
//
// The touch area passes every touch to the callback as (event, "touch
// event") and keeps it from what lies below (the round look: only when a
// callback is given). Taps are not taken: they reach the owner's listener.
//
// select() on a box drawn selected and unselect() on one drawn unselected do
// nothing, so the slider never moves twice. Each of them stops what is left
// of the other's animation, and the slider goes to its selected place (36
// right of the centre) or back to the centre, so quick turns always end in
// the look of the last call. A new box always starts unselected.
// Every operation does nothing once the box has been removed.

#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/Node.h"
#include "platform/ui/PressButton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::checkboxmodule {

using Callback = std::function<void(const tav::TouchEvent&, const std::string&)>;

// The drawings of one look of the box.
struct Look {
    std::string outlineFile, checkFile;
    double outlineSize = 0, checkSize = 0;  // drawn size before scale; 0 = the picture's own
    double outlineScale = 0.5, checkScale = 0.5;
    bool round = false;                     // round slider and flash (radius 7)
    double flashStartScale = 1.1;
    bool keepTouchWithoutCallback = true;
};

class CheckBox : public tav::Group {
public:
    bool isSelected = false;
    std::string label;

    // Shows the check: at once with time 0, otherwise animated. True only
    // for a select at once; nothing happens on a box drawn selected.
    bool select(std::optional<double> time = std::nullopt);
    // Hides the check, animated; nothing on a box drawn unselected.
    void unselect();

    bool drawnSelected() const { return drawnSelected_; }
    tav::ui::PressButton* touchArea() const { return touch_.get(); }
    tav::Image* outline() const { return outline_.get(); }
    tav::Image* check() const { return check_.get(); }
    tav::Node* slider() const { return slider_.get(); }
    tav::Container* sliderWindow() const { return window_.get(); }
    tav::Node* flash() const { return flash_.get(); }

    // Builds a box of the given look; null when x or y is not a finite
    // number or a picture cannot be loaded.
    static std::shared_ptr<CheckBox> build(const Look& look, const std::string& label, std::optional<double> x,
                                           std::optional<double> y, bool selected, Callback callback);

private:
    void stopAnimations();
    Look look_;
    bool drawnSelected_ = false;
    double sliderHome_ = 0;
    tav::ui::PressButtonPtr touch_;
    tav::ImagePtr outline_, check_;
    std::shared_ptr<tav::Container> window_;
    tav::NodePtr slider_, flash_;
    std::vector<tav::anim::TweenId> running_;  // of the last select or unselect
};

using CheckBoxPtr = std::shared_ptr<CheckBox>;

// (label, x, y, style, selected, callback): style is "light" (the only look);
// selected is stored in isSelected but the box is drawn unselected.
CheckBoxPtr create(const std::string& label, std::optional<double> x, std::optional<double> y,
                   const std::string& style = "light", bool selected = false, Callback callback = {});

} // namespace tavrin::checkboxmodule
