/*
 * Fills a checkboxmodule::Look with round artwork and hands it, with the caller's arguments, to
 * checkboxmodule::CheckBox::build, which makes the box.
 */
#include "widgets/CheckBoxModuleRound.h"

namespace tavrin::checkboxmodule_round {

// The style argument is ignored, so "light" and any other value give the same box.
checkboxmodule::CheckBoxPtr create(const std::string& label, std::optional<double> x, std::optional<double> y,
                                   const std::string& /*style*/, bool selected, checkboxmodule::Callback callback) {
    checkboxmodule::Look look;
    look.outlineFile = "art/toggle/ic_radio_button_off_black.png";
    look.outlineScale = 0.225;
    look.checkFile = "art/icons/ic_toggle_checkcircle_dark_.png";
    look.checkScale = 0.5;
    look.round = true;
    look.flashStartScale = 1;
    look.keepTouchWithoutCallback = false;
    return checkboxmodule::CheckBox::build(look, label, x, y, selected, std::move(callback));
}

} // namespace tavrin::checkboxmodule_round
