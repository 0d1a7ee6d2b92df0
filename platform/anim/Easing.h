#pragma once
#include <string>

namespace tav::anim {

enum class Easing { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InExpo, OutExpo, InOutExpo };

// Maps progress t in [0, 1] to eased progress (0 -> 0, 1 -> 1).
double ease(Easing e, double t);
// "linear", "inSine", ... ; unknown names give Linear.
Easing easingFromName(const std::string& name);

} // namespace tav::anim
