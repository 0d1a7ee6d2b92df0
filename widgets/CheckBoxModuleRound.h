#pragma once
// checkboxmodule-round: the check box of checkboxmodule with round
// drawings: an empty ring when unselected, a filled check circle when
// selected, a round slider and flash (radius 7) and a flash that starts
// select() at scale 1. Its touch area keeps touches from what lies below
// only when a callback is given. Same operations, fields and timings.

#include "widgets/CheckBoxModule.h"

namespace tavrin::checkboxmodule_round {

checkboxmodule::CheckBoxPtr create(const std::string& label, std::optional<double> x, std::optional<double> y,
                                   const std::string& style = "light", bool selected = false,
                                   checkboxmodule::Callback callback = {});

} // namespace tavrin::checkboxmodule_round
